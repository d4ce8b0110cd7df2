// The one place that maps the page image's pixels to sheet inches and back. The canvas draws
// the page at CS_DPI pixels per inch; a zoom factor would enter here and nowhere else in the
// mouse and key handling.
#pragma once

#include "model/ClassCSObject.h"
#include "support/Types.h"

#include <QPoint>
#include <QPointF>

namespace ff {

class TCanvasGeometry
{
public:
    double PixelsPerInch() const { return CS_DPI; }
    // A length in pixels of the page image, in inches.
    double ToSheet(double dPixels) const { return dPixels / PixelsPerInch(); }
    TPointF ToSheet(QPoint p) const { return {ToSheet(double(p.x())), ToSheet(double(p.y()))}; }
    QPointF ToWidget(TPointF p) const { return {p.X * PixelsPerInch(), p.Y * PixelsPerInch()}; }
    // The hit tolerance of the mouse: 5 pixels.
    double Tolerance() const { return ToSheet(5.0); }
};

} // namespace ff
