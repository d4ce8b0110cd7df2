// The mouse and the arrow keys on the canvas: selection, moves, node edits, the rubber band,
// drawing new objects with the ten tools, and nudging. Positions are canvas pixels; the sheet
// works in inches (TCanvasGeometry maps them). Each gesture becomes one undo step of the
// document: a drag at its release, a drawn object when it lands, a burst of arrow keys.
#pragma once

#include "designer/canvas/CanvasGeometry.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <Qt>

#include <memory>
#include <vector>

namespace ff {

class ICanvasHost;
class TCharacterSheet;
class TCSObject;
class TDesignerDocument;
class TPageRenderer;
class TSheetEdit;

class TCanvasMouse
{
public:
    // Arrow keys pressed within this many milliseconds of each other form one burst: one step.
    static constexpr int NudgeBurstMs = 1000;
    // The merge id of nudge steps.
    static constexpr int NudgeMergeId = 1;

    TCanvasMouse(TDesignerDocument& doc, TPageRenderer& renderer, ICanvasHost& host);
    ~TCanvasMouse();

    void MouseDown(Qt::MouseButton button, bool bShift, QPoint pos, QPoint globalPos);
    void MouseMove(bool bShift, QPoint pos);
    void MouseUp(Qt::MouseButton button, QPoint pos);
    // The arrow keys move the selected objects of the current page by one grid step, with
    // Shift by one pixel at 100 %; locked objects stay. True when the key was used.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers, bool bAutoRepeat);

    // The cursor the canvas shows now: by tool, or the move cursor over a node of a selected
    // object with the pointer.
    Qt::CursorShape Cursor() const { return FCursor; }
    static Qt::CursorShape ToolCursor(int tool);
    const TCanvasGeometry& Geometry() const { return FGeometry; }
    // The scale the canvas shows the page at now.
    void SetScale(const TViewScale& scale) { FGeometry.Scale = scale; }

    bool Dragging = false;
    QPoint DragStart;
    QPoint LastDrag;
    QPoint PagePoint;

private:
    TCharacterSheet& Sheet() const;
    std::vector<const TCSObject*> SelectedOnPage() const;
    void DrawRubberBand(QPoint to);
    // The drawing tools' points, snapped as the sheet snaps them.
    void AddDrawingPoint(QPoint pos);
    void SetDrawingPoint(int n, QPoint pos);
    // Puts the object being drawn onto the current page as one step.
    void LandDrawnObject(const QString& sKind);

    TDesignerDocument& FDoc;
    TPageRenderer& FRenderer;
    ICanvasHost& FHost;
    TCanvasGeometry FGeometry;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
    std::unique_ptr<TSheetEdit> FGesture; // the move or node edit under way
    QString FGestureText;
    bool FMoved = false; // the mouse moved since the press
    QElapsedTimer FLastNudge;
};

} // namespace ff
