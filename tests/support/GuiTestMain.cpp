#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifdef PLUMORA_TEST_OUTPUT_DIR
    if (qEnvironmentVariableIsEmpty("PLUMORA_TEST_OUTPUT"))
        qputenv("PLUMORA_TEST_OUTPUT", PLUMORA_TEST_OUTPUT_DIR);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PlumoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PlumoraTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
