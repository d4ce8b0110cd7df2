// Drawing of placed images and image-select fields.
#include "model/ClassCSImage.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "support/geometry/Geometry.h"
#include "rendering/objects/ObjectRendering.h"

namespace ff {

using namespace render;

// Needs at least four points and an image; without an image nothing is drawn here, not even the
// handles.
void TCSImage::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4 || !HasImage(*this)) return;
    const double d = DeviceScale(hdc, dparams);
    const auto c = CornerPixels(*this, d);
    int w = 0, h = 0;
    // w and h stay 0 when the size cannot be read from the stream, and the bitmap is then skipped
    // below while the handles are still drawn.
    GetBitmapSizeFromStream(*Image, w, h);
    const TRect box{c[0].X, c[0].Y, c[2].X, c[2].Y};
    TKELDGraphics g(hdc);
    g.UseGP = true;
    {
        // A grayscale image draws in colour mode 3, any other keeps the current mode; the scope
        // puts the previous mode back before the handles are drawn.
        TColorModeScope mode(FImageGrayscale ? 3 : GraphicsColorMode);
        if (w > 0 && h > 0) {
            const TRect whole{0, 0, w, h};
            // Best fit places the whole bitmap centred within the box, and every other scaling
            // mode stretches it over the box.
            const TRect dest =
                FImageScalingMode == CS_IMAGE_BESTFIT ? FitRectCentered(whole, box) : box;
            g.DrawBitmapStream(*Image, whole, dest);
        }
    }
    if (FSelected) DrawHandles(g, *this, c.data(), c.size(), dparams);
}

void TCSImageSelect::Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams)
{
    if (Points.size() < 4) return;
    // Normalised to the rectangle spanned by P0 and P2, written back into the object.
    Points[1] = {Points[0].X, Points[2].Y};
    Points[3] = {Points[2].X, Points[0].Y};
    const double d = DeviceScale(hdc, dparams);
    const auto c = CornerPixels(*this, d);
    TKELDGraphics g(hdc);
    if (dparams.DesignMode || dparams.ShowFields)
        Highlight(g, dparams.HighlightColor, c[0].X, c[0].Y, c[2].X, c[2].Y);
    // TCSImage::Draw also draws the handles when selected; they are drawn once more after the
    // frame.
    if (HasImage(*this)) TCSImage::Draw(hdc, dparams);
    g.PenColor = FLineColor;
    // The line width is stored in points (1/72 inch): a width of 1 at d = 96 gives a pen of 1.333
    // pixels.
    g.PenWidth = FLineWidth / 72.0 * d;
    g.PenStyle = psSolid;
    g.Polyline({c[0], c[1], c[2], c[3], c[0]});
    {
        TQualityScope quality(2);
        // The text shows only while there is no image, filled with the fill colour.
        if (!HasImage(*this) && !FText.empty()) {
            SetTextState(g, *this, d, FFillColor);
            g.ClearFill = false;
            g.TextOut(c[0], FText, 0);
        }
    }
    if (FSelected) {
        g.PenStyle = psSolid;
        DrawHandles(g, *this, c.data(), c.size(), dparams);
    }
}

} // namespace ff
