// The one place that maps the canvas's page image pixels to sheet inches and back, for the
// mouse, the arrow keys and drops onto the page. The canvas shows the page at the view scale's
// zoom (1 for now: CS_DPI pixels per inch); a designer zoom changes Scale and nothing else in
// the mouse and key handling.
#pragma once

#include "model/ViewScale.h"
#include "support/Types.h"

#include <QPoint>
#include <QPointF>

namespace ff {

class TCanvasGeometry
{
public:
    TViewScale Scale;

    double PixelsPerInch() const { return Scale.ScreenPixelsPerInch(); }
    // A length in pixels of the page image, in inches.
    double ToSheet(double dPixels) const { return Scale.ToInches(dPixels); }
    TPointF ToSheet(QPoint p) const { return Scale.ToSheet(p.x(), p.y()); }
    QPointF ToWidget(TPointF p) const
    {
        const TPointF s = Scale.ToScreen(p);
        return {s.X, s.Y};
    }
    // How far off an object or a handle a click still hits it.
    double Tolerance() const { return Scale.HandleTolerance(); }
};

} // namespace ff
