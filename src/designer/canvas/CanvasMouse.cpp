/*
 * Turns the canvas's mouse and arrow-key events into changes to the sheet. A left press starts a
 * gesture chosen by the sheet's current tool. Each move changes the sheet directly and asks the
 * host to redraw, and the release commits the result to the document as one undo step or, for the
 * rubber band, as a selection change. Pointer drags open a TSheetEdit at the press and commit it
 * at the release. Drawn objects live in ActiveDrawingObject until LandDrawnObject puts them on the
 * page in one edit. Arrow-key nudges share a merge id, so a burst of them makes one step.
 */
#include "designer/canvas/CanvasMouse.h"

#include "designer/canvas/CanvasHost.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"

namespace ff {

namespace {

bool IsLineTool(int t)
{
    return t == dtLine || t == dtOrthLine;
}

// The tools that draw with four points and take a base name from BoxBaseName. Labels also use four
// points but are handled on their own.
bool IsBoxTool(int t)
{
    return t == dtBox || t == dtEdit || t == dtImageSelect || t == dtCheckbox || t == dtButton;
}

const char* BoxBaseName(int t)
{
    switch (t) {
    case dtEdit: return "Edit";
    case dtBox: return "Box";
    case dtCheckbox: return "Checkbox";
    case dtImageSelect: return "ImageSelect";
    default: return "Button";
    }
}

// What Edit > Undo calls the drawing of an object with the tool.
QString DrawStepText(int t)
{
    switch (t) {
    case dtLine: return "Draw line";
    case dtOrthLine: return "Draw orthogonal line";
    case dtBox: return "Draw box";
    case dtLabel: return "Draw label";
    case dtEdit: return "Draw text field";
    case dtImageSelect: return "Draw image select field";
    case dtCheckbox: return "Draw check box";
    default: return "Draw button";
    }
}

} // namespace

// Only references are kept, so the document, renderer and host must outlive this object.
TCanvasMouse::TCanvasMouse(TDesignerDocument& doc, TPageRenderer& renderer, ICanvasHost& host)
    : FDoc(doc), FRenderer(renderer), FHost(host)
{
}

TCanvasMouse::~TCanvasMouse() = default;

TCharacterSheet& TCanvasMouse::Sheet() const
{
    return FDoc.Sheet();
}

Qt::CursorShape TCanvasMouse::ToolCursor(int tool)
{
    switch (tool) {
    case dtSelect: return Qt::ArrowCursor;
    case dtLabel:
    case dtEdit: return Qt::IBeamCursor;
    default: return Qt::CrossCursor;
    }
}

// Empty when there is no current page.
std::vector<const TCSObject*> TCanvasMouse::SelectedOnPage() const
{
    std::vector<const TCSObject*> v;
    if (const TCharacterSheetPage* page = Sheet().GetCurrentPage())
        for (const auto& o : page->Objects)
            if (o->FSelected) v.push_back(o.get());
    return v;
}

// Only shows the band on the page bitmap and repaints it, without redrawing the page.
void TCanvasMouse::DrawRubberBand(QPoint to)
{
    const QPoint a = FGeometry.ToDevice(DragStart), b = FGeometry.ToDevice(to);
    FRenderer.ShowBand(a.x(), a.y(), b.x(), b.y());
    FHost.RepaintCanvas();
}

void TCanvasMouse::AddDrawingPoint(QPoint pos)
{
    TCharacterSheet& cs = Sheet();
    const TPointF p = FGeometry.ToSheet(pos);
    // Does nothing while no object is being drawn; SetDrawingPoint below works the same way.
    if (cs.ActiveDrawingObject) cs.ActiveDrawingObject->AddPoint(cs.SnapCoord(p.X), cs.SnapCoord(p.Y));
}

void TCanvasMouse::SetDrawingPoint(int n, QPoint pos)
{
    TCharacterSheet& cs = Sheet();
    const TPointF p = FGeometry.ToSheet(pos);
    if (cs.ActiveDrawingObject)
        cs.ActiveDrawingObject->SetPoint(n, cs.SnapCoord(p.X), cs.SnapCoord(p.Y));
}

void TCanvasMouse::LandDrawnObject(const QString& sText)
{
    // Adding the object inside a document edit makes it one undo step named sText, with merge id
    // 0.
    FDoc.Edit(sText, 0, [](TSheetEdit& e) { e.Sheet().AddToPage(); });
}

void TCanvasMouse::MouseDown(Qt::MouseButton button, bool bShift, QPoint pos, QPoint globalPos)
{
    TCharacterSheet& cs = Sheet();
    const TPointF at = FGeometry.ToSheet(pos);
    const double t = FGeometry.Tolerance();
    // The middle button only returns to the pointer tool. It starts no gesture and leaves the
    // focus and any nudge burst as they are.
    if (button == Qt::MiddleButton) {
        FHost.PressPointerTool();
        return;
    }
    FHost.FocusScrollBox();
    // Ending the burst here means the next arrow key starts a new undo step instead of merging
    // into the one before the click.
    FDoc.EndBurst();
    if (button == Qt::RightButton) {
        FHost.PressPointerTool();
        // The right click replaces the selection with whatever is under the cursor before the
        // object menu opens, so the menu acts on that object.
        FDoc.ChangeSelection([&](TCharacterSheet& s) { s.SelectObjects(at.X, at.Y, t, false); });
        FHost.PopupObjectMenu(globalPos);
        return;
    }
    if (button != Qt::LeftButton) return;
    Dragging = true;
    FMoved = false;
    DragStart = LastDrag = pos;
    const int tool = cs.CurrentTool;
    if (tool == dtAreaSelect) {
        DrawRubberBand(pos);
    } else if (tool == dtSelect) {
        // A plain click selects and makes no step; what the drag changes becomes one.
        if (cs.SelectNode(at.X, at.Y, t) < 0) {
            // A press off every node selects by hit test, with Shift adding to the selection, and
            // the step is named a move. A press on a node makes the step a resize.
            FDoc.ChangeSelection([&](TCharacterSheet& s) { s.SelectObjects(at.X, at.Y, t, bShift); });
            FGestureText = "Move %n";
        } else {
            FGestureText = "Resize %n";
        }
        // The edit is opened at the press, before anything moves.
        FGesture = FDoc.BeginEdit(esSelected);
        FGesture->Touch(cs.ActiveEditingObject);
    } else if (IsLineTool(tool) || IsBoxTool(tool) || tool == dtLabel) {
        // The new object starts with every point at the press position: two points for lines, four
        // for boxes and labels. Moves then pull point 1 or point 2.
        cs.NewActiveDrawingObject(TCSDrawTool(tool));
        for (int i = 0, n = IsLineTool(tool) ? 2 : 4; i < n; ++i)
            AddDrawingPoint(pos);
        if (tool == dtLabel && cs.ActiveDrawingObject) cs.ActiveDrawingObject->FText = "New Text";
        FHost.SetObjectSpecs(cs.ActiveDrawingObject.get());
    }
}

void TCanvasMouse::MouseMove(bool, QPoint pos)
{
    TCharacterSheet& cs = Sheet();
    const TPointF at = FGeometry.ToSheet(pos);
    const double t = FGeometry.Tolerance();
    PagePoint = pos;
    FHost.UpdateRulers();
    const int tool = cs.CurrentTool;
    // With no button down, the pointer tool shows the move cursor only over a node of an object
    // that is already selected.
    if (!Dragging && tool == dtSelect) {
        TCSObject* o = cs.HoverSelect(at.X, at.Y, t);
        FCursor = (o && o->FSelected && o->SelectNode(at.X, at.Y, t) >= 0) ? Qt::SizeAllCursor
                                                                            : Qt::ArrowCursor;
    } else if (!Dragging) {
        FCursor = ToolCursor(tool);
    }
    if (Dragging) {
        // FMoved stays true once the mouse has left the press point, even if it comes back to it.
        FMoved = FMoved || pos != DragStart;
        // The canvas shows the gesture as it goes; the document tells the other views once it
        // is done.
        if (tool == dtAreaSelect) {
            DrawRubberBand(pos);
        } else if (tool == dtSelect) {
            // Moves apply the difference from the previous event, not from the press, so each
            // event adds only its own share. LastDrag is updated at the end of every call.
            if (cs.SelectedNode < 0) {
                const TPointF d = FGeometry.ToSheet(pos - LastDrag);
                cs.MoveSelected(d.X, d.Y);
                FHost.RefreshObjects(SelectedOnPage());
            } else if (cs.ActiveEditingObject) {
                // Node edits take the absolute position, unsnapped.
                cs.ActiveEditingObject->EditNode(cs.SelectedNode, at.X, at.Y);
                FHost.RefreshObjects({cs.ActiveEditingObject});
            }
        } else if (IsLineTool(tool)) {
            SetDrawingPoint(1, pos);
            FHost.RefreshDisplay();
        } else if (IsBoxTool(tool) || tool == dtLabel) {
            SetDrawingPoint(2, pos);
            FHost.RefreshDisplay();
        }
    }
    LastDrag = pos;
}

void TCanvasMouse::MouseUp(Qt::MouseButton, QPoint pos)
{
    TCharacterSheet& cs = Sheet();
    const TPointF at = FGeometry.ToSheet(pos);
    const int tool = cs.CurrentTool;
    if (Dragging) {
        TCSObject* o = cs.ActiveDrawingObject.get();
        if (tool == dtAreaSelect) {
            // Selects the objects inside the rectangle from the press point to the release point,
            // in sheet inches.
            const TPointF from = FGeometry.ToSheet(DragStart);
            FDoc.ChangeSelection(
                [&](TCharacterSheet& s) { s.SelectInRect(from.X, from.Y, at.X, at.Y); });
        } else if (tool == dtSelect && FGesture) {
            // Only a drag snaps: a plain click leaves objects where they are.
            if (FMoved) cs.SnapSelected();
            FDoc.CommitEdit(std::move(FGesture), FGestureText);
        } else if ((IsLineTool(tool) || IsBoxTool(tool)) && o) {
            // The new object is named from its kind ("Line", "Box", "Edit" and so on) and made
            // unique on the sheet by UniqueFieldName.
            o->FFieldName = cs.UniqueFieldName(IsLineTool(tool) ? "Line" : BoxBaseName(tool));
            o->DefaultPoints();
            o->FinalizePoints();
            LandDrawnObject(DrawStepText(tool));
        } else if (tool == dtLabel && o) {
            // The dialog opens with empty text and a unique name based on "Text". Cancelling drops
            // the drawn object, so nothing lands and no step is made.
            std::string sText, sName = cs.UniqueFieldName("Text"), sSource;
            // The dialog may redraw the canvas while it is open; the band and the drag are over.
            Dragging = false;
            if (FHost.EditLabelField(sText, sName, sSource, o)) {
                o->FFieldName = sName;
                o->FText = sText;
                o->SetFieldSource(sSource);
                o->FinalizePoints();
                LandDrawnObject(DrawStepText(tool));
            } else {
                cs.ActiveDrawingObject.reset();
            }
        }
    }
    FGesture.reset(); // a gesture not committed (another button) changes nothing
    Dragging = false;
    // With the pointer the document told the canvas what changed; the band only covers pixels.
    if (tool == dtAreaSelect) {
        FRenderer.HideBand();
        FHost.RepaintCanvas();
    } else if (tool != dtSelect) {
        // Drawing tools redraw the whole page at the end, which shows the landed object or clears
        // the dropped one.
        FHost.RefreshDisplay();
    }
}

bool TCanvasMouse::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool bAutoRepeat)
{
    double dx = 0, dy = 0;
    // Only the four arrow keys are used; any other key returns false and is left to the caller.
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    TCharacterSheet& cs = Sheet();
    TRectF r;
    // The key is refused during a mouse drag, when any modifier other than Shift or keypad is held
    // (so Ctrl+arrow passes on), or when SelectedBounds finds nothing selected.
    if (Dragging || (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) ||
        !cs.SelectedBounds(r))
        return false;
    // One pixel at 100 % is 1 / CS_DPI inch whatever the canvas's scale.
    const double dStep =
        (modifiers & Qt::ShiftModifier) || !(cs.GridSize > 0) ? 1.0 / CS_DPI : cs.GridSize;
    // A fresh press more than NudgeBurstMs after the previous nudge ends the burst. Auto-repeats
    // never end it, however long the key is held, and the timer restarts on every nudge that is
    // used.
    if (!bAutoRepeat && FLastNudge.isValid() && FLastNudge.elapsed() > NudgeBurstMs)
        FDoc.EndBurst();
    FLastNudge.start();
    auto e = FDoc.BeginEdit(esSelected);
    cs.MoveSelected(dx * dStep, dy * dStep);
    // Each nudge commits its own edit, all with NudgeMergeId, so the document can merge a burst
    // into one step.
    FDoc.CommitEdit(std::move(e), "Nudge %n", NudgeMergeId);
    return true;
}

} // namespace ff
