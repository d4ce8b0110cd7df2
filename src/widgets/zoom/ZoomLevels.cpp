/*
 * Plain functions with no state beyond the level list, which is built once. Stepping compares with
 * a small tolerance, so a zoom at or within 1e-6 of a level moves to its neighbour. The fit zooms
 * work in pixels, inches times pixels per inch, and the text side rounds to whole percents.
 */
#include "widgets/zoom/ZoomLevels.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace ff {

namespace {

// Levels closer than this count as the same (a zoom computed from a fit or typed by hand).
constexpr double kSame = 1e-6;

} // namespace

const std::vector<double>& ZoomLevels()
{
    // Fifteen levels, built on the first call, running from MinZoom (0.25) to MaxZoom (4.0).
    static const std::vector<double> levels = {0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.9, 1.0, 1.1,
                                               1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0};
    return levels;
}

double ClampZoom(double dZoom)
{
    // std::clamp would hand back a NaN unchanged, since every comparison with it is false.
    if (std::isnan(dZoom)) return 1.0;
    return std::clamp(dZoom, MinZoom, MaxZoom);
}

double NextZoomLevel(double dZoom)
{
    // 0.95 gives 1.0; 1.0000001 gives 1.1, as 1.0 is not above it by more than kSame.
    for (double z : ZoomLevels())
        if (z > dZoom + kSame) return z;
    return MaxZoom;
}

double PreviousZoomLevel(double dZoom)
{
    const auto& levels = ZoomLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < dZoom - kSame) return *it;
    return MinZoom;
}

double FitWidthZoom(double dPageWidth, double dPageHeight, QSize viewport, int nScrollBarExtent,
                    double dPixelsPerInch)
{
    const double w = dPageWidth * dPixelsPerInch, h = dPageHeight * dPixelsPerInch;
    if (!(w > 0 && h > 0) || viewport.width() <= 0 || viewport.height() <= 0) return 0;
    double z = viewport.width() / w;
    // Taller than the viewport at that width: the vertical scroll bar takes its share.
    if (h * z > viewport.height()) z = std::max(0, viewport.width() - nScrollBarExtent) / w;
    return z;
}

double FitPageZoom(double dPageWidth, double dPageHeight, QSize viewport, double dPixelsPerInch)
{
    const double w = dPageWidth * dPixelsPerInch, h = dPageHeight * dPixelsPerInch;
    if (!(w > 0 && h > 0) || viewport.width() <= 0 || viewport.height() <= 0) return 0;
    return std::min(viewport.width() / w, viewport.height() / h);
}

QString ZoomText(double dZoom)
{
    // One third shows as "33%" and two thirds as "67%".
    return QString("%1%").arg(std::lround(dZoom * 100));
}

std::optional<double> ParseZoomText(const QString& sText)
{
    QString s = sText.trimmed();
    if (s.endsWith('%')) s.chop(1);
    s = s.trimmed();
    bool bOk = false;
    // The default locale is tried first so "87,5" parses where the comma is the decimal separator.
    // Then the C form is tried. "125" gives 1.25, "1000" clamps to 4.0, and "0" is rejected.
    double d = QLocale().toDouble(s, &bOk);
    if (!bOk) d = s.toDouble(&bOk);
    if (!bOk || !std::isfinite(d) || d <= 0) return std::nullopt;
    return ClampZoom(d / 100);
}

} // namespace ff
