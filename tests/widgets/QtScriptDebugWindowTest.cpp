// The scripting debug log window: its looks, the 5000-line rule, and the log sink that makes it
// on the first line and shows it again after it was closed.
#include "widgets/script/KELDScripterDebug.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

namespace ff {
namespace {

TEST(ScriptDebugWindowTest, LooksAndReadOnly)
{
    TfrmKELDScripterDebug w;
    EXPECT_EQ(w.windowTitle(), "Scripting Debug Log");
    EXPECT_EQ(w.size(), QSize(805, 238));
    EXPECT_TRUE(w.mDebugOutput->isReadOnly());
    EXPECT_EQ(w.mDebugOutput->font().pixelSize(), 13);
    EXPECT_EQ(w.mDebugOutput->font().family(), "Courier New");
    EXPECT_EQ(w.mDebugOutput->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(w.mDebugOutput->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_TRUE(w.windowFlags() & Qt::Window);
    EXPECT_FALSE((w.windowFlags() & Qt::Tool) == Qt::Tool);
}

TEST(ScriptDebugWindowTest, EmptiedWhenMoreThan5000Lines)
{
    TfrmKELDScripterDebug w;
    for (int i = 0; i < 5001; ++i)
        w.Add("line " + std::to_string(i));
    EXPECT_EQ(w.LineCount(), 5001);
    EXPECT_EQ(w.mDebugOutput->document()->blockCount(), 5001);
    w.Add("after");
    EXPECT_EQ(w.LineCount(), 1);
    EXPECT_EQ(w.mDebugOutput->toPlainText(), "after");
    w.Add("two\r\nlines");
    EXPECT_EQ(w.LineCount(), 3);
    EXPECT_EQ(w.mDebugOutput->toPlainText(), "after\ntwo\nlines");
}

TEST(ScriptDebugWindowTest, LogCreatesAndShowsTheWindow)
{
    QWidget main;
    InstallScriptDebugWindow(&main);
    EXPECT_EQ(ScriptDebugWindow(), nullptr);
    ScriptDebugLog("first");
    TfrmKELDScripterDebug* w = ScriptDebugWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    ScriptDebugLog("second");
    EXPECT_EQ(ScriptDebugWindow(), w) << "one window per process";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->mDebugOutput->toPlainText(), "first\nsecond");
    SetScriptLogSink(nullptr);
}

// The log is a helper window: closing the main window ends the program while it is open.
TEST(ScriptDebugWindowTest, ClosingTheMainWindowEndsTheProgramWhileTheLogIsOpen)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QWidget main;
    main.show();
    InstallScriptDebugWindow(&main);
    ScriptDebugLog("a line");
    ASSERT_TRUE(ScriptDebugWindow() && ScriptDebugWindow()->isVisible());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // The program's own event loop, which ends when its last window closes; the second timer
    // only ends a loop that would otherwise run on.
    QTimer::singleShot(0, &main, [&] { main.close(); });
    bool bStuck = false;
    QTimer::singleShot(5000, qApp, [&] {
        bStuck = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(bStuck);
    EXPECT_EQ(lastClosed.count(), 1);
    SetScriptLogSink(nullptr);
}

} // namespace
} // namespace ff
