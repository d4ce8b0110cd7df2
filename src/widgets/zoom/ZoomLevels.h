// Zoom rules both programs share: the zoom range and its levels, stepping from any zoom to the
// next level, the zoom that fits a page's width or the whole page into a viewport, and the
// zoom as text ("125%") and back.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace ff {

constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;

// The levels from MinZoom to MaxZoom, ascending.
const std::vector<double>& ZoomLevels();
// Within MinZoom..MaxZoom; anything that is not a number gives 1.
double ClampZoom(double dZoom);
// The first level above dZoom (MaxZoom at the top), or the last one below it.
double NextZoomLevel(double dZoom);
double PreviousZoomLevel(double dZoom);

// The zoom at which a page of the given size in inches, drawn at dPixelsPerInch x zoom, fills
// the viewport's width (leaving room for a vertical scroll bar when the page is then taller
// than the viewport) or fits whole. viewport is the size without scroll bars; 0 when nothing
// fits (an empty page or viewport). Not clamped.
double FitWidthZoom(double dPageWidth, double dPageHeight, QSize viewport, int nScrollBarExtent,
                    double dPixelsPerInch);
double FitPageZoom(double dPageWidth, double dPageHeight, QSize viewport, double dPixelsPerInch);

// "125%"; and back from "125", "125%", "125 %" or "87.5%" (the user's decimal separator too),
// clamped; nothing for text that is not a percentage.
QString ZoomText(double dZoom);
std::optional<double> ParseZoomText(const QString& sText);

} // namespace ff
