#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifdef PLUMORA_TEST_OUTPUT_DIR
    if (qEnvironmentVariableIsEmpty("PLUMORA_TEST_OUTPUT"))
        qputenv("PLUMORA_TEST_OUTPUT", PLUMORA_TEST_OUTPUT_DIR);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PlumoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PlumoraTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
