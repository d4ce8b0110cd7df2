// Drawing of the text kinds: labels (which take the size of their text), edit fields with
// their highlight band, and buttons.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/ClassCSButton.h"
#include "model/ClassCSField.h"
#include "model/ClassCSText.h"
#include "rendering/objects/ObjectRendering.h"
#include "support/Numbers.h"

namespace ff {

using namespace render;

void TCSText::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    const double d = DeviceScale(hdc, dparams);
    // Measured at CS_DPI on screen whatever the zoom, so the stored size never depends on
    // the view; on a printer at its own resolution.
    const double m = MeasureScale(hdc, dparams);
    const std::string sText = DisplayText(*this);
    TQualityScope quality(2);
    TKELDGraphics g(hdc);
    SetTextState(g, *this, m, FFillColor);
    int w = 0, h = 0;
    g.MeasureText(sText, w, h);
    // The label takes the measured size, so hit tests and the next save see it. A resolution
    // that is not positive (a script may set CS_DPI to 0) would write infinite or inverted
    // points into the document, so the label then keeps its size.
    if (m > 0) {
        const TPointF p0 = Points[0];
        Points[1] = {p0.X, p0.Y + h / m};
        Points[2] = {p0.X + w / m, p0.Y + h / m};
        Points[3] = {p0.X + w / m, p0.Y};
    }
    if (m != d) SetTextState(g, *this, d, FFillColor);

    g.PenWidth = 1.0;
    g.PenStyle = psClear;
    g.BrushColor = FFillColor;
    g.BrushStyle = bsSolid;
    g.ClearFill = false;
    g.FontAlign = 0;
    const auto c = CornerPixels(*this, d);
    g.TextOut(c[0], sText, 0);
    if (FSelected) {
        // The text state leaves a clear pen, which would hide the handles.
        g.PenStyle = psSolid;
        DrawHandles(g, *this, c.data(), c.size(), dparams);
        g.PenStyle = psDash;
        g.ClearFill = true;
        g.Polygon({c[0], c[1], c[2], c[3]});
    }
}

namespace {

// A single-line field's text stays within the field's width and its first line: text longer
// than the box would otherwise wrap onto a second line over whatever lies below (and a glyph
// wider than the box over its right-hand neighbour). Returns the device to Restore, or null.
TGraphicsDevice* ClipToFirstLine(TKELDGraphics& g, TPoint p0, TPoint p2)
{
    int w = 0, hLine = 0;
    g.MeasureText("Ag", w, hLine);
    TGraphicsDevice* dev = g.DeviceGP();
    if (!dev) return nullptr;
    const double l = std::min(p0.X, p2.X), r = std::max(p0.X, p2.X) + 1;
    // The text runs down from P0 (also in a box drawn upwards).
    const double t = p0.Y, b = p0.Y + hLine + 1;
    TDevPath box;
    box.AddRect({l, t, r, b});
    TDevRegion clip;
    clip.Combine(TDevCombine::Replace, std::move(box));
    dev->Save();
    dev->SetClip(clip);
    return dev;
}

} // namespace

namespace render {

TEditFieldPlaces EditFieldPlaces(const TCSObject& o, double d)
{
    TEditFieldPlaces r;
    if (o.Points.size() < 4) return r;
    const auto c = CornerPixels(o, d);
    const int f = RoundPixel(FontPixels(o, d));
    const int H = c[2].Y - c[0].Y;
    // Whole text lines from the top of the box; a font size that rounds to zero pixels gives
    // no lines rather than a division by zero.
    int lines = f > 0 ? H / f : 0;
    if (o.FSingleLine) lines = 1;
    int band = lines * (f + 4);
    // Several lines stop at the box: the 4 pixels a line adds would otherwise carry the band
    // far past a tall box on screen, while on a printer's fine pixels it barely moves.
    if (!o.FSingleLine && std::abs(band) > std::abs(H)) band = H;
    r.Text = {c[0].X, c[0].Y, c[2].X, c[2].Y};
    // A box drawn upwards (P2 above P0) has a negative band that runs up from P0.
    r.Band = {c[0].X, c[0].Y, c[2].X, c[0].Y + band};
    return r;
}

} // namespace render

void TCSEdit::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    const double d = DeviceScale(hdc, dparams);
    const std::string sText = DisplayText(*this);
    TQualityScope quality(2);
    TKELDGraphics g(hdc);
    SetTextState(g, *this, d, FFillColor);
    const auto c = CornerPixels(*this, d);
    const TEditFieldPlaces places = EditFieldPlaces(*this, d);
    const TRect& band = places.Band;
    if ((dparams.DesignMode || (dparams.ShowFields && isEditable())) && band.Bottom != band.Top)
        Highlight(g, dparams.HighlightColor, band.Left, band.Top, band.Right, band.Bottom);

    g.PenStyle = psClear;
    g.BrushStyle = bsSolid;
    g.BrushColor = FFillColor;
    g.FontAlign = FTextAlign;
    TGraphicsDevice* clipped = FSingleLine ? ClipToFirstLine(g, c[0], c[2]) : nullptr;
    g.TextOut(places.Text, sText, 0);
    if (clipped) clipped->Restore();
    if (FSelected) {
        g.PenStyle = psSolid;
        DrawHandles(g, *this, c.data(), c.size(), dparams);
    }
}

void TCSButton::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    const double d = DeviceScale(hdc, dparams);
    const auto c = CornerPixels(*this, d);
    const int x0 = c[0].X, y0 = c[0].Y, x2 = c[2].X, y2 = c[2].Y;
    const int mx = (x0 + x2) / 2, my = (y0 + y2) / 2;
    TKELDGraphics g(hdc);
    g.LineJoin = 1;
    g.PenWidth = FLineWidth / 72.0 * d;
    g.PenColor = 0x707070;
    // The frame leaves the corner pixels open.
    g.MoveTo(x0, y0 + 1);
    g.LineTo(x0, y2 - 1);
    g.MoveTo(x0 + 1, y2);
    g.LineTo(x2 - 1, y2);
    g.MoveTo(x2, y2 - 1);
    g.LineTo(x2, y0 + 1);
    g.MoveTo(x2 - 1, y0);
    g.LineTo(x0 + 1, y0);

    TColor top[2] = {0xF2F2F2, 0xEAEAEA};
    TColor bottom[2] = {0xDFDFDF, 0xCFCFCF};
    if (FButtonState == CS_BUTTONSTATE_DOWN) {
        std::swap(top[0], bottom[0]);
        std::swap(top[1], bottom[1]);
    }
    g.PenStyle = psClear;
    g.GradientStyle = 1;
    g.SetGradientPoints({{mx, y0}, {mx, my}});
    g.BrushColor = top[0];
    g.GradientColor = top[1];
    g.Rectangle(x0 + 2, y0 + 2, x2 - 2, y2 - 2);
    g.GradientStyle = 1;
    g.SetGradientPoints({{mx, my}, {mx, y2}});
    g.BrushColor = bottom[0];
    g.GradientColor = bottom[1];
    g.Rectangle(x0 + 2, my, x2 - 2, y2 - 2);
    g.GradientStyle = 0;

    if (!FText.empty()) {
        TQualityScope quality(2);
        SetTextState(g, *this, d, 0x000000);
        int w = 0, h = 0;
        g.MeasureText(FText, w, h);
        g.TextOut(TPoint{x0 + (x2 - x0 - w) / 2, y0 + (y2 - y0 - h) / 2}, FText, 0);
    }
    if (FSelected) {
        g.PenStyle = psSolid;
        DrawHandles(g, *this, c.data(), c.size(), dparams);
    }
}

} // namespace ff
