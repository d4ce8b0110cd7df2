// The main window's commands, run through their menu actions and shortcuts on a real window:
// each command's effect, whether it makes an undo step (and so "Modified") and redraws the
// canvas, and that every step undoes and redoes to the same document bytes; the rules that
// enable and check items when a menu opens; the focus rules of the shortcuts; the system
// clipboard; and the dialogs the commands open.
#include "designer/MainWindowFixture.h"
#include "designer/ModalScript.h"
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/AboutDialog.h"
#include "designer/dialogs/BulkAddDialog.h"
#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/dialogs/ListsDialog.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/ColorSwatch.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/PositionToolbar.h"
#include "designer/panels/PropertyToolbars.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/Version.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>


using namespace ff;
using fftest::Bytes;
using fftest::MainWindowTest;

namespace {

// Declared ahead because the function fields of CommandCase take a CommandTableTest&.
class CommandTableTest;

// One command of the designer: a menu action (by its name) or a gesture on a toolbar, the
// canvas or the field tree.
struct CommandCase
{
    // Passed to Action() to find the menu action, and shown by SCOPED_TRACE for gestures.
    const char* Name;     // the action's object name, or what the gesture is
    // When set, it must be among the action's shortcuts, and the shortcut test also sends it as a
    // key sequence.
    const char* Shortcut; // nullptr: none
    // When true, Run also checks that the step undoes and redoes to the same document bytes.
    bool Step;            // makes one undo step
    bool Modified;        // "Modified" afterwards
    // When true, the canvas must match a whole redraw afterwards; when false, nothing may have
    // been redrawn since MarkCanvas.
    bool Redraw;
    // Runs after ResetSheet and before the snapshot. It may change the sheet or queue dialog and
    // message answers in the script.
    std::function<void(CommandTableTest&, TCharacterSheet&, fftest::TModalScript&)> Prepare;
    // A check on the sheet after the command. Run expects it to return true.
    std::function<bool(TCharacterSheet&)> Done;
    // Compared with the undo text only when it is not null.
    const char* StepText = nullptr;                    // Edit > Undo names the step so
    // When set, it replaces both the action trigger and the shortcut. Such cases are skipped by
    // the shortcut test and their checked state is not reset.
    std::function<void(CommandTableTest&)> Gesture = {}; // instead of an action
};

// A friend-free way for the table to reach the fixture's objects.
class CommandTableTest : public MainWindowTest
{
public:
    // The table's lambdas are not members, so these accessors hand them the fixture's protected
    // objects a, b and c.
    TCSObject* A() const { return a; }
    TCSObject* B() const { return b; }
    TCSObject* C() const { return c; }
    void Run(const CommandCase& k, bool bShortcut);
};

// True when each object on the current page is selected exactly if its name is in names. Listed
// names with no object are ignored, and an empty page gives true.
bool Selected(TCharacterSheet& cs, std::initializer_list<const char*> names)
{
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects) {
        bool want = false;
        for (const char* n : names)
            want = want || o->FFieldName == n;
        if (o->FSelected != want) return false;
    }
    return true;
}

// The selected objects of the current page lie with equal gaps between them.
bool EqualGaps(TCharacterSheet& cs, bool bVertical)
{
    // Holds each selected object's extent along the chosen axis as a (start, end) pair.
    std::vector<std::pair<double, double>> spans;
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects) {
        if (!o->FSelected) continue;
        const TRectF r = o->BoundBox();
        spans.push_back(bVertical ? std::pair{r.Top, r.Bottom} : std::pair{r.Left, r.Right});
    }
    // Sorting by start puts the spans in position order. Gap i is start(i) − end(i−1) and is
    // compared with the first gap within 1e-9. Spans 1..2, 3..4 and 4.5..5.5 give gaps of 1 and
    // 0.5, so the result is false.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 2; i < spans.size(); ++i)
        if (std::abs((spans[i].first - spans[i - 1].second) -
                     (spans[1].first - spans[0].second)) > 1e-9)
            return false;
    // With fewer than three spans there is only one gap, and any spacing would look equal, so that
    // case counts as a failure.
    return spans.size() >= 3;
}

// Field names of the current page's objects in list order, which is drawing order from back to
// front.
std::vector<std::string> Order(TCharacterSheet& cs)
{
    std::vector<std::string> v;
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects)
        v.push_back(o->FFieldName);
    return v;
}

// Runs one case from a fresh sheet. It fires the command and checks the result, the undo count,
// "Modified", the status text and the redraw. For a step it then undoes, redoes and undoes again,
// comparing document bytes, page and picture each time.
void CommandTableTest::Run(const CommandCase& k, bool bShortcut)
{
    // Every case starts from the same sheet, so cases do not depend on each other's leftovers.
    // Prepare must come after this.
    ResetSheet();
    TCharacterSheet& cs = w->Sheet();
    fftest::TModalScript script;
    if (k.Prepare) k.Prepare(*this, cs, script);
    // Done before the bytes are taken, so a label sized by drawing is not counted as the command's
    // change.
    w->RefreshDisplay(); // labels take the size of their text when drawn
    const int steps0 = Undo().count();
    // The serialized document before the command. Undo must return to exactly these bytes.
    const std::string before = Bytes(cs);
    const int page0 = cs.CurrentPage;
    // Redrawn() below reports against this mark, so only the command's repaints count.
    MarkCanvas();
    if (k.Gesture) {
        k.Gesture(*this);
    } else if (bShortcut) {
        // The sequence goes to the main window, so only shortcuts that reach it from there act.
        QTest::keySequence(w.get(), QKeySequence(k.Shortcut));
    } else {
        QAction* act = Action(k.Name);
        ASSERT_NE(act, nullptr);
        // Even when run from the menu, the case's shortcut must be attached to the action.
        if (k.Shortcut) {
            EXPECT_TRUE(act->shortcuts().contains(QKeySequence(k.Shortcut)));
        }
        act->trigger();
    }
    EXPECT_TRUE(k.Done(cs));
    // A command that makes no step must leave the undo count as it was.
    EXPECT_EQ(Undo().count(), steps0 + (k.Step ? 1 : 0));
    EXPECT_EQ(cs.Modified, k.Modified);
    EXPECT_EQ(w->StatusPanel(0)->text(), k.Modified ? "Modified" : "");
    // Redrawn as much as the command changed, and the same as drawing the page whole.
    if (k.Redraw)
        EXPECT_EQ(CanvasDifference(), "");
    else
        EXPECT_FALSE(Redrawn());
    // With no step there is nothing to undo, so the checks end here.
    if (!k.Step) return;

    // The step undoes to the same document bytes and redoes to those of the command.
    if (k.StepText) {
        EXPECT_EQ(Undo().undoText(), k.StepText);
    }
    // The Undo menu item's text carries the name of the step on top of the stack.
    EXPECT_EQ(w->UndoAction()->text(), "&Undo " + Undo().undoText());
    const std::string after = Bytes(cs);
    const int page1 = cs.CurrentPage;
    // A step that leaves the bytes unchanged would make the undo and redo checks below
    // meaningless.
    EXPECT_NE(after, before);
    w->UndoAction()->trigger();
    EXPECT_EQ(Bytes(cs), before);
    // Undo also brings back the page shown before, for commands that switch pages.
    EXPECT_EQ(cs.CurrentPage, page0);
    // The fresh sheet is unmodified, so undoing its only step must clear "Modified".
    EXPECT_FALSE(cs.Modified);
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    EXPECT_EQ(CanvasDifference(), "") << "undone";
    w->RedoAction()->trigger();
    EXPECT_EQ(Bytes(cs), after);
    EXPECT_EQ(cs.CurrentPage, page1);
    EXPECT_TRUE(cs.Modified);
    EXPECT_EQ(CanvasDifference(), "") << "redone";
    // Checks that the redone step can still be undone to the original bytes.
    w->UndoAction()->trigger(); // and again, from the redone state
    EXPECT_EQ(Bytes(cs), before);
    EXPECT_EQ(CanvasDifference(), "") << "undone again";
}

// Prepares nothing.
const auto kNone = [](CommandTableTest&, TCharacterSheet&, fftest::TModalScript&) {};

// Built once and run in order. The expected values assume the sheet ResetSheet builds: A and B
// selected, C not, and D on page 2.
const std::vector<CommandCase>& Commands()
{
    using T = CommandTableTest;
    using S = fftest::TModalScript;
    static const std::vector<CommandCase> table = {
        {"actEditUndo", "Ctrl+Z", false, false, true,
         [](T& t, TCharacterSheet&, S&) {
             // Makes a delete step first so that Undo has something to undo. Undo removes a step
             // instead of adding one, so Step is false, and returning to the saved state leaves
             // "Modified" false.
             t.w->Document().Edit("Delete %n", 0,
                                  [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); });
         },
         [](TCharacterSheet& cs) { return Order(cs).size() == 3; }},
        {"actEditRedo", "Ctrl+Shift+Z", false, true, true,
         [](T& t, TCharacterSheet&, S&) {
             // Deletes A and B, then undoes that, so Redo has a step to redo. Redo leaves only C
             // and sets "Modified".
             t.w->Document().Edit("Delete %n", 0,
                                  [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); });
             t.w->Document().UndoStack().undo();
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C"}; }},
        {"actEditCut", "Ctrl+X", true, true, true, kNone,
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C"} && cs.Clipboard.size() == 2; },
         "Cut 2 objects"},
        {"actEditCopy", "Ctrl+C", false, false, false, kNone,
         [](TCharacterSheet& cs) { return Order(cs).size() == 3 && cs.Clipboard.size() == 2; }},
        {"actEditPaste", "Ctrl+V", true, true, true,
         [](T& t, TCharacterSheet& cs, S&) {
             // Puts A and B on the sheet's clipboard. With a paste offset of 1, the copy of A,
             // which stands at (1, 1), lands at (1.125, 1.125) under the name A1.
             cs.CopySelectedToClipboard(false);
             t.w->Document().NextPasteOffset = 1;
         },
         [](TCharacterSheet& cs) {
             // One grid step below and right of the copies.
             return Order(cs).size() == 5 && cs.GetField("A1") &&
                    cs.GetField("A1")->Points[0] == TPointF{1.125, 1.125};
         },
         "Paste 2 objects"},
        {"actEditPasteText", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S&) { QApplication::clipboard()->setText("Hit Points"); },
         [](TCharacterSheet& cs) { return Order(cs).size() == 4; }, "Paste text"},
        {"actEditPasteGraphic", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S&) {
             // A picture on the system clipboard is what Paste Special's picture item pastes.
             QImage img(40, 30, QImage::Format_RGB32);
             img.fill(Qt::darkGreen);
             QApplication::clipboard()->setImage(img);
         },
         [](TCharacterSheet& cs) { return Order(cs).size() == 4; }, "Paste picture"},
        {"actEditDelete", "Del", true, true, true, kNone,
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C"}; },
         "Delete 2 objects"},
        {"actEditSelectAll", "Ctrl+A", false, false, true, kNone,
         [](TCharacterSheet& cs) { return Selected(cs, {"A", "B", "C"}); }},
        {"actEditSelectInverse", "Ctrl+I", false, false, true, kNone,
         [](TCharacterSheet& cs) { return Selected(cs, {"C"}); }},
        {"actEditSelectByName", nullptr, false, false, true,
         [](T&, TCharacterSheet&, S& s) { s.InputAnswers = {QString("C")}; },
         [](TCharacterSheet& cs) { return Selected(cs, {"A", "B", "C"}); }},
        {"actAlignLeft", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Left == 1; },
         "Align left sides"},
        {"actAlignRight", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Right == 4; },
         "Align right sides"},
        {"actAlignTop", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Top == 1; },
         "Align top sides"},
        {"actAlignBottom", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Bottom == 4.5; },
         "Align bottom sides"},
        {"actAlignHorzCentres", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Left == 2 && cs.GetField("B")->BoundBox().Left == 2; },
         "Align horizontal centres"},
        {"actAlignVertCentres", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Top == 2.5 && cs.GetField("B")->BoundBox().Top == 2.5; },
         "Align vertical centres"},
        {"actAlignSameWidth", nullptr, true, true, true,
         [](T& t, TCharacterSheet&, S&) { t.B()->Points[2].X = t.B()->Points[3].X = 5; },
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Right == 4; }, "Same width"},
        {"actAlignSameHeight", nullptr, true, true, true,
         [](T& t, TCharacterSheet&, S&) { t.B()->Points[1].Y = t.B()->Points[2].Y = 5; },
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Bottom == 4.5; }, "Same height"},
        {"actSpaceVert", nullptr, true, true, true,
         [](T&, TCharacterSheet& cs, S&) { cs.SelectAll(true); },
         [](TCharacterSheet& cs) { return EqualGaps(cs, true); }, "Space equally vertical"},
        {"actSpaceHorz", nullptr, true, true, true,
         [](T&, TCharacterSheet& cs, S&) {
             cs.SelectAll(true);
             cs.GetField("C")->Move(2.5, 0); // 4.5..5.5: gaps of 1 and 0.5 before
         },
         [](TCharacterSheet& cs) { return EqualGaps(cs, false); }, "Space equally horizontal"},
        {"actEditMoveForward", "Ctrl+F", true, true, true,
         [](T&, TCharacterSheet& cs, S&) {
             // Only A selected, so moving it forward swaps it with the next object: A, B, C
             // becomes B, A, C.
             cs.SelectAll(false);
             cs.GetField("A")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"B", "A", "C"}; },
         "Move forward"},
        {"actEditMoveBack", "Ctrl+B", true, true, true,
         [](T&, TCharacterSheet& cs, S&) {
             // Only C selected, so moving it back swaps it with B: A, B, C becomes A, C, B.
             cs.SelectAll(false);
             cs.GetField("C")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"A", "C", "B"}; },
         "Move back"},
        {"actEditBringToFront", nullptr, true, true, true,
         [](T&, TCharacterSheet& cs, S&) {
             // Only A selected, so bringing it to the front moves it to the end of the list: B, C,
             // A.
             cs.SelectAll(false);
             cs.GetField("A")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"B", "C", "A"}; },
         "Bring to front"},
        {"actEditSendToBack", nullptr, true, true, true,
         [](T&, TCharacterSheet& cs, S&) {
             // Only C selected, so sending it to the back moves it to the start of the list: C, A,
             // B.
             cs.SelectAll(false);
             cs.GetField("C")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C", "A", "B"}; },
         "Send to back"},
        {"actSheetDocumentSetup", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) {
             // Each handler in Dialogs answers the next dialog the command opens, in order. OK is
             // clicked with the mouse so that the dialog's own OK handling runs, and the dialog's
             // result is returned.
             s.Dialogs.push_back([](QDialog& d) {
                 auto& dlg = static_cast<TfrmCSSetup&>(d);
                 dlg.edWidth->setText("6");
                 dlg.edOnOpen->setText("Start");
                 QTest::mouseClick(dlg.bOk, Qt::LeftButton);
                 return d.result();
             });
         },
         [](TCharacterSheet& cs) { return cs.Width == 6 && cs.EventOnLoad == "Start"; },
         "Document setup"},
        {"actSheetListManager", nullptr, true, true, false,
         [](T&, TCharacterSheet&, S& s) {
             // "Races" answers the name prompt that New List opens. Lists are not drawn on the
             // page, so this case expects no redraw. The two typed lines are stored with CRLF
             // after each, "Elf\r\nDwarf\r\n".
             s.InputAnswers = {QString("Races")};
             s.Dialogs.push_back([](QDialog& d) {
                 auto& dlg = static_cast<TfrmLists&>(d);
                 QTest::mouseClick(dlg.bNewList, Qt::LeftButton);
                 dlg.mItems->setPlainText("Elf\nDwarf");
                 QTest::mouseClick(dlg.bClose, Qt::LeftButton);
                 return d.result();
             });
         },
         [](TCharacterSheet& cs) { return cs.GetList("Races") == "Elf\r\nDwarf\r\n"; }, "Edit lists"},
        {"actSheetNewPage", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.Pages.size() == 3 && cs.CurrentPage == 2; }, "New page"},
        {"actSheetRenamePage", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) { s.InputAnswers = {QString("Front")}; },
         [](TCharacterSheet& cs) { return cs.Pages[0]->Name == "Front"; }, "Rename page"},
        {"actSheetDeletePage", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) { s.Answers = {QMessageBox::Yes}; },
         [](TCharacterSheet& cs) { return cs.Pages.size() == 1 && cs.Pages[0]->Objects[0]->FFieldName == "D"; },
         "Delete page"},
        {"actPageUp", nullptr, true, true, true, [](T& t, TCharacterSheet&, S&) { t.ShowPage(1); },
         [](TCharacterSheet& cs) { return cs.CurrentPage == 0 && cs.Pages[0]->Objects[0]->FFieldName == "D"; },
         "Move page up"},
        {"actPageBack", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.CurrentPage == 1 && cs.Pages[1]->Objects[0]->FFieldName == "A"; },
         "Move page back"},
        {"actSheetAddLabels", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) {
             // Returns Accepted without clicking a button; the command then reads the two lines
             // and adds two labels, for five objects on the page.
             s.Dialogs.push_back([](QDialog& d) {
                 static_cast<TfrmBulkAdd&>(d).mLabels->setPlainText("Str\nDex");
                 return int(QDialog::Accepted);
             });
         },
         [](TCharacterSheet& cs) { return Order(cs).size() == 5; }, "Add 2 objects"},
        {"actSheetShowGrid", nullptr, false, false, true, kNone,
         [](TCharacterSheet& cs) { return !cs.GridVisible; }},
        {"actSheetSnapGrid", nullptr, false, false, false, kNone,
         [](TCharacterSheet& cs) { return !cs.GridSnap; }},
        {"actObjectProperties", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) {
             // SetValues takes text, field name and source in that order, so A becomes the field
             // "Strength" with source "1 + 2".
             s.Dialogs.push_back([](QDialog& d) {
                 static_cast<TfrmEditField&>(d).SetValues("text", "Strength", "1 + 2");
                 return int(QDialog::Accepted);
             });
         },
         [](TCharacterSheet& cs) { return cs.GetField("Strength") && cs.GetField("Strength")->FFieldSource == "1 + 2"; },
         "Edit properties"},
        {"actObjectLocked", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->FLocked && cs.GetField("B")->FLocked && !cs.GetField("C")->FLocked; },
         "Lock 2 objects"},
        {"actObjectInsertImage", nullptr, true, true, true,
         [](T& t, TCharacterSheet&, S& s) { s.OpenFile = t.WritePicture("pic.png", 48, 24, Qt::blue); },
         [](TCharacterSheet& cs) { return Order(cs).size() == 4; }, "Insert image"},
        {"actObjectGrayscale", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->FImageGrayscale && !cs.GetField("C")->FImageGrayscale; },
         "Grayscale image"},
        // Gestures on the toolbars, the canvas, the keyboard and the field tree.
        {"bold button", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->FFontBold && cs.GetField("B")->FFontBold; },
         "Change bold",
         [](T& t) { QTest::mouseClick(t.panels->Toolbars().sbBold, Qt::LeftButton); }},
        {"fill colour", nullptr, true, true, true,
         [](T&, TCharacterSheet&, S& s) { s.ColorAnswer = QColor(10, 20, 30); },
         [](TCharacterSheet& cs) { return cs.GetField("B")->FFillColor == 0x1E140Au; },
         "Change fill colour",
         [](T& t) { QTest::mouseClick(t.panels->Toolbars().shFillColor, Qt::LeftButton); }},
        {"field name box", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("Str") != nullptr; }, "Rename field",
         [](T& t) {
             // Ctrl+A in the focused box selects its text, not the sheet's objects, so the typing
             // replaces the name and Return applies it.
             QLineEdit* e = t.panels->Toolbars().edFieldName;
             e->setFocus();
             QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(e, "Str");
             QTest::keyClick(e, Qt::Key_Return);
         }},
        {"position X", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Left == 2 && cs.GetField("B")->BoundBox().Left == 4; },
         "Move 2 objects",
         [](T& t) {
             // Setting X to 2 moves the selection as a whole: A's left goes from 1 to 2, and B
             // keeps its offset, from 3 to 4.
             QLineEdit* e = t.panels->PositionToolbar().edX;
             e->setFocus();
             QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(e, "2");
             QTest::keyClick(e, Qt::Key_Return);
         }},
        {"drag on the canvas", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Left == 1.5 && cs.GetField("B")->BoundBox().Left == 3.5; },
         "Move 2 objects", [](T& t) { t.Drag(t.Px(1.5, 1.25), t.Px(2, 1.25)); }},
        {"draw a box", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("Box1") != nullptr; }, "Draw box",
         [](T& t) {
             // Switches back to the pointer afterwards so later cases start with the pointer tool.
             // The box is the first drawn, so it is named Box1.
             t.w->DrawingTools()->ToolButton(dtBox)->trigger();
             t.Drag(t.Px(5, 7), t.Px(6, 7.5));
             t.w->DrawingTools()->ToolButton(dtSelect)->trigger();
         }},
        {"arrow keys", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Left == 1.25; }, "Nudge 2 objects",
         [](T& t) {
             // Each press moves A by 0.125 inch, from 1 to 1.25 over two presses. Run still
             // expects one undo step for the pair.
             t.w->PageView()->setFocus();
             QTest::keyClick(t.w->PageView(), Qt::Key_Right);
             QTest::keyClick(t.w->PageView(), Qt::Key_Right);
         }},
        {"dropping tree entries", nullptr, true, true, true, kNone,
         [](TCharacterSheet& cs) { return cs.Pages[1]->Objects.empty() && cs.GetField("D")->BoundBox().Left == 4.5; },
         "Move 1 object",
         [](T& t) {
             // Selects D, the first entry under page 2, and drops it at (480, 288) pixels, which
             // is (5, 3) inches at 96 pixels per inch. D's left edge of 4.5 places its box centred
             // on x = 5.
             TFieldPanel& tree = t.panels->FieldPanel();
             tree.tvFields->expandAll();
             tree.tvFields->clearSelection(); // the tree shows A and B selected
             tree.tvFields->topLevelItem(1)->child(0)->setSelected(true);
             DropFieldEntriesAt(*t.w, tree, QPoint(480, 288)); // (5, 3) inches
         }},
    };
    // A reference to the one static table, so both tests walk the same cases.
    return table;
}

} // namespace

// Runs every case through its menu action or gesture.
TEST_F(CommandTableTest, EveryCommandMakesOneStepThatUndoesAndRedoesToTheSameBytes)
{
    for (const CommandCase& k : Commands()) {
        // Names the case in any failure reported inside Run.
        SCOPED_TRACE(k.Name);
        // Checkable items start from a known state.
        if (!k.Gesture)
            if (QAction* act = Action(k.Name); act && act->isCheckable()) act->setChecked(false);
        Run(k, false);
    }
}

TEST_F(CommandTableTest, EveryShortcutActsOnTheSheet)
{
    for (const CommandCase& k : Commands()) {
        // Only actions with a shortcut are sent as keys; gestures have no action.
        if (!k.Shortcut || k.Gesture) continue;
        SCOPED_TRACE(k.Shortcut);
        Run(k, true);
    }
    // The shortcuts of the table, as the menus carry them.
    const std::pair<const char*, const char*> more[] = {
        {"actSheetTestInViewer", "Ctrl+T"}, {"actHelpContents", "F1"}, {"actEditRedo", "Ctrl+Y"}};
    // Shortcuts outside the table, including the second Redo key, are only checked for being
    // attached to their actions.
    for (auto [name, key] : more)
        EXPECT_TRUE(Action(name)->shortcuts().contains(QKeySequence(key))) << name;
}

TEST_F(MainWindowTest, EveryActionHasItsOwnName)
{
    std::vector<QAction*> all;
    // A std::function, so the lambda can call itself for submenus.
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            all.push_back(a);
            if (a->menu()) walk(a->menu());
        }
    };
    // Menu-bar entries count too, so submenus such as the Align menu need names of their own.
    for (QAction* top : w->menuBar()->actions()) {
        all.push_back(top);
        walk(top->menu());
    }
    walk(w->ObjectPopupMenu());
    walk(w->DebugMenu());
    // Toolbar buttons count, except separators and QWidgetActions, which hold widgets such as
    // drop-down lists.
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) all.push_back(a);
    for (QAction* a : all) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->objectName().isEmpty());
        // If two actions shared a name, the lookup would return the same one for both, and this
        // check would fail for the other.
        EXPECT_EQ(w->FindAction(a->objectName()), a); // found by its name, which is its own
    }
    // A lower bound, so a walk that found almost nothing cannot pass.
    EXPECT_GT(all.size(), 70u);
    // The pop-up's Paste still pastes when the Edit menu's item is renamed.
    Action("actEditPaste")->setText("Insert");
    w->Sheet().CopySelectedToClipboard(false);
    Action("actPopupPaste")->trigger();
    EXPECT_EQ(PageObjects(0).size(), 5u);
}


TEST_F(MainWindowTest, MenusHaveTheirItemsInOrder)
{
    // Separators become "-" so the order of groups is compared as well as the items.
    auto texts = [](const QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions())
            l << (a->isSeparator() ? "-" : a->text());
        return l;
    };
    EXPECT_EQ(texts(w->EditMenu()),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Paste Special",
                           "&Delete", "-", "Select All", "Select Inverse",
                           "Select by Field Name....", "-", "Align", "Space", "-", "Move Forward",
                           "Move Back", "Bring to Front", "Send to Back"}));
    EXPECT_EQ(texts(Action("menuAlign")->menu()),
              (QStringList{"Left Sides", "Right Sides", "Top Sides", "Bottom Sides", "-",
                           "Horizontal Centres", "Vertical Centres", "-", "Same Width",
                           "Same Height"}));
    EXPECT_EQ(texts(w->SheetMenu()),
              (QStringList{"Document Setup...", "List Manager...", "Test in Viewer", "-",
                           "New Page", "Rename Page...", "Delete Page", "Page Order", "-",
                           "Add Multiple Labels...", "-", "Show Grid", "Snap Grid"}));
    EXPECT_EQ(texts(w->ObjectMenu()),
              (QStringList{"Properties", "Locked", "-", "Insert Image...", "Grayscale Image"}));
    EXPECT_EQ(texts(w->HelpMenu()),
              (QStringList{"Contents...", "Check for Updates", "-", "About..."}));
    EXPECT_EQ(texts(w->ObjectPopupMenu()),
              (QStringList{"&Delete", "-", "Cu&t", "&Copy", "&Paste", "-", "Bring To Front",
                           "Send To Back", "-", "Edit Text"}));
    // The debug menu exists and has exactly one DPI item, and the loop below checks that it is not
    // on the menu bar.
    EXPECT_EQ(texts(w->DebugMenu()).filter("DPI").size(), 1);
    for (QAction* top : w->menuBar()->actions())
        EXPECT_NE(top->text(), "Debug");
}

TEST_F(MainWindowTest, MenusEnableAndCheckTheirItemsWhenOpened)
{
    TCharacterSheet& cs = w->Sheet();
    // Sheet: two pages and a page tab active.
    cs.GridVisible = false;
    // The enabling rules run when a menu opens, so each group of checks follows an Open of its
    // menu.
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("actSheetShowGrid")->isChecked());
    EXPECT_TRUE(Action("actSheetSnapGrid")->isChecked());
    EXPECT_TRUE(Action("actSheetDeletePage")->isEnabled());
    EXPECT_TRUE(Action("menuPageOrder")->isEnabled());
    EXPECT_TRUE(Action("actSheetRenamePage")->isEnabled());
    QMenu* order = Action("menuPageOrder")->menu();
    Open(order);
    // On the first page the page cannot move up, only back; on the last page it is the other way
    // round.
    EXPECT_FALSE(Action("actPageUp")->isEnabled());
    EXPECT_TRUE(Action("actPageBack")->isEnabled());
    cs.CurrentPage = 1;
    Open(order);
    EXPECT_TRUE(Action("actPageUp")->isEnabled());
    EXPECT_FALSE(Action("actPageBack")->isEnabled());

    // One page: no Delete Page, no Page Order.
    cs.DeletePage(1);
    cs.CurrentPage = 0;
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("actSheetDeletePage")->isEnabled());
    EXPECT_FALSE(Action("menuPageOrder")->isEnabled());

    // Object: an image selected, locked and grey.
    a->FTypeID = CS_IMAGE;
    a->FImageGrayscale = true;
    a->FLocked = true;
    Open(w->ObjectMenu());
    EXPECT_TRUE(Action("actObjectProperties")->isEnabled());
    EXPECT_TRUE(Action("actObjectGrayscale")->isEnabled());
    EXPECT_TRUE(Action("actObjectGrayscale")->isChecked());
    EXPECT_TRUE(Action("actObjectLocked")->isChecked());
    EXPECT_TRUE(Action("actObjectInsertImage")->isEnabled());
    a->FTypeID = CS_EDIT;
    a->FLocked = false;
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("actObjectGrayscale")->isChecked());
    EXPECT_FALSE(Action("actObjectLocked")->isChecked());
    // With nothing selected, Properties and Grayscale are off, while Locked stays enabled.
    cs.SelectAllGlobal(false);
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("actObjectProperties")->isEnabled());
    EXPECT_FALSE(Action("actObjectGrayscale")->isEnabled());
    EXPECT_TRUE(Action("actObjectLocked")->isEnabled());

    // The "Script" tab: no page commands.
    a->FSelected = true;
    // The Script tab is always the last tab.
    const int script = w->PageTabs()->count() - 1;
    w->PageTabs()->setCurrentIndex(script);
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("actSheetRenamePage")->isEnabled());
    EXPECT_FALSE(Action("actSheetAddLabels")->isEnabled());
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("actObjectInsertImage")->isEnabled());
    EXPECT_FALSE(Action("actObjectProperties")->isEnabled());
    w->PageTabs()->setCurrentIndex(0);

    // Undo and Redo follow the history.
    EXPECT_FALSE(Action("actEditUndo")->isEnabled());
    // A is still selected, so the arrow nudges it and makes a step for Undo.
    QTest::keyClick(w->PageView(), Qt::Key_Right);
    EXPECT_TRUE(Action("actEditUndo")->isEnabled());
    EXPECT_FALSE(Action("actEditRedo")->isEnabled());
    Action("actEditUndo")->trigger();
    EXPECT_TRUE(Action("actEditRedo")->isEnabled());

    // Pop-up: selection and kind.
    QMenu* pop = w->ObjectPopupMenu();
    Open(pop);
    // Objects are selected and the sheet's clipboard is empty here.
    EXPECT_FALSE(Action("actPopupPaste")->isEnabled()); // objects selected, clipboard empty
    EXPECT_TRUE(Action("actPopupEditText")->isEnabled()); // an edit field first
    cs.SelectAllGlobal(false);
    b->FSelected = true;
    // Copies B onto the sheet's clipboard, which makes Paste available further down.
    cs.CopySelectedToClipboard(false);
    Open(pop);
    EXPECT_FALSE(Action("actPopupEditText")->isEnabled()); // a box
    cs.SelectAllGlobal(false);
    Open(pop);
    for (const char* t : {"actPopupDelete", "actPopupCut", "actPopupCopy"})
        EXPECT_FALSE(Action(t)->isEnabled()) << t; // nothing selected
    // Paste follows the clipboard, as Ctrl+V does: a right click on empty canvas (which clears
    // the selection) is where one pastes.
    EXPECT_TRUE(Action("actPopupPaste")->isEnabled());
    cs.ClearClipboard();
    Open(pop);
    EXPECT_FALSE(Action("actPopupPaste")->isEnabled());
}

// The keys with which a box edits its text act on the box, not on the sheet (on purpose unlike
// the menus' other shortcuts): Ctrl+A in the name box once selected every object, and the typing
// that followed overwrote all of them.
TEST_F(MainWindowTest, TextEditingKeysInAFieldBoxEditTheBox)
{
    TPropertyToolbars& bars = panels->Toolbars();
    QLineEdit* name = bars.edFieldName;
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    // The name box shows the first selected object, A.
    ASSERT_EQ(name->text(), "A");
    QTest::keyClicks(name, "bcdef");
    name->setSelection(0, 3);
    // The text is "Abcdef" and "Abc" is selected, so Delete leaves "def".
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(name->text(), "def");
    EXPECT_EQ(PageObjects(0).size(), 3u);

    // The Edit menu's Delete while the box has the focus clears the box's selection only.
    name->setSelection(0, 1);
    // With "d" selected, the menu's Delete removes it, leaving "ef".
    Action("actEditDelete")->trigger();
    EXPECT_EQ(name->text(), "ef");
    EXPECT_EQ(PageObjects(0).size(), 3u);

    // Ctrl+A, Ctrl+X, Ctrl+V and Ctrl+Z edit the box's text.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(name->selectedText(), "ef");
    // C is still unselected, so Ctrl+A did not reach the sheet's Select All.
    EXPECT_FALSE(c->FSelected);
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(PageObjects(0).size(), 3u);
    // The cut text goes to the system clipboard; the sheet's object clipboard stays empty.
    EXPECT_TRUE(w->Sheet().Clipboard.empty());
    // Pasting "ef" twice at the cursor gives "efef".
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "efef");
    // The box's own undo takes back the last paste. The sheet's history has no step.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "ef");
    EXPECT_EQ(Undo().count(), 0);
    // Other menu shortcuts still act on the sheet.
    QTest::keyClick(name, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(c->FSelected);
}

TEST_F(MainWindowTest, DelInTheScriptEditorStaysThere)
{
    ShowPage(0);
    // Shows the Script tab, the last one.
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    TScriptEditor* ed = w->ScriptEditor();
    ed->setText("abcdef");
    ed->setFocus();
    ASSERT_TRUE(ed->hasFocus());
    // With the cursor at the start, Delete removes the "a".
    ed->setCursorPosition(0, 0);
    QTest::keyClick(ed, Qt::Key_Delete);
    EXPECT_EQ(ed->text(), "bcdef");
    EXPECT_EQ(PageObjects(0).size(), 3u);
    // Delete from the menu sends the key to the editor.
    Action("actEditDelete")->trigger();
    EXPECT_EQ(ed->text(), "cdef");
    EXPECT_EQ(PageObjects(0).size(), 3u);
}

TEST_F(MainWindowTest, PasteClipboardTextAndGraphic)
{
    QClipboard* clip = QApplication::clipboard();
    // Opened once before and once after text is put on the clipboard, so the enabling below comes
    // from the current clipboard.
    Open(Action("menuPasteSpecial")->menu());
    clip->setText("Hit Points");
    Open(Action("menuPasteSpecial")->menu());
    EXPECT_TRUE(Action("actEditPasteText")->isEnabled());
    EXPECT_FALSE(Action("actEditPasteGraphic")->isEnabled());
    // The pasted label takes its size from the font size toolbar.
    panels->Toolbars().cmbFontSize->setCurrentIndex(panels->Toolbars().cmbFontSize->findText("20 pt"));
    Action("actEditPasteText")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 4u);
    TCSObject* label = PageObjects(0).back();
    EXPECT_EQ(label->FTypeID, CS_LABEL);
    EXPECT_EQ(label->FText, "Hit Points");
    EXPECT_EQ(label->FFontSize, 20);
    // A pasted text label gets no field name.
    EXPECT_TRUE(label->FFieldName.empty());
    EXPECT_EQ(label->Points[0].X, 0);
    EXPECT_GT(label->Points[2].X, 1.0); // about 1.4 inches of 20 pt text
    EXPECT_LT(label->Points[2].X, 2.5);
    EXPECT_GT(label->Points[2].Y, 0.2);
    EXPECT_EQ(Undo().count(), 1);

    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    clip->setImage(img);
    Open(Action("menuPasteSpecial")->menu());
    EXPECT_TRUE(Action("actEditPasteGraphic")->isEnabled());
    Action("actEditPasteGraphic")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 5u);
    TCSObject* pic = PageObjects(0).back();
    EXPECT_EQ(pic->FTypeID, CS_IMAGE);
    ASSERT_TRUE(pic->Image);
    // The stored bytes hold a PNG: the PNG signature has "PNG" right after its first byte.
    EXPECT_EQ(pic->Image->Bytes().substr(1, 3), "PNG");
    // At 96 pixels per inch the 40 × 30 picture measures 40/96 by 30/96 inches.
    EXPECT_DOUBLE_EQ(pic->Points[2].X, 40.0 / 96);
    EXPECT_DOUBLE_EQ(pic->Points[2].Y, 30.0 / 96);
}

TEST_F(MainWindowTest, DialogCommands)
{
    fftest::TModalScript script;
    TCharacterSheet& cs = w->Sheet();

    // Document Setup: Cancel records nothing; OK applies in millimetres.
    script.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    Action("actSheetDocumentSetup")->trigger();
    EXPECT_EQ(Undo().count(), 0);
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmCSSetup&>(d);
        // Index 1 sets millimetres. 215.9 mm is 8.5 inches, which is 816 pixels at 96 per inch.
        dlg.cmbUnits->setCurrentIndex(1);
        dlg.edWidth->setText("215.9");
        dlg.edHeight->setText("279.4");
        dlg.edGridSize->setText("5");
        dlg.edMarginSize->setText("10");
        QTest::mouseClick(dlg.bOk, Qt::LeftButton);
        return d.result();
    });
    Action("actSheetDocumentSetup")->trigger();
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_EQ(cs.SizeUnit, 1);
    EXPECT_NEAR(cs.Width, 8.5, 1e-9);
    EXPECT_EQ(w->Renderer().Bitmap().Width, 816);
    // Two triggers, but only one setup dialog among the window's children.
    EXPECT_EQ(w->findChildren<TfrmCSSetup*>().size(), 1); // created once and kept

    // List Manager is one step, and the list drop-down follows.
    script.InputAnswers = {QString("Races")};
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmLists&>(d);
        QTest::mouseClick(dlg.bNewList, Qt::LeftButton);
        dlg.mItems->setPlainText("Elf\nDwarf");
        QTest::mouseClick(dlg.bClose, Qt::LeftButton);
        return d.result();
    });
    Action("actSheetListManager")->trigger();
    EXPECT_EQ(Undo().count(), 2);
    EXPECT_EQ(cs.GetList("Races"), "Elf\r\nDwarf\r\n");
    // The list drop-down now holds the new list, "Races".
    EXPECT_EQ(panels->Toolbars().cmbLists->count(), 1);

    // Add Multiple Labels with the toolbar's font.
    panels->Toolbars().cmbFontSize->setCurrentIndex(panels->Toolbars().cmbFontSize->findText("14 pt"));
    script.Dialogs.push_back([](QDialog& d) {
        static_cast<TfrmBulkAdd&>(d).mLabels->setPlainText("Str\nDex");
        return int(QDialog::Accepted);
    });
    Action("actSheetAddLabels")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 5u);
    EXPECT_EQ(PageObjects(0).back()->FText, "Dex");
    EXPECT_EQ(PageObjects(0).back()->FFontSize, 14);

    // Rename Page: cancelling keeps the name and makes no step.
    const int undo = Undo().count();
    // The first answer, nullopt, cancels the prompt; "Front" answers the prompt of the second
    // trigger.
    script.InputAnswers = {std::nullopt, QString("Front")};
    Action("actSheetRenamePage")->trigger();
    EXPECT_EQ(cs.Pages[0]->Name, "");
    EXPECT_EQ(Undo().count(), undo);
    Action("actSheetRenamePage")->trigger();
    EXPECT_EQ(cs.Pages[0]->Name, "Front");
    EXPECT_EQ(w->PageTabs()->tabText(0), "Front");
    EXPECT_EQ(panels->FieldPanel().tvFields->topLevelItem(0)->text(0), "Front");
    // The prompt offered the name from the page's tab, since the page had no name of its own.
    EXPECT_EQ(script.Inputs.back().Default, "Page 1"); // the name its tab showed

    // Delete Page asks; No keeps it.
    script.Answers = {QMessageBox::No, QMessageBox::Yes};
    Action("actSheetDeletePage")->trigger();
    EXPECT_EQ(cs.Pages.size(), 2u);
    EXPECT_EQ(script.LastMessage(), "Delete the current page?");
    Action("actSheetDeletePage")->trigger();
    EXPECT_EQ(cs.Pages.size(), 1u);
    // The one page left plus the Script tab.
    EXPECT_EQ(w->PageTabs()->count(), 2);

    // Select by Field Name adds to the selection and syncs the tree.
    cs.SelectAllGlobal(false);
    script.InputAnswers = {QString("D")};
    Action("actEditSelectByName")->trigger();
    EXPECT_TRUE(cs.GetField("D")->FSelected);
    // Select by Field Name asks for the name through an input prompt with this caption and label.
    EXPECT_EQ(script.Inputs.back().Caption, "Select field by name");
    EXPECT_EQ(script.Inputs.back().Prompt, "Field Name");
    EXPECT_EQ(panels->FieldPanel().tvFields->selectedItems().size(), 1);

    // About.
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmCSAbout&>(d);
        EXPECT_EQ(dlg.windowTitle(), "About KELD Folioforge");
        EXPECT_EQ(dlg.lVersion->text(), "version 2.01b");
        // The build's commit, as --version prints it.
        EXPECT_EQ(dlg.lNotice->text().contains(QString("commit ") + BuildCommit() + "."),
                  *BuildCommit() != 0);
        return int(QDialog::Accepted);
    });
    const int shown = script.DialogsShown;
    Action("actHelpAbout")->trigger();
    // The About dialog was shown exactly once.
    EXPECT_EQ(script.DialogsShown, shown + 1);
}

TEST_F(MainWindowTest, PropertiesEditsTheFirstSelectedObject)
{
    fftest::TModalScript script;
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmEditField&>(d);
        // The dialog opens on A, the first selected object.
        EXPECT_EQ(dlg.FieldName(), "A");
        dlg.SetValues("text", "Strength", "1 + 2");
        return int(QDialog::Accepted);
    });
    Action("actObjectProperties")->trigger();
    EXPECT_EQ(a->FFieldName, "Strength");
    EXPECT_EQ(a->FText, "text");
    EXPECT_EQ(a->FFieldSource, "1 + 2");
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_EQ(panels->FieldPanel().tvFields->topLevelItem(0)->child(0)->text(0), "Strength");
    // The pop-up's Edit Text opens the same dialog. Rejected, it adds no step, and two dialogs
    // have been shown in all.
    script.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    Action("actPopupEditText")->trigger();
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_EQ(script.DialogsShown, 2);
}

TEST_F(MainWindowTest, InsertImageRefusesFilesThatDoNotDecode)
{
    fftest::TModalScript script;
    const QString bad = dir.filePath("broken.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a .png name but cannot be decoded, so the command shows a message and adds
    // nothing.
    f.write("not an image at all");
    f.close();
    script.OpenFile = bad;
    Action("actObjectInsertImage")->trigger();
    EXPECT_EQ(PageObjects(0).size(), 3u);
    EXPECT_EQ(Undo().count(), 0);
    EXPECT_EQ(script.LastMessage(), "The file is not an image that can be read: broken.png");
    // The filter offered by the file dialog.
    EXPECT_EQ(script.OpenFilters.back(), "Images (*.jpg *.bmp *.gif *.png)");

    script.OpenFile = WritePicture("good.png", 48, 24, Qt::blue);
    Action("actObjectInsertImage")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 4u);
    // 48 pixels wide at 96 per inch gives 0.5 inch.
    EXPECT_DOUBLE_EQ(PageObjects(0).back()->Points[2].X, 0.5);
    EXPECT_EQ(Undo().count(), 1);
}

TEST_F(MainWindowTest, TestInViewerStartsTheViewerBesideTheProgram)
{
    fftest::TModalScript script;
    std::vector<std::pair<QString, QStringList>> started;
    // The hook records each program start instead of running it, and returns success. The previous
    // hook is kept for the end of the test.
    auto old = SetStartProgramHook([&](const QString& p, const QStringList& args) {
        started.emplace_back(p, args);
        return true;
    });
    // Untitled: the save dialog comes first; cancelling starts nothing.
    w->FileDialogHook = [](bool, const QString&) { return QString(); };
    Action("actSheetTestInViewer")->trigger();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(script.Messages.empty());

    const QString sheet = dir.filePath("exe/Sheets/hero.csd");
    w->FileDialogHook = [&](bool, const QString&) { return sheet; };
    // The sheet is saved first. With no viewer program in exe/, nothing starts and a message says
    // so.
    Action("actSheetTestInViewer")->trigger(); // no viewer beside the program yet
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(QFileInfo::exists(sheet));
    EXPECT_TRUE(script.LastMessage().startsWith("The viewer program was not found: "));

    const QString viewer = dir.filePath("exe/Quillbox2");
    QFile v(viewer);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("#!/bin/sh\nexit 0\n");
    v.close();
    // The file is made executable so it counts as the viewer.
    v.setPermissions(v.permissions() | QFileDevice::ExeOwner);
    Action("actSheetTestInViewer")->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, viewer);
    // The viewer gets "/t" followed by the saved sheet's path.
    EXPECT_EQ(started[0].second, (QStringList{"/t", sheet}));

    // A hook that returns false stands for a start that failed, which is reported to the user.
    SetStartProgramHook([](const QString&, const QStringList&) { return false; });
    Action("actSheetTestInViewer")->trigger();
    EXPECT_TRUE(script.LastMessage().startsWith("The viewer program could not be started: "));
    // Puts back the earlier hook so other tests do not see this one.
    SetStartProgramHook(old);
}

TEST_F(MainWindowTest, HelpContentsOpensTheGuideAndDpiReportsTheScreen)
{
    fftest::TModalScript script;
    std::vector<QUrl> opened;
    auto old = SetOpenUrlHook([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    // With no guide in either place, a message is shown and no URL is opened.
    Action("actHelpContents")->trigger();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(script.LastMessage().startsWith("The user guide was not found"));
    // Installed: the guide lies in <prefix>/share/folioforge/ for the program in <prefix>/bin/.
    QDir().mkpath(dir.filePath("share/folioforge"));
    QFile installed(dir.filePath(QString("share/folioforge/") + UserGuideFileName));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    Action("actHelpContents")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), installed.fileName());
    // One beside the program (a build folder) comes first.
    QFile guide(dir.filePath(QString("exe/") + UserGuideFileName));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    Action("actHelpContents")->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toLocalFile(), guide.fileName());
    // A .chm file beside the program is chosen over the guide file there.
    QFile chm(dir.filePath("exe/Folioforge2.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    Action("actHelpContents")->trigger();
    EXPECT_EQ(opened.back().toLocalFile(), chm.fileName());
    // Puts back the earlier URL hook.
    SetOpenUrlHook(old);

    // The update checker takes over the Help menu's item (no second one).
    EXPECT_TRUE(Action("actHelpCheckForUpdates")->isEnabled());
    // The update item is the second in the Help menu, as the menu-order test expects.
    EXPECT_EQ(w->HelpMenu()->actions().indexOf(Action("actHelpCheckForUpdates")), 1);
    // The DPI item reports two whole numbers separated by a space.
    Action("actDebugDpi")->trigger();
    EXPECT_TRUE(QRegularExpression("^\\d+ \\d+$").match(script.LastMessage()).hasMatch())
        << script.LastMessage().toStdString();
}

TEST_F(MainWindowTest, DroppingTreeEntriesFromAnotherPage)
{
    TCharacterSheet& cs = w->Sheet();
    TFieldPanel& tree = panels->FieldPanel();
    tree.tvFields->expandAll();
    tree.tvFields->clearSelection(); // the tree shows the selection: A and B
    tree.tvFields->topLevelItem(1)->child(0)->setSelected(true); // D on page 2
    // Page entries in the tree are not objects, so only D is moved.
    tree.tvFields->topLevelItem(0)->setSelected(true);           // a page entry: skipped
    ASSERT_EQ(cs.CurrentPage, 0);
    DropFieldEntriesAt(*w, panels->FieldPanel(), QPoint(480, 288)); // (5, 3) inches
    ASSERT_EQ(PageObjects(0).size(), 4u);
    EXPECT_TRUE(cs.Pages[1]->Objects.empty());
    // D's box is centred on the drop point, (5, 3) inches.
    const TRectF r = d->BoundBox();
    EXPECT_DOUBLE_EQ((r.Left + r.Right) / 2, 5);
    EXPECT_DOUBLE_EQ((r.Top + r.Bottom) / 2, 3);
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_TRUE(cs.Modified);
    // The tree moves D under page 1, which now has 4 entries, and page 2 is left empty.
    EXPECT_EQ(tree.tvFields->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(tree.tvFields->topLevelItem(1)->childCount(), 0);
    // Undo brings it back to page 2.
    Action("actEditUndo")->trigger();
    // A single undo puts D back on page 2.
    EXPECT_EQ(cs.Pages[1]->Objects.size(), 1u);
}

TEST_F(MainWindowTest, TreeAndCanvasSelectionStayInStep)
{
    // Selecting in the tree shows the object's properties; Select All shows in the tree.
    TFieldPanel& tree = panels->FieldPanel();
    tree.tvFields->expandAll();
    const QRect r = tree.tvFields->visualItemRect(tree.tvFields->topLevelItem(1)->child(0));
    // Clicks the middle of D's row in the tree.
    QTest::mouseClick(tree.tvFields->viewport(), Qt::LeftButton, {}, r.center());
    // Selecting D in the tree switches the page and its tab to page 2, shows D in the name box and
    // deselects A.
    EXPECT_EQ(w->Sheet().CurrentPage, 1);
    EXPECT_EQ(w->PageTabs()->currentIndex(), 1);
    EXPECT_EQ(panels->Toolbars().edFieldName->text(), "D");
    EXPECT_FALSE(a->FSelected);
    w->PageTabs()->setCurrentIndex(0);
    // Ctrl+A on the page view selects only the current page's objects.
    QTest::keyClick(w->PageView(), Qt::Key_A, Qt::ControlModifier);
    // A, B and C of this page, and D, still selected on page 2.
    EXPECT_EQ(tree.tvFields->selectedItems().size(), 4);
}
