// A drawing device that records every request instead of drawing, with simple fixed text
// metrics, so the drawing rules can be checked without pixels.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rendering/device/GraphicsDevice.h"
#include "support/Text.h"

namespace ff::test {

// One recorded device call; Kind tells which fields that call filled, the rest keep their
// defaults, and Add always stamps Transform with the device transform current at the time of the
// call.
struct TRecord
{
    enum class TKind {
        Fill,
        Stroke,
        FillRegion,
        FrameRegion,
        SetPixel,
        Text,
        TextPath,
        Image,
        Save,
        Restore,
        SetTransform,
        SetClip,
        NoClip
    };
    TKind Kind;
    // Set only by FillPath, StrokePath and FillRegion; other records keep this default.
    TDevQuality Quality = TDevQuality::GdiAliased;
    TDevPath Path;
    TDevBrush Brush;
    TDevPen Pen;
    TDevMatrix Transform; // the device transform in force
    TDevRegion Region;
    TDevFont Font;
    TDevTextLayout Layout;
    std::string Text;
    TColor Color = 0;
    int Alpha = 0;
    TRectF Src, Dest;
    TDevImageOptions ImageOptions;
    // SetPixel stores its coordinates here, while FrameRegion reuses X for the frame width and
    // leaves Y at zero.
    int X = 0, Y = 0;
};

// Stands in for a real device: each drawing or state call appends a TRecord to Records in call
// order, and text is measured with the fixed CharWidth and LineHeight so sizes are predictable.
class TRecordingDevice : public TGraphicsDevice
{
public:
    std::vector<TRecord> Records;
    // HasFontFamily answers from this set by exact, case-sensitive match; tests may edit it to
    // make a family missing.
    std::set<std::string> Families{"Verdana", "Liberation Serif", "DejaVu Sans"};
    // Reported for both axes by DpiX and DpiY.
    double Dpi = 96;
    // Each character is 0.5 em wide, each line 1.25 em high.
    static constexpr double CharWidth = 0.5, LineHeight = 1.25;

    double DpiX() const override { return Dpi; }
    double DpiY() const override { return Dpi; }
    // Save pushes the current transform and Restore pops it; a Restore with an empty stack keeps
    // the transform but is still recorded.
    void Save() override
    {
        m_Stack.push_back(m_T);
        Add(TRecord::TKind::Save);
    }
    void Restore() override
    {
        if (!m_Stack.empty()) {
            m_T = m_Stack.back();
            m_Stack.pop_back();
        }
        Add(TRecord::TKind::Restore);
    }
    void SetTransform(const TDevMatrix& m) override
    {
        m_T = m;
        Add(TRecord::TKind::SetTransform);
    }
    TDevMatrix Transform() const override { return m_T; }
    // The clip changes nothing the device does; it is only kept in the record's Region.
    void SetClip(const TDevRegion& r) override { Add(TRecord::TKind::SetClip).Region = r; }
    void NoClip() override { Add(TRecord::TKind::NoClip); }
    void FillPath(const TDevPath& path, const TDevBrush& brush, TDevQuality q) override
    {
        auto& r = Add(TRecord::TKind::Fill);
        r.Path = path;
        r.Brush = brush;
        r.Quality = q;
    }
    void StrokePath(const TDevPath& path, const TDevPen& pen, TDevQuality q) override
    {
        auto& r = Add(TRecord::TKind::Stroke);
        r.Path = path;
        r.Pen = pen;
        r.Quality = q;
    }
    void FillRegion(const TDevRegion& rg, const TDevBrush& brush, TDevQuality q) override
    {
        auto& r = Add(TRecord::TKind::FillRegion);
        r.Region = rg;
        r.Brush = brush;
        r.Quality = q;
    }
    // The trailing int argument is ignored.
    void FrameRegion(const TDevRegion& rg, TColor c, int w, int) override
    {
        auto& r = Add(TRecord::TKind::FrameRegion);
        r.Region = rg;
        r.Color = c;
        r.X = w;
    }
    // Always returns no rectangles, whatever the region.
    std::vector<TRect> RegionRects(const TDevRegion&, const TRect&) override { return {}; }
    void SetPixel(int x, int y, TColor c) override
    {
        auto& r = Add(TRecord::TKind::SetPixel);
        r.X = x;
        r.Y = y;
        r.Color = c;
    }
    bool HasFontFamily(std::string_view s) override { return Families.count(std::string(s)) > 0; }
    // Each line's width is its UTF-16 length times CharWidth times font.PixelSize; a line wider
    // than a positive wrap counts as several lines of wrap width. Example with PixelSize 10 and
    // wrap 15: "abcd" gives lw 20, parts int(20/15)+1 = 2, extent {15, 2*1.25*10 = 25}. A wrap of
    // zero or less never wraps.
    TDevTextExtent MeasureText(const TDevFont& font, std::string_view s, double wrap) override
    {
        const auto lines = SplitLines(s);
        double w = 0;
        int n = 0;
        for (const auto& l : lines) {
            const double lw = Utf16Length(l) * CharWidth * font.PixelSize;
            // Capped: a huge text box must not overflow the count.
            const int parts = wrap > 0 && lw > wrap ? int(std::min(lw / wrap, 1e6)) + 1 : 1;
            w = std::max(w, parts > 1 ? wrap : lw);
            n += parts;
        }
        return {w, n * LineHeight * font.PixelSize};
    }
    // Besides recording, adds one rectangle to out at the layout box's top-left, sized by
    // MeasureText with the box width as wrap.
    void TextPath(const TDevFont& font, std::string_view s, const TDevTextLayout& layout,
                  TDevPath& out) override
    {
        auto& r = Add(TRecord::TKind::TextPath);
        r.Font = font;
        r.Text = std::string(s);
        r.Layout = layout;
        const auto e = MeasureText(font, s, layout.Box.Width());
        out.AddRect({layout.Box.Left, layout.Box.Top, layout.Box.Left + e.Width,
                     layout.Box.Top + e.Height});
    }
    void DrawText(const TDevFont& font, std::string_view s, const TDevTextLayout& layout, TColor c,
                  int alpha) override
    {
        auto& r = Add(TRecord::TKind::Text);
        r.Font = font;
        r.Text = std::string(s);
        r.Layout = layout;
        r.Color = c;
        r.Alpha = alpha;
    }
    // The bitmap itself is not recorded, only the rectangles and options.
    void DrawImage(const TBitmap&, const TRectF& src, const TRectF& dest,
                   const TDevImageOptions& opt) override
    {
        auto& r = Add(TRecord::TKind::Image);
        r.Src = src;
        r.Dest = dest;
        r.ImageOptions = opt;
    }

    // The records of one kind, in order.
    std::vector<const TRecord*> Of(TRecord::TKind k) const
    {
        std::vector<const TRecord*> out;
        for (const auto& r : Records)
            if (r.Kind == k) out.push_back(&r);
        return out;
    }
    // The records that put marks on the device; state calls and TextPath, which only builds a
    // path, are left out.
    std::vector<const TRecord*> Drawing() const
    {
        std::vector<const TRecord*> out;
        for (const auto& r : Records)
            if (r.Kind == TRecord::TKind::Fill || r.Kind == TRecord::TKind::Stroke ||
                r.Kind == TRecord::TKind::Text || r.Kind == TRecord::TKind::Image ||
                r.Kind == TRecord::TKind::SetPixel || r.Kind == TRecord::TKind::FillRegion ||
                r.Kind == TRecord::TKind::FrameRegion)
                out.push_back(&r);
        return out;
    }
    // Leaves the transform and the Save stack as they are.
    void Clear() { Records.clear(); }

private:
    // The returned reference is valid only until the next push_back, which may reallocate, so
    // callers fill its fields at once.
    TRecord& Add(TRecord::TKind k)
    {
        Records.push_back({});
        Records.back().Kind = k;
        Records.back().Transform = m_T;
        return Records.back();
    }
    TDevMatrix m_T;
    std::vector<TDevMatrix> m_Stack;
};

// The bounding box of a recorded path.
inline TRectF Bounds(const TRecord* r)
{
    // Only Fill and Stroke records carry a path; for other kinds this is the bounds of an empty
    // default path.
    return r->Path.Bounds();
}

} // namespace ff::test
