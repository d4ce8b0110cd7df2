// The viewer's status bar and debug log: a script's messages and errors are collected and shown
// in the status bar instead of a window over the sheet; View > Scripting Debug Log opens that
// window on demand, and it goes when the main window goes. The printer chosen last is
// remembered between runs.
#include "ViewerFixture.h"
#include "widgets/print/PrintSheetForm.h"
#include "widgets/script/KELDScripterDebug.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <fstream>

namespace ff {
namespace {

using test::ViewerTest;

bool DebugWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmKELDScripterDebug*>(w) && w->isVisible()) return true;
    return false;
}

TEST_F(ViewerTest, ScriptMessagesAndErrorsGoToTheStatusBar)
{
    W->ScriptLog().Install();
    QToolButton* errors = W->ScriptErrorsButton();
    EXPECT_FALSE(errors->isVisibleTo(W.get()));

    RandSeed = 7;
    Click("RollInit");
    const std::string sRoll = Text("InitRoll");
    ASSERT_FALSE(sRoll.empty());
    EXPECT_EQ(W->StatusLabel()->text(), QString::fromStdString("Initiative roll: " + sRoll));
    EXPECT_FALSE(DebugWindowShown()); // the roll no longer opens a window over the sheet

    // An error repeated counts once; another one counts too.
    TCharacterSheet& sh = W->Document().Sheet();
    sh.RunCode("nope()");
    EXPECT_TRUE(errors->isVisibleTo(W.get()));
    EXPECT_EQ(errors->text(), "1 script error");
    sh.RunCode("nope()");
    EXPECT_EQ(W->ScriptLog().ErrorCount(), 1);
    sh.RunCode("alsoNope()");
    EXPECT_EQ(errors->text(), "2 script errors");
    // A stopped operation reported from outside the scripts (the script worker) counts too.
    W->ScriptLog().AddMessage("The script was stopped: it ran longer than 5 s", true);
    EXPECT_EQ(errors->text(), "3 script errors");
    EXPECT_EQ(W->StatusLabel()->text(), "The script was stopped: it ran longer than 5 s");

    // View > Scripting Debug Log shows every line so far, and the lines that follow.
    QAction* show = W->findChild<QAction*>("ScriptingDebugLog");
    ASSERT_TRUE(show);
    show->trigger();
    TfrmKELDScripterDebug* log = W->ScriptLog().Window();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());
    QString sLog = log->mDebugOutput->toPlainText();
    EXPECT_TRUE(sLog.contains(QString::fromStdString("Initiative roll: " + sRoll)));
    EXPECT_TRUE(sLog.contains("JavaScript Runtime Error"));
    EXPECT_TRUE(sLog.contains("The script was stopped"));
    Click("RollInit");
    EXPECT_TRUE(log->mDebugOutput->toPlainText().endsWith(
        QString::fromStdString("Initiative roll: " + Text("InitRoll"))));
    // It belongs to the main window: it never keeps the program running on its own.
    EXPECT_EQ(log->parentWidget(), W.get());
    EXPECT_FALSE(log->testAttribute(Qt::WA_QuitOnClose));

    // The count belongs to the character.
    Answer = QMessageBox::No;
    ASSERT_TRUE(W->NewCharacter(SheetFile));
    EXPECT_FALSE(errors->isVisibleTo(W.get()));
}

TEST_F(ViewerTest, ThePrinterChosenLastIsRememberedBetweenRuns)
{
    const QString sPdf = Tmp.path() + "/printed.pdf";
    QString sPreferred = "<not asked>", sShown;
    AnswerPrintWithPdf(sPdf, [&](TfrmPrintSheet& f) {
        sPreferred = f.PreferredPrinter;
        sShown = f.cmbPrinter->currentText();
    });
    ASSERT_TRUE(W->Print()) << W->LastError().toStdString();
    EXPECT_EQ(sPreferred, "");
    std::ifstream ini(Env.MRUIniFile);
    const std::string sIni((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_NE(sIni.find("[Printing]\nLastPrinter=Print to PDF File"), std::string::npos) << sIni;

    // The next run starts on that entry.
    W.reset();
    W = OpenWindow(SheetFile);
    ASSERT_TRUE(W->Print()) << W->LastError().toStdString();
    SetDialogHook(nullptr);
    EXPECT_EQ(sPreferred, TfrmPrintSheet::PdfEntryCaption);
    EXPECT_EQ(sShown, TfrmPrintSheet::PdfEntryCaption);
}

TEST_F(ViewerTest, TheWindowStartsInsideTheScreenAndKeepsItsSizeBetweenRuns)
{
    // Room is left for the title bar and frame, so the status bar stays on the screen.
    const QSize available = W->screen()->availableGeometry().size();
    EXPECT_LE(W->height() + 40, available.height());
    EXPECT_LE(W->width(), available.width());

    W->resize(520, 410);
    ASSERT_TRUE(W->close());
    W = OpenWindow(SheetFile);
    EXPECT_EQ(W->size(), QSize(520, 410));
}

} // namespace
} // namespace ff
