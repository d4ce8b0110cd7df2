// TViewerZoom: the viewer's zoom commands (a level in or out, actual size, fit width, fit page,
// Ctrl+wheel, the zoom box). Each keeps the page point under the mouse, or at the middle of
// the view, in place; the zoom is remembered for the next start.
#pragma once

#include <QObject>
#include <QPointF>
#include <string>

class QScrollArea;
class QWheelEvent;

namespace ff {

class TViewerPageView;
class TZoomBox;

class TViewerZoom : public QObject
{
    Q_OBJECT
public:
    // sIniFile: where the zoom is remembered; empty for the user's settings.
    TViewerZoom(TViewerPageView& view, QScrollArea& scroll, TZoomBox& box,
                const std::string& sIniFile, QObject* parent = nullptr);

    // Zooms about the mouse when it is over the page's area, else about the middle of it.
    void ZoomTo(double dZoom);
    // Zooms keeping the page point at a viewport position where it is.
    void ZoomAt(double dZoom, QPointF at);
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    void FitWidth();
    void FitPage();
    // Ctrl+wheel over the page (an event of the scroll area's viewport): a level per notch
    // about the mouse. True when it was one.
    bool Wheel(QWheelEvent& e);

    // The remembered zoom (1 when there is none), and remembering one.
    double SavedZoom() const;
    void SaveZoom(double dZoom) const;

private:
    TViewerPageView& FView;
    QScrollArea& FScroll;
    TZoomBox& FBox;
    std::string FIniFile;
    int FWheelDelta = 0; // eighths of a degree not yet turned into a step
};

} // namespace ff
