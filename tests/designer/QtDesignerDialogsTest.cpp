// The designer's dialogs: Document Setup's checks and how it is applied, the list manager,
// Field Source, Bulk Add and About, driven through the modal hooks.
#include "designer/dialogs/AboutDialog.h"
#include "designer/dialogs/BulkAddDialog.h"
#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/FieldSourceDialog.h"
#include "designer/dialogs/ListsDialog.h"
#include "designer/ModalScript.h"
#include "model/ClassCharSheet.h"
#include "support/Numbers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ff;

namespace {

// One row of the Document Setup table: the four number boxes and the script memo as typed text,
// plus the one message the row expects. The text is held as C strings so each row can be a brace
// list, which is why the script text built from the temporary file is kept in a std::string that
// outlives the table.
struct SetupCase
{
    const char* Width;
    const char* Height;
    const char* Grid;
    const char* Margin;
    const char* Scripts;
    const char* Message; // "" = accepted
};

// Writes a row straight into the widgets with setText and setPlainText. The units combo is not
// touched, so every row is read in the units the dialog was built with.
void Enter(TfrmCSSetup& dlg, const SetupCase& c)
{
    dlg.edWidth->setText(c.Width);
    dlg.edHeight->setText(c.Height);
    dlg.edGridSize->setText(c.Grid);
    dlg.edMarginSize->setText(c.Margin);
    dlg.mScriptFiles->setPlainText(c.Scripts);
}

} // namespace

// Each row gets a fresh dialog and modal script, and the script's one dialog hook clicks OK inside
// Execute's modal run. Several rows have more than one bad box but expect a single message, so the
// checks run width, height, grid, margin, then scripts, and stop at the first failure; the first
// row has all four numbers bad and reports only the width.
TEST(DocumentSetup, ChecksRunInOrderAndKeepTheDialogOpen)
{
    // The directory lives to the end of the test, so the empty rules.js stays on disk while the
    // accepting script row is checked.
    QTemporaryDir dir;
    const QString existing = dir.filePath("rules.js");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Blank and whitespace-only lines around the real path must be skipped by the script check, so
    // only the existing file is tested.
    const std::string scripts = "  \n" + existing.toStdString() + "\n   \n";

    // '1e999' overflows a double and must count as not a number. '0' and '-2' parse but fail the
    // larger-than-0 check, while grid and margin allow 0 and reject only negatives. The
    // missing-file rows show the path is trimmed before it is quoted in the message.
    const SetupCase cases[] = {
        {"abc", "x", "x", "x", "", "Width must be a number"},
        {"", "11", "0.1", "0.5", "", "Width must be a number"},
        {"1e999", "11", "0.1", "0.5", "", "Width must be a number"},
        {"0", "x", "x", "x", "", "Width must be larger than 0"},
        {"-2", "11", "0.1", "0.5", "", "Width must be larger than 0"},
        {"8.5", "11in", "x", "x", "", "Height must be a number"},
        {"8.5", "0", "x", "x", "", "Height must be larger than 0"},
        {"8.5", "11", "", "x", "", "Grid Size must be a number"},
        {"8.5", "11", "-0.1", "x", "", "Grid Size must be 0 or larger"},
        {"8.5", "11", "0", "big", "", "Margin Size must be a number"},
        {"8.5", "11", "0", "-1", "", "Margin Size must be 0 or larger"},
        {"8.5", "11", "0.1", "0.5", "nowhere/missing.js",
         "included script file does not exist: nowhere/missing.js"},
        {"8.5", "11", "0.1", "0.5", "   \n  nowhere/b.js  ", "included script file does not exist: nowhere/b.js"},
        {"0.5", "11", "0.125", "0", "", ""},
        {"8.5", "11", "0.1", "0.5", scripts.c_str(), ""},
    };
    for (const SetupCase& c : cases) {
        // The trace names the four numbers so a failing row can be found; the script text is left
        // out.
        SCOPED_TRACE(std::string(c.Width) + " " + c.Height + " " + c.Grid + " " + c.Margin);
        fftest::TModalScript script;
        TfrmCSSetup dlg(nullptr);
        Enter(dlg, c);
        int result = -1;
        // Clicking OK makes the dialog run its checks; on a failure the message box is answered by
        // the script and the dialog stays open. So result() at this moment is still QDialog's
        // initial value, which equals Rejected. The returned value is what the hook hands back for
        // the modal run.
        script.Dialogs.push_back([&](QDialog& d) {
            QTest::mouseClick(dlg.bOk, Qt::LeftButton);
            result = d.result();
            return d.result();
        });
        // Execute reports true only for a row that passed every check, as the two branches below
        // show.
        const bool ok = dlg.Execute();
        if (*c.Message) {
            // Exactly one message: a failing check does not go on to report the later boxes as
            // well.
            ASSERT_EQ(script.Messages.size(), 1u);
            EXPECT_EQ(script.Messages[0].Text.toStdString(), c.Message);
            EXPECT_FALSE(ok);
            EXPECT_EQ(result, QDialog::Rejected); // still open: no result set
        } else {
            EXPECT_TRUE(script.Messages.empty()) << script.LastMessage().toStdString();
            EXPECT_TRUE(ok);
        }
    }
}

// DecimalSeparator is a global. Only EXPECTs stand between the change and the restore, so the old
// separator is always put back even when a check fails.
TEST(DocumentSetup, NumbersFollowTheUsersDecimalSeparator)
{
    const char old = DecimalSeparator;
    DecimalSeparator = ',';
    double d = 0;
    EXPECT_TRUE(ReadUserNumber("8,5", d));
    EXPECT_DOUBLE_EQ(d, 8.5);
    // A trailing non-numeric character rejects the whole text rather than reading the number in
    // front of it.
    EXPECT_FALSE(ReadUserNumber("8,5x", d));
    DecimalSeparator = old;
}

// Trace: 215.9 / 25.4 = 8.5 and 279.4 / 25.4 = 11, 2.54 / 25.4 = 0.1 and 12.7 / 25.4 = 0.5. The
// sheet is stored in inches while SizeUnit keeps millimetres, and a reload shows the same typed
// text again.
TEST(DocumentSetup, MillimetresRoundTripAndOversizedPages)
{
    fftest::TModalScript script;
    TCharacterSheet cs;
    TfrmCSSetup dlg(nullptr);
    FillDocumentSetup(dlg, cs);
    EXPECT_EQ(dlg.cmbUnits->currentText(), "Inches");
    EXPECT_EQ(dlg.edWidth->text(), "8.5");

    // A letter page typed in millimetres.
    dlg.cmbUnits->setCurrentIndex(1);
    // Index 1 of the units combo is millimetres, as the reload's 'MM' confirms.
    dlg.edWidth->setText("215.9");
    dlg.edHeight->setText("279.4");
    dlg.edGridSize->setText("2.54");
    dlg.edMarginSize->setText("12.7");
    dlg.edAuthor->setText("Ann Author");
    dlg.edOnOpen->setText("OnOpen");
    dlg.mDataStoreFiles->setPlainText("a.csv\nb.csv");
    ApplyDocumentSetup(dlg, cs, nullptr);
    EXPECT_TRUE(script.Messages.empty());
    EXPECT_NEAR(cs.Width, 8.5, 1e-12);
    EXPECT_NEAR(cs.Height, 11.0, 1e-12);
    EXPECT_NEAR(cs.GridSize, 0.1, 1e-12);
    EXPECT_NEAR(cs.MarginSize, 0.5, 1e-12);
    EXPECT_EQ(cs.SizeUnit, 1);
    EXPECT_EQ(cs.Author, "Ann Author");
    EXPECT_EQ(cs.EventOnLoad, "OnOpen");
    // Each memo line is stored ending in CR LF, the last included, and shown again without the
    // trailing break.
    EXPECT_EQ(cs.DataStoreFiles, "a.csv\r\nb.csv\r\n");

    // A second dialog filled from the updated sheet proves the round trip: the millimetre text
    // comes back identical, with no drift from the inch conversion.
    TfrmCSSetup again(nullptr);
    FillDocumentSetup(again, cs);
    EXPECT_EQ(again.cmbUnits->currentText(), "MM");
    EXPECT_EQ(again.edWidth->text(), "215.9");
    EXPECT_EQ(again.edHeight->text(), "279.4");
    EXPECT_EQ(again.mDataStoreFiles->toPlainText(), "a.csv\nb.csv");

    // 600 mm is 23.6 inches: reported, page unchanged, but the typed value is kept.
    again.edWidth->setText("600");
    // 600 / 25.4 is about 23.62 inches, over the page limit. PageSizeMessage is shown once and
    // Width stays 8.5.
    ApplyDocumentSetup(again, cs, nullptr);
    ASSERT_EQ(script.Messages.size(), 1u);
    EXPECT_EQ(script.Messages[0].Text.toStdString(), PageSizeMessage);
    EXPECT_NEAR(cs.Width, 8.5, 1e-12);
    // A third dialog still shows 600, so the typed width survives the refused apply even though
    // the page width did not change.
    TfrmCSSetup third(nullptr);
    FillDocumentSetup(third, cs);
    EXPECT_EQ(third.edWidth->text(), "600");
}

// The memo always belongs to LastList and is written back into the sheet before anything that
// changes the shown list: switching lists, New List, and closing.
TEST(ListsDialog, SwitchingNewDeleteAndClosingKeepEdits)
{
    fftest::TModalScript script;
    TCharacterSheet cs;
    cs.SetList("Races", "Elf\r\nDwarf\r\n");
    cs.SetList("Classes", "Fighter\r\n");
    TfrmLists dlg(nullptr);
    dlg.SetSheet(&cs);
    EXPECT_EQ(dlg.cmbListName->currentText(), "Races");
    EXPECT_EQ(dlg.mItems->toPlainText(), "Elf\nDwarf");
    EXPECT_TRUE(dlg.mItems->isEnabled());

    // Edit the first list, switch to the second and back: the edit is kept.
    dlg.mItems->setPlainText("Elf\nDwarf\nHalfling");
    dlg.cmbListName->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
    // pick would.
    emit dlg.cmbListName->activated(1);
    EXPECT_EQ(dlg.mItems->toPlainText(), "Fighter");
    // The Races edit was stored by the switch, each line ending CR LF.
    EXPECT_EQ(cs.GetList("Races"), "Elf\r\nDwarf\r\nHalfling\r\n");
    dlg.mItems->setPlainText("Fighter\nWizard");

    // New List stores the memo first; an existing name (any case) or an empty answer is ignored.
    script.InputAnswers = {QString("races"), QString(""), std::nullopt, QString("Spells")};
    // Answers are used in order. 'races' clashes with Races ignoring case, '' is empty, and
    // nullopt gives no answer, so each of these three clicks leaves two lists with Classes shown.
    // 'Spells' is left for the click after the loop.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(dlg.bNewList, Qt::LeftButton);
        EXPECT_EQ(cs.ListNames.size(), 2u);
        EXPECT_EQ(dlg.cmbListName->currentText(), "Classes");
    }
    // Even the refused New List clicks stored the Classes memo first.
    EXPECT_EQ(cs.GetList("Classes"), "Fighter\r\nWizard\r\n");
    ASSERT_FALSE(script.Inputs.empty());
    EXPECT_EQ(script.Inputs[0].Caption, "New List");
    EXPECT_EQ(script.Inputs[0].Prompt, "Select name of list");
    EXPECT_EQ(script.Inputs[0].Default, "");
    // This click gets 'Spells': the new list is added, shown, made LastList, and starts empty.
    QTest::mouseClick(dlg.bNewList, Qt::LeftButton);
    ASSERT_EQ(cs.ListNames.size(), 3u);
    EXPECT_EQ(dlg.cmbListName->currentText(), "Spells");
    EXPECT_EQ(dlg.LastList, "Spells");
    EXPECT_TRUE(dlg.mItems->toPlainText().isEmpty());
    dlg.mItems->setPlainText("Fireball");

    // Delete asks first; No keeps the list.
    script.Answers = {QMessageBox::No};
    // Answered No: the confirmation names the shown list, and nothing is removed.
    QTest::mouseClick(dlg.bDeleteList, Qt::LeftButton);
    EXPECT_EQ(cs.ListNames.size(), 3u);
    EXPECT_EQ(script.LastMessage(), "Delete list named: Spells");
    EXPECT_EQ(script.Messages.back().Caption, "Delete List");

    // Closing stores the memo of the shown list.
    QTest::mouseClick(dlg.bClose, Qt::LeftButton);
    // bClose accepts the dialog, and accepting stores the memo of the shown list.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(cs.GetList("Spells"), "Fireball\r\n");
}

// Deleting the last list leaves no list shown, so the memo is emptied and disabled, and LastList
// is left empty.
TEST(ListsDialog, DeletingTheOnlyListLeavesAnEmptyDisabledMemo)
{
    fftest::TModalScript script;
    TCharacterSheet cs;
    cs.SetList("Only", "a\r\n");
    TfrmLists dlg(nullptr);
    dlg.SetSheet(&cs);
    script.Answers = {QMessageBox::Yes};
    QTest::mouseClick(dlg.bDeleteList, Qt::LeftButton);
    EXPECT_TRUE(cs.ListNames.empty());
    EXPECT_EQ(dlg.cmbListName->count(), 0);
    EXPECT_TRUE(dlg.mItems->toPlainText().isEmpty());
    EXPECT_FALSE(dlg.mItems->isEnabled());
    // Closing without a shown list must not create a list with an empty name.
    dlg.reject();
    EXPECT_TRUE(cs.ListNames.empty());

    TCharacterSheet empty;
    // Pointing the dialog at a sheet with no lists also leaves nothing shown.
    dlg.SetSheet(&empty);
    EXPECT_FALSE(dlg.mItems->isEnabled());
    EXPECT_TRUE(dlg.LastList.empty());
}

TEST(SmallDialogs, FieldSourceBulkAddAndAbout)
{
    TfrmFieldSource src(nullptr);
    EXPECT_EQ(src.windowTitle(), "Field Source");
    // Every CR and LF is dropped and no space is added: 'max(Str,' + 'Dex)' + ' + 2' gives
    // 'max(Str,Dex) + 2'.
    src.SetSource("max(Str,\r\nDex)\n + 2");
    EXPECT_EQ(src.GetSource(), "max(Str,Dex) + 2");

    TfrmBulkAdd bulk(nullptr);
    EXPECT_EQ(bulk.windowTitle(), "Bulk Add Labels");
    EXPECT_TRUE(bulk.Lines().empty());
    bulk.mLabels->setPlainText("Strength\nDexterity\n\nCharisma");
    // Lines keeps a blank line as an empty entry, so the caller still sees the gap between
    // Dexterity and Charisma.
    EXPECT_EQ(bulk.Lines(), (std::vector<std::string>{"Strength", "Dexterity", "", "Charisma"}));

    TfrmCSAbout about(nullptr);
    about.AppName = "KELD Folioforge";
    about.AppVersion = "2.01b";
    // Refresh copies AppName and AppVersion into the title and labels; the version label gets a
    // 'version ' prefix.
    about.Refresh();
    EXPECT_EQ(about.windowTitle(), "About KELD Folioforge");
    EXPECT_EQ(about.lAppName->text(), "KELD Folioforge");
    EXPECT_EQ(about.lVersion->text(), "version 2.01b");
    EXPECT_TRUE(about.bOk->isDefault());
}
