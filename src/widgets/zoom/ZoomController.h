// TZoomController: the zoom commands of a page view in a scroll area, shared by both programs
// (a level in or out, actual size, fit width, fit page, Ctrl+wheel, the zoom box). Each keeps
// the page point under the mouse, or at the middle of the view, in place.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QSizeF>

class QMenu;
class QScrollArea;
class QWheelEvent;
class QWidget;

namespace ff {

class TZoomBox;

// What the zoom commands need of a page view.
class IZoomView
{
public:
    virtual ~IZoomView() = default;
    virtual double Zoom() const = 0;
    // Draws the page at the zoom (kept within MinZoom..MaxZoom); the page widget has its new
    // size and place when this returns.
    virtual void SetZoom(double dZoom) = 0;
    // The widget showing the page, its top-left corner the page's: the scroll area's widget
    // or a child of it.
    virtual QWidget& PageWidget() = 0;
    // The page's width and height in inches.
    virtual QSizeF PageInches() const = 0;
    // Room the view keeps around the page (margins, a shadow), in screen pixels.
    virtual QSize PageMargins() const { return {0, 0}; }
};

class TZoomController : public QObject
{
    Q_OBJECT
public:
    TZoomController(IZoomView& view, QScrollArea& scroll, TZoomBox& box,
                    QObject* parent = nullptr);

    // Zooms about the mouse when it is over the page's area, else about the middle of it.
    void ZoomTo(double dZoom);
    // Zooms keeping the page point at a viewport position where it is.
    void ZoomAt(double dZoom, QPointF at);
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    void FitWidth();
    void FitPage();
    // Ctrl+wheel: a level per notch about at (viewport coordinates; the event's own position
    // when it is an event of the viewport). True when it was a Ctrl+wheel.
    bool Wheel(const QWheelEvent& e);
    bool Wheel(const QWheelEvent& e, QPointF at);

    // The view tells this after its zoom changed, whoever changed it: the box shows it.
    void ZoomShown(double dZoom);

    // Adds "Zoom In" (Ctrl+plus, Ctrl+=), "Zoom Out" (Ctrl+minus), "Actual Size" (Ctrl+0),
    // "Fit Width" (Ctrl+1) and "Fit Page" (Ctrl+2) to the menu, named actViewZoomIn,
    // actViewZoomOut, actViewActualSize, actViewFitWidth and actViewFitPage.
    void AddActions(QMenu& menu);

signals:
    void ZoomChanged(double dZoom);

private:
    IZoomView& FView;
    QScrollArea& FScroll;
    TZoomBox& FBox;
    int FWheelDelta = 0; // eighths of a degree not yet turned into a step
};

} // namespace ff
