// TViewerZoom: the viewer's zoom commands (the shared ones of TZoomController); the zoom is
// remembered for the next start.
#pragma once

#include "widgets/zoom/ZoomController.h"

#include <string>

class QScrollArea;

namespace ff {

class TViewerPageView;
class TZoomBox;

class TViewerZoom : public TZoomController
{
    Q_OBJECT
public:
    // sIniFile: where the zoom is remembered; empty for the user's settings.
    TViewerZoom(TViewerPageView& view, QScrollArea& scroll, TZoomBox& box,
                const std::string& sIniFile, QObject* parent = nullptr);

    // The remembered zoom (1 when there is none), and remembering one.
    double SavedZoom() const;
    void SaveZoom(double dZoom) const;

private:
    std::string FIniFile;
};

} // namespace ff
