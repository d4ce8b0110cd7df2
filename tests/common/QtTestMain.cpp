// Test entry for the programs that need Qt: one QGuiApplication for the whole run, on the
// offscreen platform unless the caller chose another.
#include <QGuiApplication>
#include <gtest/gtest.h>
#ifdef FF_TEST_WIDGETS
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef FF_TEST_WIDGETS
    QApplication app(argc, argv); // window tests need the widgets' application object
#else
    QGuiApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
