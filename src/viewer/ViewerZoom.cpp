#include "viewer/ViewerZoom.h"

#include "viewer/PageView.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QSettings>

namespace ff {

namespace {

const char* const kSection = "View";
const char* const kZoomKey = "Zoom";

} // namespace

TViewerZoom::TViewerZoom(TViewerPageView& view, QScrollArea& scroll, TZoomBox& box,
                         const std::string& sIniFile, QObject* parent)
    : TZoomController(view, scroll, box, parent), FIniFile(sIniFile)
{
    connect(&view, &TViewerPageView::ZoomChanged, this, &TViewerZoom::ZoomShown);
    connect(this, &TZoomController::ZoomChanged, this, &TViewerZoom::SaveZoom);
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
    return ClampZoom(z);
}

void TViewerZoom::SaveZoom(double dZoom) const
{
    if (!FIniFile.empty()) {
        TAppConfig(FIniFile, kSection).SetFloat(kZoomKey, dZoom);
        return;
    }
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, "KELD Software", "Quillbox");
    reg.setValue(QString(kSection) + "/" + kZoomKey, dZoom);
}

} // namespace ff
