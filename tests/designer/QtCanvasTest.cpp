// The canvas driven with real mouse events: every tool, selection rules, rubber band, moves
// with snapping, node edits, the three buttons, the label dialog, tabs, wheel and rulers.
#include "DesignerFixture.h"

#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/RulerPanel.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/script/ScriptEditor.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <Qsci/qscilexer.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QWheelEvent>

namespace fftest {
namespace {

TEST_F(DesignerTest, EveryToolDrawsItsKindWithAUniqueNameAndDefaultSize)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        int Tool;
        int Type;
        const char* Base;
        Qt::CursorShape Cursor;
        const char* Step;
    };
    const Case cases[] = {
        {dtLine, CS_LINE, "Line", Qt::CrossCursor, "Draw line"},
        {dtOrthLine, CS_ORTHLINE, "Line", Qt::CrossCursor, "Draw orthogonal line"},
        {dtBox, CS_BOX, "Box", Qt::CrossCursor, "Draw box"},
        {dtEdit, CS_EDIT, "Edit", Qt::IBeamCursor, "Draw text field"},
        {dtImageSelect, CS_IMAGESELECT, "ImageSelect", Qt::CrossCursor, "Draw image select field"},
        {dtCheckbox, CS_CHECKBOX, "Checkbox", Qt::CrossCursor, "Draw check box"},
        {dtButton, CS_BUTTON, "Button", Qt::CrossCursor, "Draw button"},
    };
    const QPoint at(101, 203);
    for (const Case& k : cases) {
        Tool(k.Tool);
        EXPECT_EQ(Sheet().CurrentTool, k.Tool);
        EXPECT_EQ(Image()->cursor().shape(), k.Cursor) << k.Base;
        // The object a plain click must give: snapped point, then its default extent.
        auto expected = NewCSObject(k.Type);
        for (int i = 0, n = (k.Type == CS_LINE || k.Type == CS_ORTHLINE) ? 2 : 4; i < n; ++i)
            expected->AddPoint(Sheet().SnapCoord(at.x() / 96.0), Sheet().SnapCoord(at.y() / 96.0));
        expected->DefaultPoints();
        expected->FinalizePoints();
        const std::string name = Sheet().UniqueFieldName(k.Base);
        const std::size_t before = Page().Objects.size();
        const int specs = panels->ObjectSpecs, steps = Undo().count();
        const int fields = Told(TDocumentChange::Fields);
        Click(at);
        ASSERT_EQ(Page().Objects.size(), before + 1) << k.Base;
        const TCSObject& o = *Page().Objects.back();
        EXPECT_EQ(o.FTypeID, k.Type);
        EXPECT_EQ(o.FFieldName, name);
        ASSERT_EQ(o.Points.size(), expected->Points.size());
        for (std::size_t i = 0; i < o.Points.size(); ++i) {
            EXPECT_DOUBLE_EQ(o.Points[i].X, expected->Points[i].X) << k.Base << i;
            EXPECT_DOUBLE_EQ(o.Points[i].Y, expected->Points[i].Y) << k.Base << i;
        }
        EXPECT_GT(o.BoundBox().Right - o.BoundBox().Left + o.BoundBox().Bottom - o.BoundBox().Top,
                  0.1);
        EXPECT_FALSE(Sheet().ActiveDrawingObject);
        EXPECT_EQ(panels->ObjectSpecs, specs + 1);
        EXPECT_EQ(Told(TDocumentChange::Fields), fields + 1); // the field tree hears of it
        EXPECT_EQ(Undo().count(), steps + 1);                  // one step per drawn object
        EXPECT_EQ(Undo().undoText(), k.Step);
        EXPECT_EQ(Sheet().CurrentTool, k.Tool); // the tool stays
    }
    // The same tool again gives the next free name.
    Tool(dtBox);
    Click({300, 300});
    EXPECT_EQ(Page().Objects.back()->FFieldName, "Box2");
}

TEST_F(DesignerTest, DraggingABoxSpansTheSnappedCorners)
{
    ASSERT_TRUE(Start());
    Tool(dtBox);
    Press({97, 95});
    Move({150, 120});
    // While dragging the object is drawn but not yet on the page.
    ASSERT_TRUE(Sheet().ActiveDrawingObject);
    EXPECT_TRUE(Page().Objects.empty());
    Move({193, 145});
    Release({193, 145});
    ASSERT_EQ(Page().Objects.size(), 1u);
    const TRectF r = Page().Objects[0]->BoundBox();
    EXPECT_DOUBLE_EQ(r.Left, 1.0);
    EXPECT_DOUBLE_EQ(r.Top, 1.0);
    EXPECT_DOUBLE_EQ(r.Right, 2.0);
    EXPECT_DOUBLE_EQ(r.Bottom, 1.5);
    EXPECT_TRUE(Sheet().Modified);
    EXPECT_EQ(w->StatusPanel(0)->text(), "Modified");
}

TEST_F(DesignerTest, ClickSelectionRules)
{
    ASSERT_TRUE(Start());
    TCSObject* a = AddEdit(1, 1, 1, 0.25, "A");
    TCSObject* b = AddEdit(3, 1, 1, 0.25, "B");
    const QPoint inA = Px(1.5, 1.12), inB = Px(3.5, 1.12), empty = Px(5, 5);

    Click(inA);
    EXPECT_TRUE(a->FSelected);
    EXPECT_FALSE(b->FSelected);
    // A plain click selects: no step, not modified.
    EXPECT_FALSE(Sheet().Modified);
    EXPECT_EQ(Undo().count(), 0);
    EXPECT_EQ(w->StatusPanel(0)->text(), "");
    Click(inB, Qt::ShiftModifier);
    EXPECT_TRUE(a->FSelected && b->FSelected);
    Click(empty, Qt::ShiftModifier); // shift on empty canvas keeps the selection
    EXPECT_TRUE(a->FSelected && b->FSelected);
    Click(inA); // a plain click on a member keeps the whole group
    EXPECT_TRUE(a->FSelected && b->FSelected);
    EXPECT_GT(Told(TDocumentChange::Selection), 0);
    Click(empty);
    EXPECT_FALSE(a->FSelected || b->FSelected);
}

TEST_F(DesignerTest, MoveSnapsAtReleaseOnlyAndEachDragIsOneStep)
{
    ASSERT_TRUE(Start());
    TCSObject* a = AddEdit(1, 1, 1, 0.25, "A");
    Click(Px(1.5, 1.1));
    Press(Px(1.5, 1.1));
    Move(Px(1.5, 1.1) + QPoint(7, 3));
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1 + 7 / 96.0); // not snapped during the drag
    EXPECT_DOUBLE_EQ(a->Points[0].Y, 1 + 3 / 96.0);
    Release(Px(1.5, 1.1) + QPoint(7, 3));
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1.125);
    EXPECT_DOUBLE_EQ(a->Points[0].Y, 1.0);
    EXPECT_EQ(Undo().count(), 1);
    EXPECT_EQ(Undo().undoText(), "Move 1 object");
    EXPECT_TRUE(Sheet().Modified);

    // Grabbing a corner of the selected field edits that node: one step at the release.
    const QPoint corner = Px(a->Points[2].X, a->Points[2].Y);
    Move(corner);
    EXPECT_EQ(w->CanvasMouse().Cursor(), Qt::SizeAllCursor);
    Press(corner);
    EXPECT_EQ(Undo().count(), 1);
    Move(corner + QPoint(48, 24));
    Release(corner + QPoint(48, 24));
    EXPECT_NEAR(a->BoundBox().Right, 2.125 + 0.5, 1e-9);
    EXPECT_EQ(Undo().count(), 2);
    EXPECT_EQ(Undo().undoText(), "Resize 1 object");
    w->UndoAction()->trigger();
    EXPECT_NEAR(Page().Objects[0]->BoundBox().Right, 2.125, 1e-9);
    w->UndoAction()->trigger(); // and the move: back where AddEdit put it, unmodified
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1.0);
    EXPECT_FALSE(Sheet().Modified);
    // A press and release on the selection without moving changes nothing, even off the grid.
    a->Move(0.01, 0);
    Click(Px(1.5, 1.1));
    EXPECT_DOUBLE_EQ(a->Points[0].X, 1.01);
    EXPECT_EQ(Undo().index(), 0);
}

TEST_F(DesignerTest, RubberBandSelectsAndLeavesNoTrace)
{
    ASSERT_TRUE(Start());
    TCSObject* a = AddEdit(1, 1, 0.5, 0.25, "A");
    TCSObject* b = AddEdit(3, 3, 0.5, 0.25, "B");
    TCSObject* c = AddEdit(6, 6, 0.5, 0.25, "C");
    const TBitmap clean = w->Renderer().Bitmap();
    Tool(dtAreaSelect);
    EXPECT_EQ(Image()->cursor().shape(), Qt::CrossCursor);
    Press(Px(0.5, 0.5));
    Move(Px(4, 4));
    // The band is on the bitmap, dashed black and white along its edges.
    const TBitmap& banded = w->Renderer().Bitmap();
    const int y = int(0.5 * 96), x = int(0.5 * 96) + 9; // the second black dash
    EXPECT_EQ(banded.Pixel(x, y), MakeArgb(255, 0, 0, 0));
    // Right edge at 2 in: pixel 337 + 143 = 480 of the frame, the start of a black dash.
    EXPECT_EQ(banded.Pixel(int(4 * 96), int(2 * 96)), MakeArgb(255, 0, 0, 0));
    Move(Px(4.5, 4.5)); // the old band is gone, the new one drawn
    EXPECT_EQ(banded.Pixel(int(4 * 96), int(2 * 96)), clean.Pixel(int(4 * 96), int(2 * 96)));
    EXPECT_TRUE(w->Renderer().BandShown());
    Release(Px(4.5, 4.5));
    EXPECT_TRUE(a->FSelected && b->FSelected);
    EXPECT_FALSE(c->FSelected);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().Has(TDocumentChange::Selection)); // the tree and toolbars follow
    EXPECT_EQ(Undo().count(), 0);
    w->RefreshDisplay();
    const TBitmap after = w->Renderer().Bitmap();
    // After the redraw only the selection marks differ from the clean picture, not the band.
    EXPECT_EQ(after.Pixel(x, y), clean.Pixel(x, y));
}

TEST_F(DesignerTest, RightAndMiddleButtons)
{
    ASSERT_TRUE(Start());
    TCSObject* a = AddEdit(1, 1, 1, 0.25, "A");
    TCSObject* b = AddEdit(3, 1, 1, 0.25, "B");
    Tool(dtBox);
    Press(Px(1.5, 1.1), Qt::RightButton);
    Release(Px(1.5, 1.1), Qt::RightButton);
    EXPECT_EQ(Sheet().CurrentTool, dtSelect);
    EXPECT_TRUE(w->DrawingTools()->ToolButton(dtSelect)->isChecked());
    EXPECT_TRUE(a->FSelected);
    EXPECT_EQ(panels->Popups, 1);
    EXPECT_EQ(panels->LastPopup, Image()->mapToGlobal(Px(1.5, 1.1)));
    EXPECT_TRUE(Page().Objects.size() == 2u); // no box drawn

    b->FSelected = true;
    Tool(dtLine);
    Press(Px(5, 5), Qt::MiddleButton);
    Release(Px(5, 5), Qt::MiddleButton);
    EXPECT_EQ(Sheet().CurrentTool, dtSelect);
    EXPECT_TRUE(a->FSelected && b->FSelected); // middle leaves the selection alone

    Press(Px(5, 5), Qt::RightButton); // right on empty canvas clears before the pop-up
    Release(Px(5, 5), Qt::RightButton);
    EXPECT_FALSE(a->FSelected || b->FSelected);
    EXPECT_EQ(panels->Popups, 2);
}

TEST_F(DesignerTest, LabelToolAsksThroughTheEditFieldWindow)
{
    ASSERT_TRUE(Start());
    AddEdit(5, 5, 1, 0.25, "Text1"); // taken, so the label is offered "Text2"
    Tool(dtLabel);
    EXPECT_EQ(Image()->cursor().shape(), Qt::IBeamCursor);
    Sheet().Modified = false;

    // Cancel: nothing added, nothing recorded.
    QString offeredName;
    onDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TfrmEditField&>(d);
        EXPECT_EQ(f.windowTitle(), "Edit Label / Field");
        offeredName = f.FieldName();
        EXPECT_TRUE(f.FieldText().isEmpty());
        f.bCancel->click();
        return f.result();
    };
    Drag(Px(1, 1), Px(2, 1.5));
    EXPECT_EQ(offeredName, "Text2");
    EXPECT_EQ(Page().Objects.size(), 1u);
    EXPECT_FALSE(Sheet().ActiveDrawingObject);
    EXPECT_FALSE(Sheet().Modified);

    // OK with everything empty shows the message and keeps the dialog open; then filled.
    onDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TfrmEditField&>(d);
        f.edFieldName->clear();
        f.bOk->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        f.mFieldText->setPlainText("Strength\nScore");
        f.edFieldName->setText("Str");
        f.mFieldSource->setPlainText("10 + 2");
        f.bOk->click();
        return f.result();
    };
    Drag(Px(1, 1), Px(2, 1.5));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, TfrmEditField::EmptyMessage);
    ASSERT_EQ(Page().Objects.size(), 2u);
    const TCSObject& l = *Page().Objects.back();
    EXPECT_EQ(l.FTypeID, CS_LABEL);
    EXPECT_EQ(l.FFieldName, "Str");
    EXPECT_EQ(l.FText, "Strength\r\nScore");
    EXPECT_EQ(l.FFieldSource, "10 + 2");
    // Placed at the press; the box then follows the measured text.
    EXPECT_DOUBLE_EQ(l.Points[0].X, 1.0);
    EXPECT_DOUBLE_EQ(l.Points[0].Y, 1.0);
    EXPECT_TRUE(Sheet().Modified);
}

TEST_F(DesignerTest, PageTabsAndTheScriptTab)
{
    ASSERT_TRUE(Start());
    Sheet().Pages[0]->Name = "Front";
    Sheet().NewPage();
    w->SyncTabPages();
    TPageTabs* tabs = w->PageTabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Front");
    EXPECT_EQ(tabs->tabText(1), "Page 2");
    EXPECT_EQ(tabs->tabText(2), "Script");
    AddEdit(1, 1, 1, 1, "OnFront");
    const TBitmap front = w->Renderer().Bitmap();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Sheet().CurrentPage, 1);
    EXPECT_NE(w->Renderer().Bitmap().Pixels, front.Pixels);
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(w->ScriptPanel()->isVisible());
    EXPECT_FALSE(w->DesignerPanel()->isVisible());
    EXPECT_TRUE(w->ScriptTabActive());
    EXPECT_EQ(Sheet().CurrentPage, 1); // the script tab is not a page
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(w->DesignerPanel()->isVisible());
    EXPECT_EQ(w->Renderer().Bitmap().Pixels, front.Pixels);
    // Rebuilding selects the current page without running the change handling...
    Sheet().CurrentPage = 1;
    w->SyncTabPages();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(w->Renderer().Bitmap().Pixels, front.Pixels);
    // ...unless the script is shown: then its tab stays selected.
    tabs->setCurrentIndex(2);
    Sheet().NewPage();
    w->SyncTabPages();
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_TRUE(w->ScriptPanel()->isVisible());
}

TEST_F(DesignerTest, WheelScrollsTheCanvasButNotAClosedList)
{
    ASSERT_TRUE(Start());
    w->resize(700, 500);
    QApplication::processEvents();
    QScrollBar* sb = w->PageView()->verticalScrollBar();
    ASSERT_GT(sb->maximum(), 300);
    sb->setValue(300);
    auto wheel = [&](QWidget* target, int delta) {
        QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    wheel(Image(), -120); // one notch down
    EXPECT_EQ(sb->value(), 420);
    EXPECT_EQ(w->VertRuler()->baseShiftY, 27 - 420);
    wheel(w->HorzRuler(), 240);
    EXPECT_EQ(sb->value(), 180);

    // A closed drop-down list with the focus: neither it nor the page moves.
    auto* bar = w->addToolBar("Test");
    auto* combo = new QComboBox;
    combo->addItems({"8 pt", "9 pt", "10 pt"});
    combo->setCurrentIndex(1);
    bar->addWidget(combo);
    QApplication::processEvents();
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), combo);
    wheel(combo, -120);
    wheel(Image(), -120);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(sb->value(), 180);
}

TEST_F(DesignerTest, RulersFollowThePageAndTheUnit)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Image()->size(), QSize(816, 1056));
    EXPECT_EQ(w->PageView()->Shadow()->size(), QSize(816, 1056));
    TRulerPanel* h = w->HorzRuler();
    EXPECT_EQ(h->PageWidth, 816);
    EXPECT_EQ(h->baseShiftX, 27);
    // The ruler's zero is the page's left edge on screen.
    EXPECT_EQ(h->mapToGlobal(QPoint(h->baseShiftX, 0)).x(), Image()->mapToGlobal(QPoint(0, 0)).x());
    TRulerPanel* v = w->VertRuler();
    EXPECT_EQ(v->mapToGlobal(QPoint(0, v->baseShiftY)).y(), Image()->mapToGlobal(QPoint(0, 0)).y());

    Sheet().SizeUnit = 1;
    Move({100, 50});
    EXPECT_EQ(h->RulerMode, 1);
    EXPECT_EQ(h->PageX, 100);
    EXPECT_EQ(v->PageY, 50);
    std::vector<QString> labels;
    for (const auto& l : h->Labels())
        labels.push_back(l.second);
    EXPECT_EQ(labels, (std::vector<QString>{"0", "50", "100", "150", "200"}));
    const std::vector<int> ticks = h->TickPositions(5);
    ASSERT_EQ(ticks.size(), 44u); // 0, 5, ..., 215 mm
    EXPECT_EQ(ticks.back(), int(std::lround(215 * 96 / 25.4)));
    Sheet().SizeUnit = 0;
    w->UpdateRulers();
    EXPECT_EQ(h->Labels().size(), 10u); // 0..9 inches
    EXPECT_EQ(h->TickPositions(0.125).size(), 73u);
}

TEST_F(DesignerTest, ToolBarsScriptEditorAndErrorBox)
{
    ASSERT_TRUE(Start());
    // The tools in toolbar order, one radio group, the pointer down.
    const std::pair<int, const char*> tools[] = {
        {dtSelect, "Pointer Tool"},         {dtAreaSelect, "Area Select Tool"},
        {dtOrthLine, "Orthogonal Line Tool"}, {dtLine, "Line Tool"},
        {dtBox, "Box Tool"},                {dtLabel, "Label Field Tool"},
        {dtEdit, "Text Edit Field Tool"},   {dtCheckbox, "Checkbox Field Tool"},
        {dtImageSelect, "Image Select Field"}, {dtButton, nullptr}};
    const QList<QAction*> acts = w->DrawingTools()->actions();
    ASSERT_EQ(acts.size(), 10);
    EXPECT_EQ(w->DrawingTools()->windowTitle(), "Drawing Tools");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(acts[i]->data().toInt(), tools[i].first);
        if (tools[i].second) {
            EXPECT_EQ(acts[i]->toolTip(), tools[i].second);
        }
        EXPECT_EQ(acts[i]->isChecked(), i == 0);
    }
    acts[4]->trigger();
    int down = 0;
    for (QAction* a : acts)
        down += a->isChecked();
    EXPECT_EQ(down, 1);
    std::vector<QString> file;
    for (QAction* a : w->FileToolbar()->actions())
        file.push_back(a->text());
    EXPECT_EQ(w->FileToolbar()->windowTitle(), "File Menu");
    EXPECT_EQ(file, (std::vector<QString>{"New Character", "Open", "Save", "&Print"}));

    TScriptEditor* ed = w->ScriptEditor();
    ASSERT_TRUE(ed->lexer());
    EXPECT_STREQ(ed->lexer()->language(), "JavaScript");
    EXPECT_EQ(ed->lexer()->defaultFont(), ScriptEditorFont()); // see QtScriptEditorTest
    EXPECT_EQ(ed->marginType(0), QsciScintilla::NumberMargin);

    messages.clear();
    w->AppException("Disk full");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Disk full.");
    EXPECT_EQ(messages[0].Caption, "KELD Folioforge");
    EXPECT_EQ(messages[0].Icon, QMessageBox::Critical);
    EXPECT_FALSE(w->menuBar()->actions().contains(w->DebugMenu()->menuAction()));
    // File > Export appears once another part puts something into it; the HTML export does.
    EXPECT_TRUE(w->ExportMenu()->menuAction()->isVisible());
    EXPECT_FALSE(w->ExportMenu()->actions().isEmpty());
}

} // namespace
} // namespace fftest
