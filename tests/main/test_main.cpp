// GoogleTest main for every test executable: a QApplication on the offscreen platform, so
// tests that draw, measure fonts or build widgets run headless.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MapDesk");
    QApplication::setApplicationName("MapDesk");
    return RUN_ALL_TESTS();
}
