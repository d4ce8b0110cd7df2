// A device in front of another that keeps the bounds of everything drawn through it, in the
// inner device's untransformed pixels: what a drawing covers, so that a canvas can later redraw
// just the pixels an object touched. The bounds are generous rather than tight (stroke joins,
// antialiasing and glyphs that reach past their advance are allowed for) but never smaller
// than the drawing. Without painting it only measures: nothing reaches the inner device except
// the state and the text measurement that the bounds depend on.
#pragma once

#include "rendering/device/GraphicsDevice.h"

namespace ff {

class TExtentDevice : public TGraphicsDevice
{
public:
    explicit TExtentDevice(TGraphicsDevice& inner, bool bPaint = true)
        : FInner(inner), FPaint(bPaint)
    {
    }

    // The bounds since the last Reset; Everything when a drawing covered the whole device
    // (a region that starts infinite).
    bool Empty() const { return !FAny && !FEverything; }
    bool Everything() const { return FEverything; }
    // In whole pixels: left and top inclusive, right and bottom exclusive.
    TRect Bounds() const;
    void Reset()
    {
        FAny = FEverything = false;
        FBounds = {};
    }

    double DpiX() const override { return FInner.DpiX(); }
    double DpiY() const override { return FInner.DpiY(); }
    void Save() override { FInner.Save(); }
    void Restore() override { FInner.Restore(); }
    void SetTransform(const TDevMatrix& m) override { FInner.SetTransform(m); }
    TDevMatrix Transform() const override { return FInner.Transform(); }
    void SetClip(const TDevRegion& r) override { FInner.SetClip(r); }
    void NoClip() override { FInner.NoClip(); }

    void FillPath(const TDevPath& path, const TDevBrush& brush, TDevQuality q) override;
    void StrokePath(const TDevPath& path, const TDevPen& pen, TDevQuality q) override;
    void FillRegion(const TDevRegion& r, const TDevBrush& brush, TDevQuality q) override;
    void FrameRegion(const TDevRegion& r, TColor c, int w, int h) override;
    std::vector<TRect> RegionRects(const TDevRegion& r, const TRect& bounds) override
    {
        return FInner.RegionRects(r, bounds);
    }
    void SetPixel(int x, int y, TColor c) override;

    bool HasFontFamily(std::string_view sFamily) override { return FInner.HasFontFamily(sFamily); }
    TDevTextExtent MeasureText(const TDevFont& font, std::string_view sText,
                               double dWrapWidth) override
    {
        return FInner.MeasureText(font, sText, dWrapWidth);
    }
    void TextPath(const TDevFont& font, std::string_view sText, const TDevTextLayout& layout,
                  TDevPath& out) override
    {
        FInner.TextPath(font, sText, layout, out);
    }
    void DrawText(const TDevFont& font, std::string_view sText, const TDevTextLayout& layout,
                  TColor c, int alpha) override;

    void DrawImage(const TBitmap& bmp, const TRectF& src, const TRectF& dest,
                   const TDevImageOptions& opt) override;

private:
    // Adds r (under the current transform when bTransformed) grown by dGrow device pixels.
    void Cover(const TRectF& r, double dGrow, bool bTransformed = true);
    // The bounds of a region's figures under the current transform; false when it is infinite.
    bool RegionBounds(const TDevRegion& r, TRectF& out) const;

    TGraphicsDevice& FInner;
    bool FPaint;
    bool FAny = false;
    bool FEverything = false;
    TRectF FBounds;
};

} // namespace ff
