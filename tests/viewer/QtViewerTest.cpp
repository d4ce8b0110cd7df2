// The viewer driven as a player drives it: the example sheet opened as a new character, values
// typed into fields with the computed fields following, a refused number, check boxes, fixed and
// open lists, an image, undo, the Tab order, saving and reopening, damaged files, closing; the
// sheet's scripts in the viewer's script worker, which a crashing script takes nothing from.
#include "ViewerFixture.h"
#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "model/ClassCSField.h"
#include "scripting/host/ScriptRunner.h"
#include "scripting/worker/QtScriptWorker.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "viewer/FieldEditor.h"
#include "viewer/PageView.h"
#include "viewer/ViewerApplication.h"
#include "viewer/ViewerMain.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/print/PrintSheetForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace ff {
namespace {

using test::ViewerTest;

TEST_F(ViewerTest, TypedValueUpdatesComputedFields)
{
    EXPECT_EQ(Text("StrMod"), "2");
    EXPECT_FALSE(W->Document().Modified());
    Type("Str", "18");
    EXPECT_EQ(View().Editor(), nullptr);
    EXPECT_EQ(Text("Str"), "18");
    EXPECT_EQ(Text("StrMod"), "4");
    EXPECT_TRUE(W->Document().Modified());
    EXPECT_TRUE(W->isWindowModified());

    // Computed fields further down the chain follow too.
    Type("Dex", "8");
    EXPECT_EQ(Text("DexMod"), "-1");
    EXPECT_EQ(Text("AC"), "9");
    EXPECT_EQ(Text("Initiative"), "-1");
}

// The button shows its pressed state while the mouse is down and runs its script (a d20 from
// the Dice unit) on release; the same seed gives the same roll.
TEST_F(ViewerTest, DiceButtonRollsWithAFixedSeed)
{
    TCSObject* roll = Field("RollInit");
    ASSERT_TRUE(roll);
    const QPoint at = View().FieldRect(*roll).center();
    const int nInit = std::stoi(Text("Initiative"));
    RandSeed = 12345;
    QTest::mousePress(&View(), Qt::LeftButton, {}, at);
    EXPECT_EQ(roll->FButtonState, CS_BUTTONSTATE_HOVERDOWN);
    EXPECT_EQ(Text("InitRoll"), "");
    QTest::mouseRelease(&View(), Qt::LeftButton, {}, at);
    EXPECT_NE(roll->FButtonState, CS_BUTTONSTATE_HOVERDOWN);
    const std::string first = Text("InitRoll");
    ASSERT_FALSE(first.empty());
    EXPECT_GE(std::stoi(first) - nInit, 1);
    EXPECT_LE(std::stoi(first) - nInit, 20);
    EXPECT_TRUE(Log.Contains("Initiative roll: " + first));

    RandSeed = 12345;
    QTest::mouseClick(&View(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Text("InitRoll"), first);
    // Released away from the button: no roll.
    Log.Lines.clear();
    QTest::mousePress(&View(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(&View(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(Log.Contains("Initiative roll: " + first));
}

// A script source follows what is typed and ticked on the page.
TEST_F(ViewerTest, ScriptSourcesFollowTheFields)
{
    const std::string before = Text("PassivePerception");
    Type("Wis", "16"); // modifier 3
    Click("WisSave");  // adds the proficiency bonus, 2 at level 1
    EXPECT_EQ(Text("PassivePerception"), "15") << "was " << before;
    Type("Level", "5"); // proficiency 3
    EXPECT_EQ(Text("ProfBonus"), "3");
    EXPECT_EQ(Text("PassivePerception"), "16");
}

// A numeric field takes what the computation counts as a number: whole numbers. A decimal was
// taken once and then computed as 0.
TEST_F(ViewerTest, NumericFieldTakesWholeNumbersOnly)
{
    for (const char* sTyped : {"abc", "13.5", "1e3"}) {
        SCOPED_TRACE(sTyped);
        Click("Level");
        TFieldEditor* ed = View().Editor();
        ASSERT_TRUE(ed && ed->Line());
        ed->Line()->selectAll();
        QTest::keyClicks(ed->Line(), sTyped);
        QTest::keyClick(ed->Line(), Qt::Key_Return);
        // Refused: the editor stays with the typed text, the value is unchanged, the reason
        // shown in the status bar.
        ASSERT_EQ(View().Editor(), ed);
        EXPECT_EQ(ed->Line()->text(), sTyped);
        EXPECT_EQ(Text("Level"), "1");
        EXPECT_EQ(View().LastRefusal(), "Level accepts whole numbers only");
        EXPECT_EQ(W->StatusLabel()->text(), "Level accepts whole numbers only");
        View().CancelEdit();
    }
    Click("Level");
    TFieldEditor* ed = View().Editor();
    ASSERT_TRUE(ed && ed->Line());
    QTest::keyClicks(ed->Line(), "abc");
    // Saving cannot drop the typed text silently either.
    EXPECT_FALSE(W->SaveAs(Tmp.path().toStdString() + "/x.chr"));
    EXPECT_FALSE(QFile::exists(Tmp.path() + "/x.chr"));

    ed->Line()->setText(" 3 ");
    QTest::keyClick(ed->Line(), Qt::Key_Return);
    EXPECT_EQ(View().Editor(), nullptr);
    EXPECT_EQ(Text("Level"), "3"); // as the computation reads it
    EXPECT_EQ(Text("MaxHP"), "25"); // 10 + 1 + 2 * (6 + 1)
}

TEST_F(ViewerTest, CheckBoxesToggleWithClickAndSpace)
{
    ASSERT_EQ(Text("StrSave"), "");
    Click("StrSave");
    EXPECT_EQ(Text("StrSave"), "1");
    EXPECT_EQ(View().FocusedField(), Field("StrSave"));
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_EQ(Text("StrSave"), "");
    EXPECT_TRUE(W->Document().Modified());
}

TEST_F(ViewerTest, FixedAndOpenLists)
{
    Click("Class");
    TFieldEditor* ed = View().Editor();
    ASSERT_TRUE(ed && ed->List());
    QComboBox* list = ed->List();
    EXPECT_FALSE(list->isEditable()); // "Fixed": choose only
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // The empty entry first: a fixed list can be cleared again.
    EXPECT_EQ(items,
              QStringList({"", "Bard", "Cleric", "Fighter", "Ranger", "Rogue", "Wizard"}));
    EXPECT_EQ(list->currentText(), "Fighter");
    list->setCurrentIndex(6);
    emit list->activated(6);
    EXPECT_EQ(View().Editor(), nullptr);
    EXPECT_EQ(Text("Class"), "Wizard");

    Click("Alignment");
    ed = View().Editor();
    ASSERT_TRUE(ed && ed->List());
    EXPECT_TRUE(ed->List()->isEditable()); // "Open": choose or type
    ed->List()->setEditText("Lawful Evil");
    QTest::keyClick(ed->List()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(View().Editor(), nullptr);
    EXPECT_EQ(Text("Alignment"), "Lawful Evil");

    // A list on the second page comes from the data store's keys.
    Click("Weapon4");
    ed = View().Editor();
    ASSERT_TRUE(ed && ed->List());
    EXPECT_GE(ed->List()->findText("Longsword"), 0);
    ed->List()->setCurrentIndex(ed->List()->findText("Longsword"));
    emit ed->List()->activated(ed->List()->currentIndex());
    EXPECT_EQ(Text("Weapon4"), "Longsword");
    EXPECT_EQ(Text("Weapon4Dmg"), Text("Weapon1Dmg"));
}

TEST_F(ViewerTest, ImageSelectStoresTheChosenImage)
{
    ImageToChoose = QString::fromStdString(WritePng("face.png", Qt::red));
    Click("Portrait");
    TCSObject* o = Field("Portrait");
    ASSERT_TRUE(o->Image);
    std::ifstream in(ImageToChoose.toStdString(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(o->Image->Bytes(), bytes);
    EXPECT_TRUE(Messages.empty());

    // A file that is no image is refused with a reason; the image stays.
    ImageToChoose = Tmp.path() + "/notes.txt";
    std::ofstream(ImageToChoose.toStdString()) << "hello";
    Click("Portrait");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].contains("notes.txt")) << Messages[0].toStdString();
    EXPECT_EQ(o->Image->Bytes(), bytes);

    // Cancelling the choice changes nothing.
    ImageToChoose.clear();
    Click("Portrait");
    EXPECT_EQ(o->Image->Bytes(), bytes);
}

TEST_F(ViewerTest, UndoPutsBackValuesAndComputedFields)
{
    Type("Str", "18");
    Click("StrSave");
    W->Undo();
    EXPECT_EQ(Text("StrSave"), "");
    W->Undo();
    EXPECT_EQ(Text("Str"), "15");
    EXPECT_EQ(Text("StrMod"), "2");
}

TEST_F(ViewerTest, SaveAndReopenKeepsEveryValue)
{
    Type("CharName", "Aria");
    Type("Str", "17");
    Click("StrSave");
    Click("Class");
    View().Editor()->List()->setCurrentIndex(1);
    emit View().Editor()->List()->activated(1);
    ImageToChoose = QString::fromStdString(WritePng("face.png", Qt::blue));
    Click("Portrait");
    Click("Notes");
    ASSERT_TRUE(View().Editor() && View().Editor()->Memo());
    View().Editor()->Memo()->setPlainText("Line one\nLine two");
    QTest::keyClick(View().Editor()->Memo(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(View().Editor(), nullptr);
    W->Document().Sheet().Pages[1]->Print = false;

    const std::string sFile = Tmp.path().toStdString() + "/aria.chr";
    ASSERT_TRUE(W->SaveAs(sFile)) << W->LastError().toStdString();
    EXPECT_FALSE(W->Document().Modified());
    EXPECT_EQ(W->Document().DataFile(), sFile);

    auto again = OpenWindow(sFile);
    TCharacterSheet& a = W->Document().Sheet();
    TCharacterSheet& b = again->Document().Sheet();
    EXPECT_EQ(b.DataFile, sFile);
    EXPECT_FALSE(b.Pages[1]->Print);
    std::vector<TCSObject*> va = a.AllObjects(), vb = b.AllObjects();
    ASSERT_EQ(va.size(), vb.size());
    for (size_t i = 0; i < va.size(); ++i) {
        EXPECT_EQ(va[i]->FFieldName, vb[i]->FFieldName);
        EXPECT_EQ(va[i]->FText, vb[i]->FText) << va[i]->FFieldName;
        EXPECT_EQ(va[i]->Image != nullptr, vb[i]->Image != nullptr) << va[i]->FFieldName;
        if (va[i]->Image && vb[i]->Image) {
            EXPECT_EQ(va[i]->Image->Bytes(), vb[i]->Image->Bytes());
        }
    }
    EXPECT_EQ(Text("CharName", again.get()), "Aria");
    EXPECT_EQ(Text("Notes", again.get()), "Line one\r\nLine two");
    EXPECT_EQ(Text("Class", again.get()), "Bard");
    // Both the sheet it started from and the saved character are recent files now, the
    // newest first.
    std::ifstream recent(Env.MRUIniFile);
    std::string sRecent((std::istreambuf_iterator<char>(recent)), {});
    EXPECT_NE(sRecent.find("MRU1=" + sFile), std::string::npos) << sRecent;
    EXPECT_NE(sRecent.find("MRU2=" + SheetFile), std::string::npos) << sRecent;
    // Reopening the sheet moves it up again.
    ASSERT_TRUE(again->OpenFile(SheetFile));
    std::ifstream recent2(Env.MRUIniFile);
    sRecent.assign((std::istreambuf_iterator<char>(recent2)), {});
    EXPECT_NE(sRecent.find("MRU1=" + SheetFile), std::string::npos) << sRecent;
}

// A field script that brings the script worker down on one typed value: the value, and every
// value typed before it, stay; the character is still modified, says what stopped, and saves.
TEST_F(ViewerTest, AScriptThatCrashesTheWorkerLosesNothingTyped)
{
    TCharacterSheet sh;
    double y = 0.5;
    auto add = [&](const std::string& sName, const std::string& sSource) {
        auto o = std::make_unique<TCSEdit>();
        o->FFieldName = sName;
        o->SetFieldSource(sSource);
        o->Points.clear();
        o->AddPoint(0.5, y);
        o->AddPoint(0.5, y + 0.3);
        o->AddPoint(3.0, y + 0.3);
        o->AddPoint(3.0, y);
        y += 0.5;
        sh.Pages[0]->Objects.push_back(std::move(o));
    };
    add("Name", "");
    add("Trigger", "");
    add("Crash", "js:Trigger.Text == 'boom' ? String((function(){ var a = []; for (var i = 0; "
                 "i < 30000; i++) a = [a]; return a; })()) : 'fine'");
    add("Echo", "js:Name.Text + '!'");
    const std::string sSheet = Tmp.path().toStdString() + "/Sheets/crash.csd";
    ASSERT_TRUE(sh.SaveToFile(sSheet));
    W = OpenWindow(sSheet);
    EXPECT_EQ(Text("Crash"), "fine");
    const long long nWorker = ScriptWorkerProcessId(W->Document().Sheet());
    EXPECT_GT(nWorker, 0);

    Type("Name", "Bren");
    EXPECT_EQ(Text("Echo"), "Bren!");
    Type("Trigger", "boom");
    EXPECT_EQ(Text("Trigger"), "boom");
    EXPECT_EQ(Text("Name"), "Bren");
    EXPECT_TRUE(W->Document().Modified());
    EXPECT_TRUE(Log.Contains("   Error: the script worker stopped unexpectedly"));
    EXPECT_TRUE(Log.Contains("   Field: Crash"));
    QStringList shown;
    for (QLabel* l : W->statusBar()->findChildren<QLabel*>())
        shown << l->text();
    EXPECT_TRUE(shown.contains("Field Crash stopped: the script worker stopped unexpectedly"))
        << shown.join("|").toStdString();
    // The next change runs in a fresh worker; the crashing field is passed by.
    Type("Name", "Cato");
    EXPECT_EQ(Text("Echo"), "Cato!");
    EXPECT_NE(ScriptWorkerProcessId(W->Document().Sheet()), nWorker);

    const std::string sFile = Tmp.path().toStdString() + "/cato.chr";
    ASSERT_TRUE(W->SaveAs(sFile)) << W->LastError().toStdString();
    auto again = OpenWindow(sFile);
    EXPECT_EQ(Text("Name", again.get()), "Cato");
    EXPECT_EQ(Text("Trigger", again.get()), "boom");
}

TEST_F(ViewerTest, TabMovesInReadingOrderAcrossPages)
{
    std::vector<std::string> names;
    for (TCSObject* o : W->Document().TabOrder())
        names.push_back(o->FFieldName);
    ASSERT_GE(names.size(), 9u);
    const std::vector<std::string> head(names.begin(), names.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{"Portrait", "CharName", "Class", "Alignment",
                                              "Level", "Str", "StrSave", "Dex", "DexSave"}));
    // Computed and read-only fields are not in the order.
    for (const char* s : {"StrMod", "AC", "InitRoll"})
        EXPECT_EQ(std::count(names.begin(), names.end(), s), 0) << s;

    Click("CharName");
    ASSERT_TRUE(View().Editor() && View().Editor()->Line());
    QTest::keyClicks(View().Editor()->Line(), "Kim");
    QTest::keyClick(View().Editor()->Line(), Qt::Key_Tab);
    EXPECT_EQ(Text("CharName"), "Kim"); // Tab keeps what was typed
    ASSERT_TRUE(View().Editor());
    EXPECT_EQ(&View().Editor()->Object(), Field("Class"));
    QTest::keyClick(View().Editor()->Input(), Qt::Key_Tab);
    EXPECT_EQ(&View().Editor()->Object(), Field("Alignment"));
    QTest::keyClick(View().Editor()->Input(), Qt::Key_Backtab);
    EXPECT_EQ(&View().Editor()->Object(), Field("Class"));

    // From the last field of the first page to the first of the second.
    const auto order = W->Document().TabOrder();
    size_t nLastOnFirst = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (W->Document().PageOf(order[i]) == 0) nLastOnFirst = i;
    View().CancelEdit();
    View().Activate(order[nLastOnFirst]);
    if (View().Editor()) View().CancelEdit();
    View().MoveFocus(true);
    EXPECT_EQ(W->Document().Sheet().CurrentPage, 1);
    EXPECT_EQ(W->Tabs().currentIndex(), 1);
    EXPECT_EQ(View().FocusedField(), order[nLastOnFirst + 1]);
}

TEST_F(ViewerTest, DamagedCharacterShowsItsReasonAndLosesNothing)
{
    Type("Str", "17");
    const std::string sBad = Tmp.path().toStdString() + "/bad.chr";
    std::ofstream(sBad, std::ios::binary) << std::string("CHR\x02\0\0\0\x05\0\0\0", 11);
    EXPECT_FALSE(W->OpenFile(sBad));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].contains(QString::fromStdString(sBad)));
    EXPECT_TRUE(Messages[0].contains("damaged"));
    EXPECT_EQ(Text("Str"), "17");
    EXPECT_TRUE(W->Document().Modified());
}

TEST_F(ViewerTest, ClosingWithChangesAsks)
{
    Type("Str", "17");
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(W->close());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "This character has changed.  Save changes?");
    EXPECT_TRUE(W->isVisible());
    Answer = QMessageBox::No;
    EXPECT_TRUE(W->close());
}

TEST_F(ViewerTest, NewCharacterMenuListsInstalledSheetsAndExportMakesAPdf)
{
    EXPECT_EQ(W->InstalledSheets(), std::vector<std::string>{"example-sheet.csd"});
    W->NewCharacterMenu()->aboutToShow();
    ASSERT_EQ(W->NewCharacterMenu()->actions().size(), 1);
    EXPECT_EQ(W->NewCharacterMenu()->actions()[0]->text(), "example-sheet");

    const std::string sPdf = Tmp.path().toStdString() + "/sheet.pdf";
    ASSERT_TRUE(W->ExportPdf(sPdf)) << W->LastError().toStdString();
    std::ifstream in(sPdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// File > Print: the shared print window, here on its PDF entry with the second page unticked;
// the ticks become the character's page print flags.
TEST_F(ViewerTest, PrintsThroughTheSharedPrintWindow)
{
    const QString sPdf = Tmp.path() + "/printed.pdf";
    int nDialogs = 0;
    AnswerPrintWithPdf(
        sPdf,
        [](TfrmPrintSheet& f) {
            EXPECT_EQ(f.clbPageSelection->count(), 2);
            if (f.clbPageSelection->count() == 2)
                f.clbPageSelection->item(1)->setCheckState(Qt::Unchecked);
        },
        &nDialogs);
    const bool bOk = W->Print();
    SetDialogHook(nullptr);
    ASSERT_TRUE(bOk) << W->LastError().toStdString();
    EXPECT_EQ(nDialogs, 2);
    EXPECT_FALSE(W->Document().Sheet().Pages[1]->Print);
    EXPECT_TRUE(W->Document().Modified());
    QProcess info;
    info.start("pdfinfo", {sPdf});
    if (!info.waitForFinished(20000)) GTEST_SKIP() << "pdfinfo is not available";
    const QString sInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(sInfo.contains(QRegularExpression("Pages:\\s+1\\n"))) << sInfo.toStdString();
}

TEST(ViewerArgs, CommandLine)
{
    struct Case
    {
        QStringList Args;
        std::string File;
        bool bTest;
        bool bError;
    };
    const Case cases[] = {
        {{"/t", "a.csd"}, "a.csd", true, false},
        {{"/T", "a b.csd"}, "a b.csd", true, false},
        {{"hero.chr"}, "hero.chr", false, false},
        {{}, "", false, false},
        {{"a.chr", "b.chr"}, "a.chr", false, true},
        {{"--bogus"}, "", false, true},
    };
    for (const Case& c : cases) {
        TViewerArgs a = ParseViewerArgs(c.Args);
        EXPECT_EQ(a.File, c.File) << c.Args.join(' ').toStdString();
        EXPECT_EQ(a.bTest, c.bTest) << c.Args.join(' ').toStdString();
        EXPECT_EQ(!a.Error.empty(), c.bError) << c.Args.join(' ').toStdString();
    }
}

} // namespace
} // namespace ff
