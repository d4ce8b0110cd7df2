// Precise placement on the real window: arrow keys nudge the selection by a grid step (Shift:
// one pixel at 100 %) as one step per burst, pasted objects cascade one grid step below and
// right, and the Position toolbar shows and sets the selection's box in the sheet's unit.
#include "designer/MainWindowFixture.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/panels/PositionToolbar.h"
#include "designer/panels/PropertyToolbars.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace fftest {
namespace {

class PlacementTest : public MainWindowTest
{
protected:
    TPositionToolbar& Position() { return panels->PositionToolbar(); }
    void Key(int key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w->PageView(), Qt::Key(key), m); }
    void Type(QLineEdit* e, const QString& s)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, s);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(PlacementTest, ArrowKeysNudgeByAGridStepAndABurstIsOneStep)
{
    b->FLocked = true; // stays, as when dragging
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Left, Qt::ShiftModifier); // one pixel at 100 %
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1 + 0.25 - 1.0 / 96);
    EXPECT_DOUBLE_EQ(a->Points[0].Y, 1.125);
    EXPECT_DOUBLE_EQ(b->Points[0].X, 3);
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_EQ(Undo().undoText(), "Nudge 1 object");
    EXPECT_TRUE(w->Sheet().Modified);
    Action("actEditUndo")->trigger();
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1);
    EXPECT_DOUBLE_EQ(a->Points[0].Y, 1);
    EXPECT_FALSE(w->Sheet().Modified);

    // A click ends the burst: the next key is a step of its own.
    Key(Qt::Key_Up);
    QTest::mouseClick(Image(), Qt::LeftButton, {}, Px(1.5, 1.0)); // on A: selection kept
    Key(Qt::Key_Up);
    EXPECT_EQ(Undo().count(), 2);
    EXPECT_DOUBLE_EQ(a->Points[0].Y, 0.75);

    // Out and back within a burst leaves no step.
    QTest::mouseClick(Image(), Qt::LeftButton, {}, Px(1.5, 0.8));
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    EXPECT_EQ(Undo().count(), 2);
}

TEST_F(PlacementTest, ArrowKeysWithoutSelectionOrInABoxMoveNothing)
{
    // In a text box the arrows move the cursor.
    QLineEdit* box = panels->Toolbars().edFieldName;
    box->setFocus();
    box->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1);
    // Without a selection the canvas scrolls as a scroll box does.
    w->resize(700, 500);
    QApplication::processEvents();
    w->Document().ChangeSelection([](TCharacterSheet& cs) { cs.SelectAllGlobal(false); });
    w->PageView()->setFocus();
    QScrollBar* sb = w->PageView()->verticalScrollBar();
    const int v = sb->value();
    Key(Qt::Key_Down);
    EXPECT_GT(sb->value(), v);
    EXPECT_EQ(Undo().count(), 0);
}

TEST_F(PlacementTest, PastesCascadeOneGridStepBelowAndRight)
{
    w->Sheet().SelectAll(false);
    a->FSelected = true;
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    TCSObject* a1 = w->Sheet().GetField("A1");
    TCSObject* a2 = w->Sheet().GetField("A2");
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->Points[0], (TPointF{1.125, 1.125}));
    EXPECT_EQ(a2->Points[0], (TPointF{1.25, 1.25}));
    EXPECT_TRUE(a2->FSelected && !a1->FSelected);

    // A cut object comes back where it was, and cascades from there.
    w->Sheet().SelectAll(false);
    b->FSelected = true;
    const TPointF at = b->Points[0];
    Key(Qt::Key_X, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PageObjects(0).back()->FFieldName, "B1"); // pasted copies are renamed
    EXPECT_EQ(PageObjects(0).back()->Points[0], at);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PageObjects(0).back()->FFieldName, "B2");
    EXPECT_EQ(PageObjects(0).back()->Points[0], (TPointF{at.X + 0.125, at.Y + 0.125}));
    EXPECT_EQ(Undo().undoText(), "Paste 1 object");
}

TEST_F(PlacementTest, PositionToolbarShowsAndSetsTheSelectionInTheSheetsUnit)
{
    TPositionToolbar& p = Position();
    EXPECT_EQ(p.windowTitle(), "Position");
    // A (1, 1, 1 x 0.5) and B (3, 4, 1 x 0.5): their common box.
    EXPECT_EQ(p.edX->text(), "1");
    EXPECT_EQ(p.edY->text(), "1");
    EXPECT_EQ(p.edWidth->text(), "3");
    EXPECT_EQ(p.edHeight->text(), "3.5");
    EXPECT_EQ(p.lUnit->text().trimmed(), "in");

    Type(p.edY, "2");
    EXPECT_DOUBLE_EQ(a->BoundBox().Top, 2);
    EXPECT_DOUBLE_EQ(b->BoundBox().Top, 5);
    EXPECT_EQ(Undo().undoText(), "Move 2 objects");
    Type(p.edWidth, "6"); // twice as wide, about the left edge
    EXPECT_EQ(a->BoundBox(), (TRectF{1, 2, 3, 2.5}));
    EXPECT_EQ(b->BoundBox(), (TRectF{5, 5, 7, 5.5}));
    EXPECT_EQ(Undo().undoText(), "Resize 2 objects");
    EXPECT_EQ(Undo().count(), 2);

    // Not a number, or no size: the box shows the selection again and nothing changes.
    Type(p.edHeight, "tall");
    EXPECT_EQ(p.edHeight->text(), "3.5");
    Type(p.edWidth, "0");
    EXPECT_EQ(p.edWidth->text(), "6");
    Type(p.edX, "1"); // the same value: no step
    EXPECT_EQ(Undo().count(), 2);

    // Millimetres when the sheet is in millimetres.
    w->Document().Edit("Unit", esSettings, [](TSheetEdit& e) { e.Sheet().SizeUnit = 1; });
    EXPECT_EQ(p.edX->text(), "25.4");
    EXPECT_EQ(p.lUnit->text().trimmed(), "mm");
    Type(p.edX, "50.8");
    EXPECT_DOUBLE_EQ(a->BoundBox().Left, 2);

    // Labels take the size of their text: alone they offer no width or height.
    w->Document().ChangeSelection([&](TCharacterSheet& cs) {
        cs.SelectAll(false);
        c->FSelected = true;
    });
    EXPECT_TRUE(p.edX->isEnabled());
    EXPECT_FALSE(p.edWidth->isEnabled());
    EXPECT_FALSE(p.edHeight->isEnabled());
    w->Document().ChangeSelection([](TCharacterSheet& cs) { cs.SelectAll(false); });
    EXPECT_FALSE(p.edX->isEnabled());
    EXPECT_TRUE(p.edX->text().isEmpty());

    // A drag shows in the toolbar when it ends.
    w->Document().ChangeSelection([&](TCharacterSheet&) { a->FSelected = true; });
    Drag(Px(2, 2.25), Px(3, 2.25));
    EXPECT_EQ(p.edX->text(), "76.2");
}

} // namespace
} // namespace fftest
