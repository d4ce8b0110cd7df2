// Start-up, command line, caption, open, save, the save question and closing of the main
// window, with the files on disk.
#include "DesignerFixture.h"

#include "model/files/UnstorableText.h"
#include "designer/app/PreferencesWindow.h"
#include "designer/canvas/PageTabs.h"
#include "designer/script/ScriptEditor.h"
#include "support/Files.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/SheetLocationWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <filesystem>

namespace fftest {
namespace {

namespace fs = std::filesystem;

// A sheet file with one named edit field on its first page.
std::string MakeSheet(const std::string& sFile, const std::string& sField)
{
    TCharacterSheet s;
    // The four points trace a closed rectangle from (1, 1) to (2, 1.25) in the sheet's own
    // coordinates, enough for the sheet to hold one edit field that can be found by name.
    auto o = NewCSObject(CS_EDIT);
    o->Points = {{1, 1}, {1, 1.25}, {2, 1.25}, {2, 1}};
    o->FFieldName = sField;
    s.Pages[0]->Objects.push_back(std::move(o));
    // The script carries a function named after the field, so a test can tell from the script
    // editor's text which of several made sheets was opened.
    s.Script = "function " + sField + "() {}";
    // EXPECT rather than ASSERT because googletest's fatal assertions only compile in functions
    // returning void, and this one returns the file name.
    EXPECT_TRUE(s.SaveToFile(sFile));
    return sFile;
}

TEST_F(DesignerTest, StartsUntitledInTheSheetDirectory)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    // With no command line, the sheet path is the fixture's "docs/KELD Character Sheets/"
    // directory, and the configuration file sits inside it.
    EXPECT_EQ(w->SheetPath(), Dir() + "docs/KELD Character Sheets/");
    EXPECT_EQ(w->AppConfig().FileName(), w->SheetPath() + "cs.ini");
    EXPECT_EQ(CS_DPI, 96);
    EXPECT_TRUE(Sheet().DesignMode);
    EXPECT_EQ(Sheet().DefinitionRootDirectory, Dir() + "tmp/");
    EXPECT_EQ(w->font().pointSize(), 9);
    // At least one Replaced notification, not exactly one, since start-up may replace the document
    // more than once while the views are built.
    EXPECT_GE(Told(TDocumentChange::Replaced), 1); // every view is filled from the document
    EXPECT_TRUE(messages.empty());
}

TEST_F(DesignerTest, WithoutASheetDirectoryTheLocationWindowDecides)
{
    // Removing the usual sheet directory makes start-up find none, so the location window is shown
    // and its choice decides where sheets live.
    fs::remove_all(Dir() + "docs/KELD Character Sheets");
    // A sheet placed beside the program lets the test see that the portable choice copies existing
    // sheets into the new "Sheets" directory.
    MakeSheet(Dir() + "exe/beside.csd", "X");
    // Portable chosen: the directory beside the program is created and seeded.
    onDialog = [](QDialog& d) {
        auto& f = dynamic_cast<TfrmSheetLocation&>(d);
        f.SelectPanel(2);
        f.ContinueButton()->click();
        return f.result();
    };
    ASSERT_TRUE(Start());
    EXPECT_EQ(w->SheetPath(), Dir() + "exe/Sheets/");
    EXPECT_TRUE(FileExists(Dir() + "exe/Sheets/beside.csd"));
    // The first window is destroyed before the second start-up so that the two runs share no state
    // but what is on disk.
    w.reset();
    // Not confirmed: the message, and start-up ends.
    fs::remove_all(Dir() + "exe/Sheets");
    // With no dialog handler the location window is never confirmed, which stands for a person
    // closing it.
    onDialog = nullptr;
    EXPECT_FALSE(Start());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, NoSheetDirectoryMessage);
    // Neither candidate directory is created when the choice is not confirmed.
    EXPECT_FALSE(fs::exists(Dir() + "exe/Sheets"));
    EXPECT_FALSE(fs::exists(Dir() + "docs/KELD Character Sheets"));
    w.reset();
}

TEST_F(DesignerTest, CommandLine)
{
    const std::string a = MakeSheet(Dir() + "a.csd", "FromA");
    const std::string b = MakeSheet(Dir() + "b.csd", "FromB");
    struct Case
    {
        QStringList Args;
        std::string Opened;
    };
    // Switches are matched without regard to case, a switch never names a file, and when two files
    // are given the first one is opened: b before a opens b.
    const Case cases[] = {
        {{"/q"}, ""},
        {{"/Q", QString::fromStdString(a)}, a},
        {{QString::fromStdString(b), QString::fromStdString(a)}, b},
        {{"/q", "/q", QString::fromStdString(b)}, b},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(Start(k.Args));
        // Streaming the arguments into the failure message names the failing case, since all cases
        // share one assertion.
        EXPECT_EQ(Sheet().FileName, k.Opened) << k.Args.join(' ').toStdString();
        // Title and recent files are checked only where a file was opened; the lone "/q" case
        // leaves the sheet untitled.
        if (!k.Opened.empty()) {
            EXPECT_EQ(w->windowTitle(), QString::fromStdString("KELD Folioforge [" + k.Opened + "]"));
            EXPECT_EQ(w->MRU().File1, k.Opened);
        }
        w.reset();
    }
}

TEST_F(DesignerTest, OpenFillsEveryViewAndTheRecentFiles)
{
    const std::string a = MakeSheet(Dir() + "a.csd", "FromA");
    ASSERT_TRUE(Start());
    // The script tab is chosen first so the check afterwards shows that opening a file returns to
    // the designer's tab.
    w->PageTabs()->setCurrentIndex(1); // the script tab
    MakeModified();
    // The sheet is modified, so opening asks the save question; No discards the changes without a
    // file dialog.
    answers = {QMessageBox::No};
    // The count is taken just before opening, so exactly one more Replaced shows the open told the
    // views once.
    const int replaced = Told(TDocumentChange::Replaced);
    ASSERT_TRUE(w->OpenFile(a));
    EXPECT_EQ(w->ScriptEditor()->text(), "function FromA() {}");
    EXPECT_FALSE(Sheet().Modified); // setting the editor's text is not a user edit
    EXPECT_TRUE(w->DesignerPanel()->isVisible());
    EXPECT_EQ(w->PageTabs()->currentIndex(), 0);
    EXPECT_EQ(Told(TDocumentChange::Replaced), replaced + 1);
    EXPECT_EQ(Undo().count(), 0); // a new history
    EXPECT_EQ(w->MRU().FileCount, 1);
    // Opening the same file a second time keeps one recent entry: a path already in the list is
    // not added twice.
    ASSERT_TRUE(w->OpenFile(a));
    EXPECT_EQ(w->MRU().FileCount, 1);
    // The recent files are saved when the window closes.
    w->close();
    w.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(w->MRU().File1, a);
    QAction* item = nullptr;
    for (QAction* act : w->FileMenu()->actions())
        if (act->text() == QString::fromStdString(a)) item = act;
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
}

TEST_F(DesignerTest, AFailedOpenChangesNothing)
{
    ASSERT_TRUE(Start());
    AddEdit(1, 1, 1, 1, "Keep");
    // Clearing Modified keeps the save question from appearing, so the two messages checked below
    // are just the two failures, in order.
    Sheet().Modified = false;
    {
        std::string bytes = "CSD garbage";
        std::string err;
        // The bytes are not a valid sheet, so loading fails after the file is found, unlike the
        // missing file that follows.
        ASSERT_TRUE(WriteFileAtomically(Dir() + "bad.csd", bytes, err));
    }
    EXPECT_FALSE(w->OpenFile(Dir() + "bad.csd"));
    EXPECT_FALSE(w->OpenFile(Dir() + "missing.csd"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].Text.indexOf("bad.csd"), -1);
    EXPECT_NE(messages[1].Text.indexOf("does not exist"), -1);
    // The missing-file message is a single line with no newline in it.
    EXPECT_EQ(messages[1].Text.count('\n'), 0); // one line
    EXPECT_TRUE(Sheet().GetField("Keep"));
    // Neither failure adds a recent entry or renames the window; the document with its "Keep"
    // field stays as it was.
    EXPECT_EQ(w->MRU().FileCount, 0);
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
}

TEST_F(DesignerTest, SaveAskForANameOnlyWhenNeededAndClearsModified)
{
    ASSERT_TRUE(Start());
    int asked = 0;
    QString startDir;
    // The answer has no extension; the save adds ".csd", giving "saved.csd".
    QString answer = QString::fromStdString(Dir() + "saved"); // the extension is added
    // The hook stands in for the file dialog: it gets whether it is a save and the starting
    // directory, and an empty answer counts as Cancel.
    w->FileDialogHook = [&](bool bSave, const QString& dir) {
        EXPECT_TRUE(bSave);
        ++asked;
        startDir = dir;
        return answer;
    };
    Tool(dtBox);
    Click({100, 100});
    w->ScriptEditor()->setText("var x = 1;");
    ASSERT_TRUE(w->SaveSheet(false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(startDir.toStdString(), w->SheetPath());
    EXPECT_EQ(Sheet().FileName, Dir() + "saved.csd");
    EXPECT_EQ(w->windowTitle(), QString::fromStdString("KELD Folioforge [" + Dir() + "saved.csd]"));
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    // Once the sheet has a file name, Save writes there without asking, so the count of questions
    // stays at one.
    ASSERT_TRUE(w->SaveSheet(false)); // titled: no question
    EXPECT_EQ(asked, 1);
    TCharacterSheet back;
    ASSERT_TRUE(back.LoadFromFile(Dir() + "saved.csd"));
    // The script typed as "var x = 1;" comes back with a CR LF line ending added.
    EXPECT_EQ(back.Script, "var x = 1;\r\n"); // stored as lines
    // The drawn box got the default field name "Box1".
    EXPECT_TRUE(back.GetField("Box1"));
    // Cancelling Save As returns false and keeps the name.
    answer.clear();
    EXPECT_FALSE(w->SaveSheet(true));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Sheet().FileName, Dir() + "saved.csd");
    // Save and Install starts in the sheet directory, creating it first.
    fs::remove_all(w->SheetPath());
    answer = QString::fromStdString(w->SheetPath() + "installed.csd");
    w->FindAction("actFileSaveAndInstall")->trigger();
    EXPECT_EQ(startDir.toStdString(), w->SheetPath());
    EXPECT_TRUE(FileExists(w->SheetPath() + "installed.csd"));
}

TEST_F(DesignerTest, AFailedSaveSaysWhyAndKeepsTheDocumentModified)
{
    ASSERT_TRUE(Start());
    Tool(dtBox);
    Click({100, 100});
    w->FileDialogHook = [&](bool, const QString&) {
        // A path under folders that do not exist makes the write fail after the name was chosen.
        return QString::fromStdString(Dir() + "no/such/folder/x.csd");
    };
    EXPECT_FALSE(w->SaveSheet(false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.indexOf("x.csd"), -1);
    EXPECT_TRUE(Sheet().Modified);
    // A failed save does not adopt the chosen name; the sheet stays untitled and modified.
    EXPECT_TRUE(Sheet().FileName.empty());
    EXPECT_EQ(w->StatusPanel(0)->text(), "Modified");
    // Closing with Yes and a failing save keeps the window open.
    messages.clear();
    answers = {QMessageBox::Yes};
    auto closedHook = std::make_shared<bool>(false); // the window outlives this scope
    w->AddCloseHandler([closedHook] { *closedHook = true; });
    EXPECT_FALSE(w->close());
    // The close asks the save question, Yes tries the save, the save fails and reports it, so the
    // close is refused and the close handler never runs.
    EXPECT_EQ(messages.size(), 2u); // the question, then the failure
    EXPECT_FALSE(*closedHook);
}

TEST_F(DesignerTest, ClosingAsksWhenModified)
{
    struct Case
    {
        QMessageBox::StandardButton Answer;
        bool Closes;
        bool Saved;
    };
    // Cancel keeps the window and writes nothing, No closes without saving, and Yes saves through
    // the hook and then closes.
    const Case cases[] = {{QMessageBox::Cancel, false, false},
                          {QMessageBox::No, true, false},
                          {QMessageBox::Yes, true, true}};
    for (const Case& k : cases) {
        ASSERT_TRUE(Start());
        // The file is removed at each pass so its existence reflects only the case being run.
        fs::remove(Dir() + "close.csd");
        w->FileDialogHook = [&](bool, const QString&) {
            return QString::fromStdString(Dir() + "close.csd");
        };
        int closedHook = 0;
        w->AddCloseHandler([&] { ++closedHook; });
        // A pending updater launch is set up so the test can see that a refused close cancels it
        // and clears the program to launch.
        w->UpdaterLaunching = true;
        w->UpdaterToLaunch = "/tmp/setup";
        Tool(dtBox);
        Click({100, 100});
        messages.clear();
        answers = {k.Answer};
        EXPECT_EQ(w->close(), k.Closes);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, "This character sheet has changed.  Save changes?");
        EXPECT_EQ(messages[0].Caption, "Save Changes");
        EXPECT_EQ(messages[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The close handler runs only when the window really closes, once.
        EXPECT_EQ(closedHook, k.Closes ? 1 : 0);
        EXPECT_EQ(FileExists(Dir() + "close.csd"), k.Saved);
        EXPECT_EQ(w->UpdaterLaunching, k.Closes); // a kept window cancels the launch
        if (!k.Closes) {
            EXPECT_TRUE(w->UpdaterToLaunch.empty());
        }
        w.reset();
    }
    // Unmodified: no question.
    ASSERT_TRUE(Start());
    messages.clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(messages.empty());
}

TEST_F(DesignerTest, NewOpenAndRecentFilesAskBeforeDiscarding)
{
    const std::string a = MakeSheet(Dir() + "a.csd", "FromA");
    ASSERT_TRUE(Start());
    w->FileDialogHook = [&](bool, const QString&) { return QString::fromStdString(a); };
    QAction* newAct = w->FindAction("actFileNew");
    QAction* openAct = w->FindAction("actFileOpen");
    ASSERT_TRUE(newAct && openAct);
    // The standard shortcuts are checked here because pressing them goes through the same actions
    // as the menus.
    EXPECT_EQ(newAct->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(openAct->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(w->FindAction("actFileSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w->PrintAction()->shortcut(), QKeySequence("Ctrl+P"));

    AddEdit(1, 1, 1, 1, "Mine");
    MakeModified();
    // Cancel on the save question stops both New and Open, so the "Mine" field survives each and
    // two questions are counted.
    answers = {QMessageBox::Cancel};
    newAct->trigger();
    EXPECT_TRUE(Sheet().GetField("Mine"));
    answers = {QMessageBox::Cancel};
    openAct->trigger();
    EXPECT_TRUE(Sheet().GetField("Mine"));
    EXPECT_EQ(messages.size(), 2u);
    // A recent file and an installed sheet ask too.
    w->MRU().AddFile(a);
    MakeSheet(w->SheetPath() + "inst.csd", "Installed");
    // The installed-sheets menu is filled when it is about to show, so the signal is emitted by
    // hand before reading its items.
    emit w->InstalledSheetsMenu()->aboutToShow();
    // A recent file and an installed sheet each ask the same question; Cancel keeps the sheet,
    // bringing the count of questions to four.
    for (QAction* item : {w->MRU().MenuItem1, w->InstalledSheetsMenu()->actions()[0]}) {
        answers = {QMessageBox::Cancel};
        item->trigger();
        EXPECT_TRUE(Sheet().GetField("Mine"));
    }
    EXPECT_EQ(messages.size(), 4u);
    // No discards the changes, and Open loads the file the hook names, replacing "Mine" with
    // "FromA".
    answers = {QMessageBox::No};
    openAct->trigger();
    EXPECT_TRUE(Sheet().GetField("FromA"));
    EXPECT_FALSE(Sheet().GetField("Mine"));
    // Unmodified: New asks nothing and gives an empty, untitled sheet.
    messages.clear();
    newAct->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
    EXPECT_EQ(Sheet().Pages.size(), 1u);
    EXPECT_TRUE(Page().Objects.empty());
    // The editor shows the new document's script (which New carries over).
    EXPECT_EQ(w->ScriptEditor()->text().toStdString(), Sheet().Script);
}

TEST_F(DesignerTest, ScriptTypingMarksTheSheetModifiedUntilUndoneOrSaved)
{
    ASSERT_TRUE(Start());
    // The script editor is on the last page tab.
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    QApplication::processEvents();
    // Focus can only be checked when the window is active, so on a display where it is not, the
    // check is let pass.
    ASSERT_TRUE(w->ScriptEditor()->hasFocus() || !w->isActiveWindow());
    QTest::keyClicks(w->ScriptEditor(), "x");
    EXPECT_TRUE(Sheet().Modified);
    // The document's script follows the editor as each key is typed, not only when saving.
    EXPECT_EQ(Sheet().Script, "x"); // the document hears the text as it is typed
    EXPECT_EQ(w->StatusPanel(0)->text(), "Modified");
    // Undoing back to the text as it was clears Modified, so Modified follows whether the text
    // differs from its saved state.
    w->ScriptEditor()->undo(); // back to the text as it was: not modified any more
    EXPECT_FALSE(Sheet().Modified);
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    QTest::keyClicks(w->ScriptEditor(), "y");
    w->FileDialogHook = [&](bool, const QString&) { return QString::fromStdString(Dir() + "s.csd"); };
    ASSERT_TRUE(w->SaveSheet(false));
    EXPECT_FALSE(Sheet().Modified);
    // Saving clears both the sheet's flag and the editor's own modified state, so the two agree
    // again.
    EXPECT_FALSE(w->ScriptEditor()->isModified());
}

// The keys with which an editor edits its own text act on the script's text, not on the sheet
// (on purpose unlike the menus' other shortcuts): Ctrl+Z once reverted drawn objects instead of
// the typing, and Ctrl+C copied objects.
TEST_F(DesignerTest, TextEditingKeysInTheScriptEditorEditTheScript)
{
    ASSERT_TRUE(Start());
    // The clipboard is given known text first, so a later copy is seen to replace it.
    QApplication::clipboard()->setText("before");
    Tool(dtBox);
    Click({100, 100});
    ASSERT_EQ(Page().Objects.size(), 1u);
    // The box is selected so that a sheet shortcut pressed later has a visible effect on it.
    Page().Objects[0]->FSelected = true;
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    w->activateWindow();
    // Shortcuts only reach the active window, so the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->ScriptEditor()->setFocus();
    QTest::keyClicks(w->ScriptEditor(), "abc");
    QTest::keyClick(w->ScriptEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Page().Objects.size(), 1u);           // the drawn box stays
    EXPECT_NE(w->ScriptEditor()->text(), "abc");     // the typing was undone
    QTest::keyClick(w->ScriptEditor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->ScriptEditor()->text(), "abc");     // and redone
    QTest::keyClick(w->ScriptEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->ScriptEditor(), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A then Ctrl+C copied the script's text to the system clipboard, while the sheet's own
    // object clipboard stays empty.
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    EXPECT_TRUE(Sheet().Clipboard.empty());          // no objects copied
    // After Ctrl+A the whole text is selected, so one Backspace empties it.
    QTest::keyClick(w->ScriptEditor(), Qt::Key_Backspace); // other keys stay the editor's
    EXPECT_EQ(w->ScriptEditor()->text(), "");
    // The menus' other shortcuts still act on the sheet.
    QTest::keyClick(w->ScriptEditor(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(Page().Objects[0]->FSelected);
}

TEST_F(DesignerTest, TextOutsideTheCodePageIsReportedBeforeSaving)
{
    ASSERT_TRUE(Start());
    TCSObject* o = AddEdit(1, 1, 1, 1, "Name");
    // A Cyrillic letter and a check mark cannot be stored in the code page, while "Café" on the
    // page name can, so only one place is reported.
    o->FText = "Ж tick \u2713";
    Sheet().Pages[0]->Name = "Café"; // fits the code page: not reported
    const auto places = FindLossyText(Sheet(), 5);
    ASSERT_EQ(places.size(), 1u);
    // Each report names the object's kind, its field name, its page counting from one and the text
    // at fault.
    EXPECT_EQ(places[0], "edit field \"Name\" on page 1, text: \"Ж tick \u2713\"");

    w->FileDialogHook = [&](bool, const QString&) { return QString::fromStdString(Dir() + "l.csd"); };
    MakeModified();
    // Cancel on the warning stops the save before anything is written, so no file appears and the
    // sheet stays modified.
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->SaveSheet(false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.indexOf("page 1"), -1);
    EXPECT_FALSE(FileExists(Dir() + "l.csd"));
    EXPECT_TRUE(Sheet().Modified);
    // Save writes anyway, and each character outside the code page becomes a question mark: "Ж
    // tick ✓" is stored as "? tick ?".
    answers = {QMessageBox::Save};
    EXPECT_TRUE(w->SaveSheet(false));
    TCharacterSheet back;
    ASSERT_TRUE(back.LoadFromFile(Dir() + "l.csd"));
    EXPECT_EQ(back.GetField("Name")->FText, "? tick ?");
    EXPECT_EQ(back.Pages[0]->Name, "Café");
}

TEST_F(DesignerTest, UndoAndRedoAreNamedAfterTheirStep)
{
    ASSERT_TRUE(Start());
    w->activateWindow(); // shortcuts go to the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_FALSE(w->UndoAction()->isEnabled());
    EXPECT_FALSE(w->RedoAction()->isEnabled());
    EXPECT_EQ(w->UndoAction()->text(), "&Undo");
    Tool(dtBox);
    Click({100, 100});
    ASSERT_EQ(Page().Objects.size(), 1u);
    EXPECT_TRUE(w->UndoAction()->isEnabled());
    // The Undo item's text carries the name of the step it would undo.
    EXPECT_EQ(w->UndoAction()->text(), "&Undo Draw box");
    EXPECT_EQ(w->UndoAction()->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(w->RedoAction()->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    const int fields = Told(TDocumentChange::Fields);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Page().Objects.empty());
    // Undo tells the views that fields changed, so the field tree can refresh.
    EXPECT_GT(Told(TDocumentChange::Fields), fields); // the tree hears of it
    EXPECT_EQ(w->RedoAction()->text(), "&Redo Draw box");
    // Undoing the only step returns to the unmodified state; redoing it makes the sheet modified
    // again.
    EXPECT_FALSE(Sheet().Modified);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Page().Objects.size(), 1u);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes like Ctrl+Y, both being Redo's shortcuts.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Page().Objects.size(), 1u);
    EXPECT_TRUE(Sheet().Modified);
}

TEST_F(DesignerTest, PreferencesWindowStoresInCsIni)
{
    ASSERT_TRUE(Start());
    const std::string ini = w->SheetPath() + "cs.ini";
    {
        std::string err;
        // The file is seeded with an update channel the window does not know.
        ASSERT_TRUE(WriteFileAtomically(ini, "[Preferences]\nUpdateChannel=nightly\n", err));
    }
    onDialog = [](QDialog& d) {
        auto& p = dynamic_cast<TfrmCSPreferences&>(d);
        EXPECT_EQ(p.windowTitle(), "Preferences");
        // An unknown stored channel shows as "release", and automatic checks start on when the
        // file has no value for them.
        EXPECT_EQ(p.cmbChannel->currentText(), "release"); // unknown stored value
        EXPECT_TRUE(p.cbAutoUpdate->isChecked());
        p.cbAutoUpdate->setChecked(false);
        p.bOk->click();
        return p.result();
    };
    w->FindAction("actFilePreferences")->trigger();
    // OK rewrites the section with the channel it shows, so the unknown value is replaced by
    // "release", and the unticked box is stored as 0.
    EXPECT_EQ(ReadFileBytes(ini).value_or(""),
              "[Preferences]\nUpdateChannel=release\nAutomaticUpdateChecks=0\n");
    onDialog = [](QDialog& d) {
        auto& p = dynamic_cast<TfrmCSPreferences&>(d);
        EXPECT_FALSE(p.cbAutoUpdate->isChecked());
        p.cmbChannel->setCurrentText("beta");
        // Cancel stores nothing, so the channel chosen in the list never reaches the file.
        p.bCancel->click();
        return p.result();
    };
    w->FindAction("actFilePreferences")->trigger();
    EXPECT_EQ(w->AppConfig().GetString("UpdateChannel", ""), "release");
}

TEST_F(DesignerTest, InstalledSheetsSubmenuShowsTwenty)
{
    ASSERT_TRUE(Start());
    // Names are padded to two digits, s00 to s24, so their order by name matches their number.
    for (int i = 0; i < 25; ++i)
        MakeSheet(w->SheetPath() + QString("s%1.csd").arg(i, 2, 10, QChar('0')).toStdString(),
                  "F" + std::to_string(i));
    QMenu* m = w->InstalledSheetsMenu();
    emit m->aboutToShow();
    int shown = 0;
    for (QAction* a : m->actions())
        shown += a->isVisible();
    // Only twenty of the twenty-five sheets are shown in the submenu.
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(m->actions()[0]->text(), "s00.csd");
    // The fourth item is s03.csd, so triggering it opens that file from the sheet directory.
    m->actions()[3]->trigger();
    EXPECT_EQ(Sheet().FileName, w->SheetPath() + "s03.csd");
}

TEST_F(DesignerTest, AppExceptionText)
{
    // A full stop is added unless the text already ends in '.', ')' or '!': "Error 42" becomes
    // "Error 42.", and empty text stays empty.
    const std::pair<QString, QString> cases[] = {
        {"Disk full", "Disk full."}, {"Error 42", "Error 42."}, {"Done.", "Done."},
        {"(see log)", "(see log)"},  {"Stop!", "Stop!"},        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TfrmCSDesignMain::AppExceptionText(in), out) << in.toStdString();
}

} // namespace
} // namespace fftest
