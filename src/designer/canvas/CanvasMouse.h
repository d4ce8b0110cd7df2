// The mouse on the canvas: selection, moves, node edits, the rubber band and drawing new
// objects with the ten tools. Positions are canvas pixels; the sheet works in inches.
#pragma once

#include <QPoint>
#include <Qt>

namespace ff {

class ICanvasHost;
class TCharacterSheet;
class TPageRenderer;

class TCanvasMouse
{
public:
    TCanvasMouse(TCharacterSheet& sheet, TPageRenderer& renderer, ICanvasHost& host);

    void MouseDown(Qt::MouseButton button, bool bShift, QPoint pos, QPoint globalPos);
    void MouseMove(bool bShift, QPoint pos);
    void MouseUp(Qt::MouseButton button, QPoint pos);

    // The cursor the canvas shows now: by tool, or the move cursor over a node of a selected
    // object with the pointer.
    Qt::CursorShape Cursor() const { return FCursor; }
    static Qt::CursorShape ToolCursor(int tool);

    bool Dragging = false;
    QPoint DragStart;
    QPoint LastDrag;
    QPoint PagePoint;

private:
    double Tolerance() const;
    void DrawRubberBand(QPoint to);

    TCharacterSheet& FSheet;
    TPageRenderer& FRenderer;
    ICanvasHost& FHost;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
};

} // namespace ff
