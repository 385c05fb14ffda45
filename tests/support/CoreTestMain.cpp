#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PlumoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PlumoraTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
