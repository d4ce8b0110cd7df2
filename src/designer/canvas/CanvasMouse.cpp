#include "designer/canvas/CanvasMouse.h"

#include "designer/canvas/CanvasHost.h"
#include "designer/canvas/PageRenderer.h"
#include "model/ClassCharSheet.h"

namespace ff {

namespace {

bool IsLineTool(int t)
{
    return t == dtLine || t == dtOrthLine;
}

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

} // namespace

TCanvasMouse::TCanvasMouse(TCharacterSheet& sheet, TPageRenderer& renderer, ICanvasHost& host)
    : FSheet(sheet), FRenderer(renderer), FHost(host)
{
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

double TCanvasMouse::Tolerance() const
{
    return 5.0 / CS_DPI;
}

void TCanvasMouse::DrawRubberBand(QPoint to)
{
    FRenderer.ShowBand(DragStart.x(), DragStart.y(), to.x(), to.y());
    FHost.RepaintCanvas();
}

void TCanvasMouse::MouseDown(Qt::MouseButton button, bool bShift, QPoint pos, QPoint globalPos)
{
    const double x = double(pos.x()) / CS_DPI, y = double(pos.y()) / CS_DPI, t = Tolerance();
    if (button == Qt::MiddleButton) {
        FHost.PressPointerTool();
        return;
    }
    FHost.FocusScrollBox();
    if (button == Qt::RightButton) {
        FHost.PressPointerTool();
        FSheet.SelectObjects(x, y, t, false);
        FHost.SyncSelectedToListBox();
        FHost.RefreshDisplay();
        FHost.PopupObjectMenu(globalPos);
        return;
    }
    if (button != Qt::LeftButton) return;
    Dragging = true;
    DragStart = LastDrag = pos;
    const int tool = FSheet.CurrentTool;
    if (tool == dtAreaSelect) {
        DrawRubberBand(pos);
    } else if (tool == dtSelect) {
        if (FSheet.SelectNode(x, y, t) < 0) {
            if (FSheet.SelectObjects(x, y, t, bShift)) FHost.Modify();
            FHost.RefreshDisplay();
            FHost.SetSelectedSpecs();
        } else {
            // Dragging a node changes the document: record it now, so that it can be undone
            // and closing asks before it is lost.
            FHost.Modify();
        }
    } else if (IsLineTool(tool) || IsBoxTool(tool)) {
        FHost.Modify();
        FSheet.NewActiveDrawingObject(TCSDrawTool(tool));
        for (int i = 0, n = IsLineTool(tool) ? 2 : 4; i < n; ++i)
            FSheet.AddActiveDrawingPoint(pos.x(), pos.y());
        FHost.SetObjectSpecs(FSheet.ActiveDrawingObject.get());
    } else if (tool == dtLabel) {
        FSheet.NewActiveDrawingObject(dtLabel);
        for (int i = 0; i < 4; ++i)
            FSheet.AddActiveDrawingPoint(pos.x(), pos.y());
        if (FSheet.ActiveDrawingObject) FSheet.ActiveDrawingObject->FText = "New Text";
        FHost.SetObjectSpecs(FSheet.ActiveDrawingObject.get());
    }
}

void TCanvasMouse::MouseMove(bool, QPoint pos)
{
    const double x = double(pos.x()) / CS_DPI, y = double(pos.y()) / CS_DPI, t = Tolerance();
    PagePoint = pos;
    FHost.UpdateRulers();
    const int tool = FSheet.CurrentTool;
    if (!Dragging && tool == dtSelect) {
        TCSObject* o = FSheet.HoverSelect(x, y, t);
        FCursor = (o && o->FSelected && o->SelectNode(x, y, t) >= 0) ? Qt::SizeAllCursor
                                                                      : Qt::ArrowCursor;
    } else if (!Dragging) {
        FCursor = ToolCursor(tool);
    }
    if (Dragging) {
        if (tool == dtAreaSelect) {
            DrawRubberBand(pos);
        } else if (tool == dtSelect) {
            if (FSheet.SelectedNode < 0) {
                FSheet.MoveSelected(double(pos.x() - LastDrag.x()) / CS_DPI,
                                    double(pos.y() - LastDrag.y()) / CS_DPI);
                FHost.RefreshDisplay();
            } else if (FSheet.ActiveEditingObject) {
                FSheet.ActiveEditingObject->EditNode(FSheet.SelectedNode, x, y);
                FHost.RefreshDisplay();
            }
        } else if (IsLineTool(tool)) {
            FSheet.SetActiveDrawingPoint(1, pos.x(), pos.y());
            FHost.RefreshDisplay();
        } else if (IsBoxTool(tool) || tool == dtLabel) {
            FSheet.SetActiveDrawingPoint(2, pos.x(), pos.y());
            FHost.RefreshDisplay();
        }
    }
    LastDrag = pos;
}

void TCanvasMouse::MouseUp(Qt::MouseButton, QPoint pos)
{
    const double x = double(pos.x()) / CS_DPI, y = double(pos.y()) / CS_DPI;
    const int tool = FSheet.CurrentTool;
    if (Dragging) {
        TCSObject* o = FSheet.ActiveDrawingObject.get();
        if (tool == dtAreaSelect) {
            FSheet.SelectInRect(double(DragStart.x()) / CS_DPI, double(DragStart.y()) / CS_DPI, x,
                                y);
            FHost.SyncSelectedToListBox();
        } else if (tool == dtSelect) {
            FSheet.SnapSelected();
        } else if ((IsLineTool(tool) || IsBoxTool(tool)) && o) {
            o->FFieldName = FSheet.UniqueFieldName(IsLineTool(tool) ? "Line" : BoxBaseName(tool));
            o->DefaultPoints();
            o->FinalizePoints();
            FSheet.AddToPage();
            FHost.UpdateFieldListBox();
        } else if (tool == dtLabel && o) {
            std::string sText, sName = FSheet.UniqueFieldName("Text"), sSource;
            // The dialog may redraw the canvas while it is open; the band and the drag are over.
            Dragging = false;
            if (FHost.EditLabelField(sText, sName, sSource)) {
                FHost.Modify();
                o->FFieldName = sName;
                o->FText = sText;
                o->SetFieldSource(sSource);
                o->FinalizePoints();
                FSheet.AddToPage();
                FHost.UpdateFieldListBox();
            } else {
                FSheet.ActiveDrawingObject.reset();
            }
        }
    }
    Dragging = false;
    FHost.RefreshDisplay();
}

} // namespace ff
