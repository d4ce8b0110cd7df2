/*
 * Connects the zoom box's requests to the zoom commands, and every command ends in ZoomAt. ZoomAt
 * notes the page point under an anchor, sets the zoom through IZoomView, scales that point by the
 * zoom the view actually took, and scrolls so the point sits at the anchor again. The fit commands
 * compute a zoom from the page's inches at CS_DPI and the viewport less the view's margins.
 * Ctrl+wheel turns are summed in FWheelDelta across events. ZoomShown runs the other way: the view
 * reports its zoom, the box shows it, and ZoomChanged is emitted.
 */
#include "widgets/zoom/ZoomController.h"

#include "model/ClassCSObject.h"
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomLevels.h"
#include "widgets/zoom/ZoomScroll.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QWheelEvent>

namespace ff {

namespace {

// One notch of a mouse wheel.
constexpr int kNotch = 120;

} // namespace

TZoomController::TZoomController(IZoomView& view, QScrollArea& scroll, TZoomBox& box,
                                 QObject* parent)
    : QObject(parent), FView(view), FScroll(scroll), FBox(box)
{
    // Wraps a command so the page widget takes the focus after a request from the box, and keys
    // then go to the page rather than staying in the box.
    auto andFocus = [this](auto f) {
        return [this, f](auto... args) {
            (this->*f)(args...);
            FView.PageWidget().setFocus();
        };
    };
    connect(&FBox, &TZoomBox::ZoomRequested, this, andFocus(&TZoomController::ZoomTo));
    connect(&FBox, &TZoomBox::FitWidthRequested, this, andFocus(&TZoomController::FitWidth));
    connect(&FBox, &TZoomBox::FitPageRequested, this, andFocus(&TZoomController::FitPage));
    // Until the view calls ZoomShown, the box shows the view's starting zoom.
    FBox.ShowZoom(FView.Zoom());
}

void TZoomController::ZoomShown(double dZoom)
{
    FBox.ShowZoom(dZoom);
    emit ZoomChanged(dZoom);
}

void TZoomController::ZoomTo(double dZoom)
{
    QWidget* vp = FScroll.viewport();
    const QPoint mouse = vp->mapFromGlobal(QCursor::pos());
    // The anchor is the cursor if it is inside the viewport. Otherwise it is the viewport's
    // middle: (400, 300) for an 800x600 viewport.
    ZoomAt(dZoom, vp->rect().contains(mouse) ? QPointF(mouse) : QRectF(vp->rect()).center());
}

void TZoomController::ZoomAt(double dZoom, QPointF at)
{
    QWidget& page = FView.PageWidget();
    const double before = FView.Zoom();
    // p is in page coordinates at the old zoom, taken before SetZoom moves or resizes the page
    // widget.
    const QPointF p = page.mapFrom(FScroll.viewport(), at);
    FView.SetZoom(dZoom);
    // The page may have moved inside the scroll area's widget (centred when narrow).
    const QPointF inWidget = page.mapTo(FScroll.widget(), p * (FView.Zoom() / before));
    ScrollWidgetPointTo(FScroll, inWidget, at);
}

void TZoomController::ZoomIn()
{
    ZoomTo(NextZoomLevel(FView.Zoom()));
}

void TZoomController::ZoomOut()
{
    ZoomTo(PreviousZoomLevel(FView.Zoom()));
}

void TZoomController::ActualSize()
{
    ZoomTo(1.0);
}

void TZoomController::FitWidth()
{
    const QSizeF page = FView.PageInches();
    // The vertical scroll bar's width, so a page taller than the viewport still fits its width
    // beside the bar.
    const int nBar = FScroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &FScroll);
    // maximumViewportSize is the viewport without scroll bars; the margins the view keeps around
    // the page are taken off.
    const double z = FitWidthZoom(page.width(), page.height(),
                                  FScroll.maximumViewportSize() - FView.PageMargins(), nBar, CS_DPI);
    // 0 means nothing fits and the zoom stays as it is. Anchoring at (0, 0) keeps the page point
    // at the viewport's top-left corner in place.
    if (z > 0) ZoomAt(z, {0, 0});
}

void TZoomController::FitPage()
{
    const QSizeF page = FView.PageInches();
    const double z = FitPageZoom(page.width(), page.height(),
                                 FScroll.maximumViewportSize() - FView.PageMargins(), CS_DPI);
    if (z > 0) ZoomAt(z, {0, 0});
}

bool TZoomController::Wheel(const QWheelEvent& e)
{
    return Wheel(e, e.position());
}

bool TZoomController::Wheel(const QWheelEvent& e, QPointF at)
{
    if (!(e.modifiers() & Qt::ControlModifier)) return false;
    // Fine-grained wheels and touch pads send parts of a notch; a level per whole notch.
    FWheelDelta += e.angleDelta().y();
    double z = FView.Zoom();
    for (; FWheelDelta >= kNotch; FWheelDelta -= kNotch)
        z = NextZoomLevel(z);
    for (; FWheelDelta <= -kNotch; FWheelDelta += kNotch)
        z = PreviousZoomLevel(z);
    // Without a change there is no zoom and no scroll, but the event still counts as handled.
    if (z != FView.Zoom()) ZoomAt(z, at);
    return true;
}

void TZoomController::AddActions(QMenu& menu)
{
    auto add = [&](const char* sName, const QString& sText, QList<QKeySequence> keys,
                   void (TZoomController::*f)()) {
        QAction* a = menu.addAction(sText, this, f);
        // The object name lets the action be found by name.
        a->setObjectName(sName);
        a->setShortcuts(keys);
    };
    // Ctrl+= zooms in alongside the platform's standard zoom-in keys.
    add("actViewZoomIn", "Zoom &In", {QKeySequence::ZoomIn, QKeySequence("Ctrl+=")},
        &TZoomController::ZoomIn);
    add("actViewZoomOut", "Zoom &Out", {QKeySequence::ZoomOut}, &TZoomController::ZoomOut);
    add("actViewActualSize", "&Actual Size", {QKeySequence("Ctrl+0")},
        &TZoomController::ActualSize);
    add("actViewFitWidth", "Fit &Width", {QKeySequence("Ctrl+1")}, &TZoomController::FitWidth);
    add("actViewFitPage", "Fit &Page", {QKeySequence("Ctrl+2")}, &TZoomController::FitPage);
}

} // namespace ff
