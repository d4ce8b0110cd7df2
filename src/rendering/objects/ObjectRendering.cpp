// Drawing of the shape kinds (lines, orthogonal lines, boxes, check boxes) and the helpers all
// kinds share.
#include "rendering/objects/ObjectRendering.h"

#include <algorithm>
#include <cmath>

#include "model/ClassCSCheckbox.h"
#include "model/ClassCSShapes.h"
#include "support/Numbers.h"

namespace ff {
namespace render {

namespace {

// A view factor or ratio that is not a positive, finite number draws at 1.
double ValidFactor(double d)
{
    // NaN and infinities fail isfinite, and zero or negatives fail the sign test, so each of them
    // falls back to 1.0.
    return std::isfinite(d) && d > 0 ? d : 1.0;
}

} // namespace

// Gives the pixels per inch the object coordinates are scaled by. Print mode takes the device's
// horizontal resolution for both axes. On screen it uses CS_DPI times the view factor, so a factor
// of 2 doubles every drawn size.
double DeviceScale(const TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    return dparams.PrintMode ? hdc.DpiX() : CS_DPI * ValidFactor(dparams.ViewFactor);
}

// Like DeviceScale but without the view factor, so on screen a measurement is the same at every
// zoom.
double MeasureScale(const TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    return dparams.PrintMode ? hdc.DpiX() : double(CS_DPI);
}

TPoint ToPixel(TPointF p, double d)
{
    return {RoundPixel(d * p.X), RoundPixel(d * p.Y)};
}

std::array<TPoint, 4> CornerPixels(const TCSObject& o, double d)
{
    return {ToPixel(o.Points[0], d), ToPixel(o.Points[1], d), ToPixel(o.Points[2], d),
            ToPixel(o.Points[3], d)};
}

// Converts a point size to pixels: 12 pt at d = 96 gives 12 / 72 * 96 = 16. A NaN size gives 0.
float FontPixels(const TCSObject& o, double d)
{
    // Within the pixel range, so that a huge size in a file stays a float and an int later.
    const double dSize = o.FFontSize / 72.0 * d;
    return std::isnan(dSize)
               ? 0.0f
               : static_cast<float>(std::clamp(dSize, -double(PixelLimit), double(PixelLimit)));
}

void SetTextState(TKELDGraphics& g, const TCSObject& o, double d, TColor brushColor)
{
    g.FontName = o.FFontName;
    g.FontBold = o.FFontBold;
    g.FontUnderline = o.FFontUnderline;
    g.FontItalic = o.FFontItalic;
    g.FontSize = FontPixels(o, d);
    g.PenStyle = psClear;
    g.BrushColor = brushColor;
    g.BrushStyle = bsSolid;
}

// A numeric object whose text does not parse as a number shows "0" instead of its text.
std::string DisplayText(const TCSObject& o)
{
    if (o.FisNumeric && !IsFloatText(o.FText)) return "0";
    return o.FText;
}

void Highlight(TKELDGraphics& g, TColor c, int x1, int y1, int x2, int y2)
{
    g.PenStyle = psClear;
    g.BrushStyle = bsSolid;
    g.BrushColor = c;
    g.ClearFill = false;
    g.Rectangle(x1, y1, x2, y2);
}

// The handle half-size follows the pixel ratio, clamped to 16 and taken as 1 when printing. It
// never goes below 2: ratio 3 gives r = 6, and ratio 0.5 gives max(2, 1) = 2. Each handle is a
// hollow square 2r wide drawn with a 1-pixel pen.
void DrawHandles(TKELDGraphics& g, const TCSObject& o, const TPoint* pts, std::size_t n,
                 const TCSDrawParams& dparams)
{
    const double dRatio = dparams.PrintMode ? 1.0 : std::min(ValidFactor(dparams.PixelRatio), 16.0);
    const int r = std::max(2, RoundPixel(2 * dRatio));
    g.PenWidth = 1.0;
    g.PenColor = o.SelectedHandleColor();
    g.ClearFill = true;
    for (std::size_t i = 0; i < n; ++i)
        g.Rectangle(pts[i].X - r, pts[i].Y - r, pts[i].X + r, pts[i].Y + r);
}

bool HasImage(const TCSObject& o)
{
    return o.Image && o.Image->Size() > 0;
}

namespace {

// Objects with fewer than two points draw nothing. For orthogonal lines the end point snaps to the
// longer axis: (0,0) to (10,3) becomes (10,0). A tie goes vertical.
void DrawLineKind(TCSObject& o, TGraphicsDevice& hdc, const TCSDrawParams& dparams, bool bOrth)
{
    if (o.Points.size() < 2) return;
    const double d = DeviceScale(hdc, dparams);
    TPoint p[2] = {ToPixel(o.Points[0], d), ToPixel(o.Points[1], d)};
    if (bOrth) {
        if (std::abs(p[1].X - p[0].X) > std::abs(p[1].Y - p[0].Y))
            p[1].Y = p[0].Y;
        else
            p[1].X = p[0].X;
    }
    TKELDGraphics g(hdc);
    g.PenColor = o.FLineColor;
    // The line width is stored in points and converted with the same scale as the coordinates.
    g.PenWidth = o.FLineWidth / 72.0 * d;
    g.LineJoin = 0;
    g.MoveTo(p[0]);
    g.LineTo(p[1]);
    if (o.FSelected) DrawHandles(g, o, p, 2, dparams);
}

} // namespace
} // namespace render

using namespace render;

void TCSLine::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    DrawLineKind(*this, hdc, dparams, false);
}

void TCSOrthLine::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    DrawLineKind(*this, hdc, dparams, true);
}

void TCSBox::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    const double d = DeviceScale(hdc, dparams);
    const auto c = CornerPixels(*this, d);
    TKELDGraphics g(hdc);
    g.LineJoin = 1;
    g.PenColor = FLineColor;
    g.PenWidth = FLineWidth / 72.0 * d;
    if (FisFilled) {
        g.BrushStyle = bsSolid;
        g.BrushColor = FFillColor;
    } else {
        g.BrushStyle = bsClear;
        g.ClearFill = true;
    }
    // Corners 0 and 2 are taken as opposite corners of the rectangle, while handles mark all four.
    g.Rectangle(c[0].X, c[0].Y, c[2].X, c[2].Y);
    if (FSelected) DrawHandles(g, *this, c.data(), c.size(), dparams);
}

void TCSCheckBox::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    const double d = DeviceScale(hdc, dparams);
    const TPoint p0 = ToPixel(Points[0], d), p2 = ToPixel(Points[2], d);
    // Drawn square at P0; the object's own points stay as they are.
    const int s = std::min(p2.X - p0.X, p2.Y - p0.Y);
    const TPoint c[4] = {p0, {p0.X, p0.Y + s}, {p0.X + s, p0.Y + s}, {p0.X + s, p0.Y}};
    TKELDGraphics g(hdc);
    g.LineJoin = 1;
    // The highlight is drawn first so the outline and fill paint over it.
    if (dparams.DesignMode || dparams.ShowFields)
        Highlight(g, dparams.HighlightColor, p0.X, p0.Y, p0.X + s, p0.Y + s);
    g.PenColor = FLineColor;
    g.PenWidth = FLineWidth / 72.0 * d;
    g.PenStyle = psSolid;
    if (FisFilled) {
        g.BrushStyle = bsSolid;
        g.BrushColor = FFillColor;
        g.ClearFill = false;
    } else {
        g.BrushStyle = bsClear;
        g.ClearFill = true;
    }
    g.Rectangle(p0.X, p0.Y, p0.X + s, p0.Y + s);
    // A positive value draws a cross along both diagonals, inset 2 pixels from each corner.
    if (GetValue() > 0) {
        g.MoveTo(p0.X + 2, p0.Y + 2);
        g.LineTo(p0.X + s - 2, p0.Y + s - 2);
        g.MoveTo(p0.X + 2, p0.Y + s - 2);
        g.LineTo(p0.X + s - 2, p0.Y + 2);
    }
    if (FSelected) DrawHandles(g, *this, c, 4, dparams);
}

} // namespace ff
