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
    auto o = NewCSObject(CS_EDIT);
    o->Points = {{1, 1}, {1, 1.25}, {2, 1.25}, {2, 1}};
    o->FFieldName = sField;
    s.Pages[0]->Objects.push_back(std::move(o));
    s.Script = "function " + sField + "() {}";
    EXPECT_TRUE(s.SaveToFile(sFile));
    return sFile;
}

TEST_F(DesignerTest, StartsUntitledInTheSheetDirectory)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    EXPECT_EQ(w->SheetPath(), Dir() + "docs/KELD Character Sheets/");
    EXPECT_EQ(w->AppConfig().FileName(), w->SheetPath() + "cs.ini");
    EXPECT_EQ(CS_DPI, 96);
    EXPECT_TRUE(Sheet().DesignMode);
    EXPECT_EQ(Sheet().DefinitionRootDirectory, Dir() + "tmp/");
    EXPECT_EQ(w->font().pointSize(), 9);
    EXPECT_GE(panels->RebuildTree, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DesignerTest, WithoutASheetDirectoryTheLocationWindowDecides)
{
    fs::remove_all(Dir() + "docs/KELD Character Sheets");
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
    w.reset();
    // Not confirmed: the message, and start-up ends.
    fs::remove_all(Dir() + "exe/Sheets");
    onDialog = nullptr;
    EXPECT_FALSE(Start());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, NoSheetDirectoryMessage);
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
    const Case cases[] = {
        {{"/q"}, ""},
        {{"/Q", QString::fromStdString(a)}, a},
        {{QString::fromStdString(b), QString::fromStdString(a)}, b},
        {{"/q", "/q", QString::fromStdString(b)}, b},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(Start(k.Args));
        EXPECT_EQ(Sheet().FileName, k.Opened) << k.Args.join(' ').toStdString();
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
    w->PageTabs()->setCurrentIndex(1); // the script tab
    const int trees = panels->RebuildTree, lists = panels->Lists;
    ASSERT_TRUE(w->OpenFile(a));
    EXPECT_EQ(w->ScriptEditor()->text(), "function FromA() {}");
    EXPECT_FALSE(Sheet().Modified); // setting the editor's text is not a user edit
    EXPECT_TRUE(w->DesignerPanel()->isVisible());
    EXPECT_EQ(w->PageTabs()->currentIndex(), 0);
    EXPECT_GT(panels->RebuildTree, trees);
    EXPECT_GT(panels->Lists, lists);
    EXPECT_EQ(w->MRU().FileCount, 1);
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
    Sheet().Modified = false;
    {
        std::string bytes = "CSD garbage";
        std::string err;
        ASSERT_TRUE(WriteFileAtomically(Dir() + "bad.csd", bytes, err));
    }
    EXPECT_FALSE(w->OpenFile(Dir() + "bad.csd"));
    EXPECT_FALSE(w->OpenFile(Dir() + "missing.csd"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].Text.indexOf("bad.csd"), -1);
    EXPECT_NE(messages[1].Text.indexOf("does not exist"), -1);
    EXPECT_EQ(messages[1].Text.count('\n'), 0); // one line
    EXPECT_TRUE(Sheet().GetField("Keep"));
    EXPECT_EQ(w->MRU().FileCount, 0);
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
}

TEST_F(DesignerTest, SaveAskForANameOnlyWhenNeededAndClearsModified)
{
    ASSERT_TRUE(Start());
    int asked = 0;
    QString startDir;
    QString answer = QString::fromStdString(Dir() + "saved"); // the extension is added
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
    ASSERT_TRUE(w->SaveSheet(false)); // titled: no question
    EXPECT_EQ(asked, 1);
    TCharacterSheet back;
    ASSERT_TRUE(back.LoadFromFile(Dir() + "saved.csd"));
    EXPECT_EQ(back.Script, "var x = 1;\r\n"); // stored as lines
    EXPECT_TRUE(back.GetField("Box1"));
    // Cancelling Save As returns false and keeps the name.
    answer.clear();
    EXPECT_FALSE(w->SaveSheet(true));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Sheet().FileName, Dir() + "saved.csd");
    // Save and Install starts in the sheet directory, creating it first.
    fs::remove_all(w->SheetPath());
    answer = QString::fromStdString(w->SheetPath() + "installed.csd");
    w->FileAction("Save and Install")->trigger();
    EXPECT_EQ(startDir.toStdString(), w->SheetPath());
    EXPECT_TRUE(FileExists(w->SheetPath() + "installed.csd"));
}

TEST_F(DesignerTest, AFailedSaveSaysWhyAndKeepsTheDocumentModified)
{
    ASSERT_TRUE(Start());
    Tool(dtBox);
    Click({100, 100});
    w->FileDialogHook = [&](bool, const QString&) {
        return QString::fromStdString(Dir() + "no/such/folder/x.csd");
    };
    EXPECT_FALSE(w->SaveSheet(false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.indexOf("x.csd"), -1);
    EXPECT_TRUE(Sheet().Modified);
    EXPECT_TRUE(Sheet().FileName.empty());
    EXPECT_EQ(w->StatusPanel(0)->text(), "Modified");
    // Closing with Yes and a failing save keeps the window open.
    messages.clear();
    answers = {QMessageBox::Yes};
    auto closedHook = std::make_shared<bool>(false); // the window outlives this scope
    w->AddCloseHandler([closedHook] { *closedHook = true; });
    EXPECT_FALSE(w->close());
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
    const Case cases[] = {{QMessageBox::Cancel, false, false},
                          {QMessageBox::No, true, false},
                          {QMessageBox::Yes, true, true}};
    for (const Case& k : cases) {
        ASSERT_TRUE(Start());
        fs::remove(Dir() + "close.csd");
        w->FileDialogHook = [&](bool, const QString&) {
            return QString::fromStdString(Dir() + "close.csd");
        };
        int closedHook = 0;
        w->AddCloseHandler([&] { ++closedHook; });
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
    QAction* newAct = w->FileAction("New");
    QAction* openAct = w->FileAction("Open");
    ASSERT_TRUE(newAct && openAct);
    EXPECT_EQ(newAct->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(openAct->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(w->FileAction("Save")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w->PrintAction()->shortcut(), QKeySequence("Ctrl+P"));

    AddEdit(1, 1, 1, 1, "Mine");
    w->Modify();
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
    emit w->InstalledSheetsMenu()->aboutToShow();
    for (QAction* item : {w->MRU().MenuItem1, w->InstalledSheetsMenu()->actions()[0]}) {
        answers = {QMessageBox::Cancel};
        item->trigger();
        EXPECT_TRUE(Sheet().GetField("Mine"));
    }
    EXPECT_EQ(messages.size(), 4u);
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

TEST_F(DesignerTest, ScriptTypingMarksTheSheetModified)
{
    ASSERT_TRUE(Start());
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    QApplication::processEvents();
    ASSERT_TRUE(w->ScriptEditor()->hasFocus() || !w->isActiveWindow());
    QTest::keyClicks(w->ScriptEditor(), "x");
    EXPECT_TRUE(Sheet().Modified);
    EXPECT_EQ(w->StatusPanel(0)->text(), "Modified");
}

TEST_F(DesignerTest, MenuShortcutsActOnTheSheetWhileTheScriptEditorHasTheFocus)
{
    ASSERT_TRUE(Start());
    Tool(dtBox);
    Click({100, 100});
    ASSERT_EQ(Page().Objects.size(), 1u);
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->ScriptEditor()->setFocus();
    QTest::keyClicks(w->ScriptEditor(), "abc");
    QTest::keyClick(w->ScriptEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Page().Objects.empty());                 // the sheet's Undo ran
    EXPECT_EQ(w->ScriptEditor()->text(), "abc");          // not the editor's
    QTest::keyClick(w->ScriptEditor(), Qt::Key_Backspace); // other keys stay the editor's
    EXPECT_EQ(w->ScriptEditor()->text(), "ab");
}

TEST_F(DesignerTest, TextOutsideTheCodePageIsReportedBeforeSaving)
{
    ASSERT_TRUE(Start());
    TCSObject* o = AddEdit(1, 1, 1, 1, "Name");
    o->FText = "Ж tick \u2713";
    Sheet().Pages[0]->Name = "Café"; // fits the code page: not reported
    const auto places = FindLossyText(Sheet(), 5);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0], "edit field \"Name\" on page 1, text: \"Ж tick \u2713\"");

    w->FileDialogHook = [&](bool, const QString&) { return QString::fromStdString(Dir() + "l.csd"); };
    w->Modify();
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->SaveSheet(false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.indexOf("page 1"), -1);
    EXPECT_FALSE(FileExists(Dir() + "l.csd"));
    EXPECT_TRUE(Sheet().Modified);
    answers = {QMessageBox::Save};
    EXPECT_TRUE(w->SaveSheet(false));
    TCharacterSheet back;
    ASSERT_TRUE(back.LoadFromFile(Dir() + "l.csd"));
    EXPECT_EQ(back.GetField("Name")->FText, "? tick ?");
    EXPECT_EQ(back.Pages[0]->Name, "Café");
}

TEST_F(DesignerTest, UndoRestoresTheLastSnapshot)
{
    ASSERT_TRUE(Start());
    w->EditMenu()->aboutToShow();
    EXPECT_FALSE(w->UndoAction()->isEnabled());
    Tool(dtBox);
    Click({100, 100});
    ASSERT_EQ(Page().Objects.size(), 1u);
    w->EditMenu()->aboutToShow();
    EXPECT_TRUE(w->UndoAction()->isEnabled());
    EXPECT_EQ(w->UndoAction()->shortcut(), QKeySequence("Ctrl+Z"));
    const int trees = panels->RebuildTree;
    w->UndoAction()->trigger(); // the snapshot of AddToPage: before the box joined the page
    EXPECT_TRUE(Page().Objects.empty());
    EXPECT_GT(panels->RebuildTree, trees);
}

TEST_F(DesignerTest, PreferencesWindowStoresInCsIni)
{
    ASSERT_TRUE(Start());
    const std::string ini = w->SheetPath() + "cs.ini";
    {
        std::string err;
        ASSERT_TRUE(WriteFileAtomically(ini, "[Preferences]\nUpdateChannel=nightly\n", err));
    }
    onDialog = [](QDialog& d) {
        auto& p = dynamic_cast<TfrmCSPreferences&>(d);
        EXPECT_EQ(p.windowTitle(), "Preferences");
        EXPECT_EQ(p.cmbChannel->currentText(), "release"); // unknown stored value
        EXPECT_TRUE(p.cbAutoUpdate->isChecked());
        p.cbAutoUpdate->setChecked(false);
        p.bOk->click();
        return p.result();
    };
    w->FileAction("Preferences")->trigger();
    EXPECT_EQ(ReadFileBytes(ini).value_or(""),
              "[Preferences]\nUpdateChannel=release\nAutomaticUpdateChecks=0\n");
    onDialog = [](QDialog& d) {
        auto& p = dynamic_cast<TfrmCSPreferences&>(d);
        EXPECT_FALSE(p.cbAutoUpdate->isChecked());
        p.cmbChannel->setCurrentText("beta");
        p.bCancel->click();
        return p.result();
    };
    w->FileAction("Preferences")->trigger();
    EXPECT_EQ(w->AppConfig().GetString("UpdateChannel", ""), "release");
}

TEST_F(DesignerTest, InstalledSheetsSubmenuShowsTwenty)
{
    ASSERT_TRUE(Start());
    for (int i = 0; i < 25; ++i)
        MakeSheet(w->SheetPath() + QString("s%1.csd").arg(i, 2, 10, QChar('0')).toStdString(),
                  "F" + std::to_string(i));
    QMenu* m = w->InstalledSheetsMenu();
    emit m->aboutToShow();
    int shown = 0;
    for (QAction* a : m->actions())
        shown += a->isVisible();
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(m->actions()[0]->text(), "s00.csd");
    m->actions()[3]->trigger();
    EXPECT_EQ(Sheet().FileName, w->SheetPath() + "s03.csd");
}

TEST_F(DesignerTest, AppExceptionText)
{
    const std::pair<QString, QString> cases[] = {
        {"Disk full", "Disk full."}, {"Error 42", "Error 42."}, {"Done.", "Done."},
        {"(see log)", "(see log)"},  {"Stop!", "Stop!"},        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TfrmCSDesignMain::AppExceptionText(in), out) << in.toStdString();
}

} // namespace
} // namespace fftest
