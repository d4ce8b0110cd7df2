// Test entry for the programs that need Qt: one application object for the whole run (a
// QApplication when windows are linked in), on the offscreen platform unless the caller chose
// another, and never the real update service: a window that checks for updates at start asks a
// port of this machine where nothing listens (the update tests start services of their own).
#ifdef FF_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLIOFORGE_UPDATE_URL"))
        qputenv("FOLIOFORGE_UPDATE_URL", "https://127.0.0.1:9");
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
