/*
 * Every zoom command ends in ZoomAt, which takes the page point under a viewport position, sets
 * the view's zoom and scrolls so that the scaled point sits at that position again. The zoom box's
 * requests call these commands and then give focus back to the page. The view's ZoomChanged signal
 * updates the box and saves the value, so the commands themselves never touch either. Ctrl+wheel
 * turns are added up until they make whole notches. The zoom is stored in a section of the INI
 * file when a path was given, otherwise in the user's native settings.
 */
#include "viewer/ViewerZoom.h"

#include "model/ClassCharSheet.h"
#include "viewer/PageView.h"
#include "viewer/ViewerDocument.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomLevels.h"
#include "widgets/zoom/ZoomScroll.h"

#include <QCursor>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QWheelEvent>

namespace ff {

namespace {

const char* const kSection = "View";
const char* const kZoomKey = "Zoom";
// One notch of a mouse wheel.
constexpr int kNotch = 120;

} // namespace

TViewerZoom::TViewerZoom(TViewerPageView& view, QScrollArea& scroll, TZoomBox& box,
                         const std::string& sIniFile, QObject* parent)
    : QObject(parent), FView(view), FScroll(scroll), FBox(box), FIniFile(sIniFile)
{
    connect(&FBox, &TZoomBox::ZoomRequested, this, [this](double z) {
        ZoomTo(z);
        FView.setFocus();
    });
    connect(&FBox, &TZoomBox::FitWidthRequested, this, [this] {
        FitWidth();
        FView.setFocus();
    });
    connect(&FBox, &TZoomBox::FitPageRequested, this, [this] {
        FitPage();
        FView.setFocus();
    });
    // The box and the stored zoom follow this one signal, so every path that changes the view's
    // zoom is shown and remembered.
    connect(&FView, &TViewerPageView::ZoomChanged, this, [this](double z) {
        FBox.ShowZoom(z);
        SaveZoom(z);
    });
    // No change has been signalled yet, so the box is given the view's starting zoom here.
    FBox.ShowZoom(FView.Zoom());
}

void TViewerZoom::ZoomTo(double dZoom)
{
    QWidget* vp = FScroll.viewport();
    const QPoint mouse = vp->mapFromGlobal(QCursor::pos());
    // When the mouse is outside the viewport, for instance on a toolbar button, the middle of the
    // viewport is used instead.
    ZoomAt(dZoom, vp->rect().contains(mouse) ? QPointF(mouse) : QRectF(vp->rect()).center());
}

void TViewerZoom::ZoomAt(double dZoom, QPointF at)
{
    const double before = FView.Zoom();
    // p is in view coordinates at the old zoom, taken before SetZoom changes the view's size.
    const QPointF p = FView.mapFrom(FScroll.viewport(), at);
    FView.SetZoom(dZoom);
    // The ratio uses the zoom the view holds after SetZoom rather than dZoom, so it matches
    // whatever zoom the view kept. Example: at 1.0 the point (200,100) becomes (300,150) at 1.5
    // and is scrolled back under `at`.
    ScrollWidgetPointTo(FScroll, p * (FView.Zoom() / before), at);
}

void TViewerZoom::ZoomIn()
{
    ZoomTo(NextZoomLevel(FView.Zoom()));
}

void TViewerZoom::ZoomOut()
{
    ZoomTo(PreviousZoomLevel(FView.Zoom()));
}

void TViewerZoom::ActualSize()
{
    ZoomTo(1.0);
}

void TViewerZoom::FitWidth()
{
    const TCharacterSheet& sh = FView.Document().Sheet();
    // The scroll bar's width is passed on so that the fitted width leaves room for a vertical bar.
    const int nBar = FScroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &FScroll);
    const double z = FitWidthZoom(sh.Width, sh.Height, FScroll.maximumViewportSize(), nBar, CS_DPI);
    // A result that is not positive is ignored. The anchor {0,0} keeps the page's top-left corner
    // at the viewport's top-left.
    if (z > 0) ZoomAt(z, {0, 0});
}

void TViewerZoom::FitPage()
{
    const TCharacterSheet& sh = FView.Document().Sheet();
    const double z = FitPageZoom(sh.Width, sh.Height, FScroll.maximumViewportSize(), CS_DPI);
    if (z > 0) ZoomAt(z, {0, 0});
}

bool TViewerZoom::Wheel(QWheelEvent& e)
{
    if (!(e.modifiers() & Qt::ControlModifier)) return false;
    // Fine-grained wheels and touch pads send parts of a notch; a level per whole notch.
    FWheelDelta += e.angleDelta().y();
    double z = FView.Zoom();
    // Example: two events of 60 give no step and then one step, leaving 0. One event of 300 gives
    // two levels and keeps 60 for later turns.
    for (; FWheelDelta >= kNotch; FWheelDelta -= kNotch)
        z = NextZoomLevel(z);
    for (; FWheelDelta <= -kNotch; FWheelDelta += kNotch)
        z = PreviousZoomLevel(z);
    // The event is consumed even when no whole notch was reached, so Ctrl+wheel never scrolls the
    // page.
    if (z != FView.Zoom()) ZoomAt(z, e.position());
    return true;
}

double TViewerZoom::SavedZoom() const
{
    double z = 1.0;
    if (!FIniFile.empty()) {
        z = TAppConfig(FIniFile, kSection).GetFloat(kZoomKey, 1.0);
    } else {
        QSettings reg(QSettings::NativeFormat, QSettings::UserScope, "KELD Software", "Quillbox");
        z = reg.value(QString(kSection) + "/" + kZoomKey, 1.0).toDouble();
    }
    // Both sources fall back to 1.0, and ClampZoom bounds a stored value that is out of range.
    return ClampZoom(z);
}

void TViewerZoom::SaveZoom(double dZoom) const
{
    // The INI path wins whenever it is set, exactly as in SavedZoom, so both functions read and
    // write the same place.
    if (!FIniFile.empty()) {
        TAppConfig(FIniFile, kSection).SetFloat(kZoomKey, dZoom);
        return;
    }
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, "KELD Software", "Quillbox");
    reg.setValue(QString(kSection) + "/" + kZoomKey, dZoom);
}

} // namespace ff
