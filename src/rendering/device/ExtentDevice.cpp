#include "rendering/device/ExtentDevice.h"

#include <algorithm>
#include <cmath>

namespace ff {

namespace {

// How far one device pixel of drawing may reach after the transform (its largest stretch).
double Stretch(const TDevMatrix& m)
{
    return std::max({std::hypot(m.M11, m.M12), std::hypot(m.M21, m.M22), 1.0});
}

void Unite(TRectF& into, const TRectF& r, bool& bAny)
{
    if (!bAny) {
        into = r;
        bAny = true;
        return;
    }
    into.Left = std::min(into.Left, r.Left);
    into.Top = std::min(into.Top, r.Top);
    into.Right = std::max(into.Right, r.Right);
    into.Bottom = std::max(into.Bottom, r.Bottom);
}

// Antialiased edges and pixel snapping reach into the next pixel.
constexpr double kEdge = 2;

} // namespace

TRect TExtentDevice::Bounds() const
{
    // Far beyond any page, yet with room for widths and sums in int.
    constexpr int kFar = 1 << 28;
    if (FEverything) return {-kFar, -kFar, kFar, kFar};
    if (!FAny) return {};
    auto clampToInt = [](double v) {
        return static_cast<int>(std::clamp(v, double(-kFar), double(kFar)));
    };
    return {clampToInt(std::floor(FBounds.Left)), clampToInt(std::floor(FBounds.Top)),
            clampToInt(std::ceil(FBounds.Right)), clampToInt(std::ceil(FBounds.Bottom))};
}

void TExtentDevice::Cover(const TRectF& r, double dGrow, bool bTransformed)
{
    TRectF box = r;
    if (bTransformed) {
        const TDevMatrix m = FInner.Transform();
        if (!m.IsIdentity()) {
            const TPointF c[4] = {m.Map({r.Left, r.Top}), m.Map({r.Right, r.Top}),
                                  m.Map({r.Left, r.Bottom}), m.Map({r.Right, r.Bottom})};
            box = {c[0].X, c[0].Y, c[0].X, c[0].Y};
            for (const TPointF& p : c) {
                box.Left = std::min(box.Left, p.X);
                box.Top = std::min(box.Top, p.Y);
                box.Right = std::max(box.Right, p.X);
                box.Bottom = std::max(box.Bottom, p.Y);
            }
        }
    }
    if (!(std::isfinite(box.Left) && std::isfinite(box.Top) && std::isfinite(box.Right) &&
          std::isfinite(box.Bottom))) {
        FEverything = true;
        return;
    }
    const double g = dGrow + kEdge;
    Unite(FBounds,
          {std::min(box.Left, box.Right) - g, std::min(box.Top, box.Bottom) - g,
           std::max(box.Left, box.Right) + g, std::max(box.Top, box.Bottom) + g},
          FAny);
}

bool TExtentDevice::RegionBounds(const TDevRegion& r, TRectF& out) const
{
    if (r.StartsInfinite) return false;
    bool bAny = false;
    for (const TDevRegion::TStep& s : r.Steps) {
        // Intersecting and excluding only take away.
        if (s.Op == TDevCombine::Intersect || s.Op == TDevCombine::Exclude || s.Path.Empty())
            continue;
        Unite(out, s.Path.Bounds(), bAny);
    }
    if (!bAny) out = {};
    return true;
}

void TExtentDevice::FillPath(const TDevPath& path, const TDevBrush& brush, TDevQuality q)
{
    if (!path.Empty()) Cover(path.Bounds(), 0);
    if (FPaint) FInner.FillPath(path, brush, q);
}

void TExtentDevice::StrokePath(const TDevPath& path, const TDevPen& pen, TDevQuality q)
{
    // Mitred corners reach out up to a whole pen width (the miter limit), round ones half.
    if (!path.Empty())
        Cover(path.Bounds(), std::max(pen.Width, 1.0) * Stretch(FInner.Transform()));
    if (FPaint) FInner.StrokePath(path, pen, q);
}

void TExtentDevice::FillRegion(const TDevRegion& r, const TDevBrush& brush, TDevQuality q)
{
    TRectF box;
    if (!RegionBounds(r, box))
        FEverything = true;
    else if (!r.Steps.empty())
        Cover(box, 0);
    if (FPaint) FInner.FillRegion(r, brush, q);
}

void TExtentDevice::FrameRegion(const TDevRegion& r, TColor c, int w, int h)
{
    TRectF box;
    if (!RegionBounds(r, box))
        FEverything = true;
    else if (!r.Steps.empty())
        Cover(box, std::max(std::abs(w), std::abs(h)));
    if (FPaint) FInner.FrameRegion(r, c, w, h);
}

void TExtentDevice::SetPixel(int x, int y, TColor c)
{
    Cover({double(x), double(y), double(x) + 1, double(y) + 1}, 0, false);
    if (FPaint) FInner.SetPixel(x, y, c);
}

void TExtentDevice::DrawText(const TDevFont& font, std::string_view sText,
                             const TDevTextLayout& layout, TColor c, int alpha)
{
    if (!sText.empty()) {
        const double boxW = std::max(layout.Box.Width(), 0.0);
        const TDevTextExtent e = FInner.MeasureText(font, sText, boxW);
        // Lines are placed at the left, centre or right of the box; none is wider than e.
        const double l = layout.Box.Left;
        const double left = layout.Align == TDevAlign::Near     ? l
                            : layout.Align == TDevAlign::Center ? l + (boxW - e.Width) / 2
                                                                 : l + boxW - e.Width;
        const double right = layout.Align == TDevAlign::Near ? l + std::max(e.Width, boxW)
                                                             : std::max(left + e.Width, l + boxW);
        // Glyphs reach past their advance and line (italics, accents, underline): an em all
        // round is more than any common font needs.
        const double em = std::abs(font.PixelSize);
        Cover({std::min(left, l), layout.Box.Top, right, layout.Box.Top + e.Height},
              std::isfinite(em) ? em : 0);
    }
    if (FPaint) FInner.DrawText(font, sText, layout, c, alpha);
}

void TExtentDevice::DrawImage(const TBitmap& bmp, const TRectF& src, const TRectF& dest,
                              const TDevImageOptions& opt)
{
    if (!bmp.IsEmpty()) Cover(dest, 0);
    if (FPaint) FInner.DrawImage(bmp, src, dest, opt);
}

} // namespace ff
