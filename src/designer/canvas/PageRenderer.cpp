#include "designer/canvas/PageRenderer.h"

#include "model/ClassCharSheet.h"
#include "rendering/device/ExtentDevice.h"
#include "rendering/device/GraphicsDevice.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/Numbers.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace ff {

namespace {

// Keeps where each object drew (as the extent device saw it) and, given an area, leaves out the
// objects that drew wholly outside it last time; given a set, draws only those.
class TExtentRecorder : public TObjectDrawObserver
{
public:
    TExtentRecorder(TExtentDevice& dev, std::unordered_map<const TCSObject*, QRect>& extents)
        : FDev(dev), FExtents(extents)
    {
    }
    const QRect* Area = nullptr;
    const std::unordered_set<const TCSObject*>* Only = nullptr;

    bool Before(const TCSObject& o) override
    {
        if (Only && !Only->count(&o)) return false;
        if (Area) {
            const auto it = FExtents.find(&o);
            if (it != FExtents.end() && !it->second.intersects(*Area)) return false;
        }
        FDev.Reset();
        return true;
    }
    void After(const TCSObject& o) override
    {
        const TRect b = FDev.Bounds();
        FExtents[&o] = FDev.Empty() ? QRect()
                                    : QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1));
    }

private:
    TExtentDevice& FDev;
    std::unordered_map<const TCSObject*, QRect>& FExtents;
};

// Rectangles that overlap or touch become their common bounds, until none do.
void MergeTouching(std::vector<QRect>& rects)
{
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (std::size_t i = 0; i < rects.size() && !bMerged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].adjusted(-1, -1, 1, 1).intersects(rects[j])) {
                    rects[i] |= rects[j];
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    bMerged = true;
                    break;
                }
    }
}

} // namespace

TPageRenderer::TBackgroundKey TPageRenderer::KeyOf(const TCharacterSheet& sheet,
                                                   const TViewScale& view)
{
    TBackgroundKey k;
    k.Width = sheet.Width;
    k.Height = sheet.Height;
    k.GridSize = sheet.GridSize;
    k.MarginSize = sheet.MarginSize;
    k.GridVisible = sheet.GridVisible;
    k.PrintMode = sheet.PrintMode;
    k.Dpi = CS_DPI;
    k.ViewFactor = view.ViewFactor();
    k.PixelRatio = view.PixelRatio();
    return k;
}

TPageRenderer::TPageKey TPageRenderer::PageKeyOf(const TCharacterSheet& sheet,
                                               const TViewScale& view)
{
    TPageKey k;
    k.Background = KeyOf(sheet, view);
    k.Page = sheet.GetCurrentPage();
    k.HighlightColor = sheet.HighlightColor;
    k.DesignMode = sheet.DesignMode;
    k.ShowFields = sheet.ShowFields;
    return k;
}

const TBitmap* TPageRenderer::Background(TCharacterSheet& sheet, const TViewScale& view, int W,
                                         int H)
{
    const TBackgroundKey key = KeyOf(sheet, view);
    auto it = std::find_if(FBackgrounds.begin(), FBackgrounds.end(), [&](const TBackground& b) {
        return b.Key == key && b.Bitmap.Width == W && b.Bitmap.Height == H;
    });
    if (it == FBackgrounds.end()) {
        TBackground b{key, TBitmap(W, H, MakeArgb(255, 255, 255, 255))};
        auto dev = CreateBitmapDevice(b.Bitmap, view.DevicePixelsPerInch());
        if (!dev) return nullptr;
        sheet.DrawBackground(*dev, view);
        dev.reset();
        ++FBackgroundDraws;
        // Layers of a page setup that changed are of no further use.
        std::erase_if(FBackgrounds, [&](const TBackground& o) {
            TBackgroundKey k = o.Key;
            k.ViewFactor = key.ViewFactor;
            k.PixelRatio = key.PixelRatio;
            return !(k == key);
        });
        FBackgrounds.insert(FBackgrounds.begin(), std::move(b));
        // At 400 % on a screen of ratio 2 one layer is some 55 million pixels: older scales
        // are kept only while they are few and small together.
        auto total = [&] {
            std::int64_t n = 0;
            for (const TBackground& o : FBackgrounds)
                n += std::int64_t(o.Bitmap.Width) * o.Bitmap.Height;
            return n;
        };
        while (FBackgrounds.size() > KeptBackgrounds ||
               (FBackgrounds.size() > 1 && total() > KeptBackgroundPixels))
            FBackgrounds.pop_back();
    } else if (it != FBackgrounds.begin()) {
        std::rotate(FBackgrounds.begin(), it, it + 1);
    }
    return &FBackgrounds.front().Bitmap;
}

bool TPageRenderer::Render(TCharacterSheet& sheet, const TViewScale& view, const QRect& area)
{
    FUnderBand.clear(); // the page is drawn afresh
    FDrawn = QRegion();
    FScale = view;
    FSheet = &sheet;
    FPageKey = PageKeyOf(sheet, view);
    FExtents.clear();
    const double dPpi = view.DevicePixelsPerInch();
    const double w = RoundHalfEven(dPpi * sheet.Width), h = RoundHalfEven(dPpi * sheet.Height);
    if (!(w > 0 && h > 0 && w * h <= double(MaxBitmapPixels))) {
        FBitmap = TBitmap();
        FBackgrounds.clear();
        FSheet = nullptr;
        return false;
    }
    const int W = int(w), H = int(h);
    if (FBitmap.Width != W || FBitmap.Height != H) FBitmap.Resize(W, H, MakeArgb(255, 255, 255, 255));
    const QRect page(0, 0, W, H);
    const bool bWhole = area.isNull() || std::int64_t(W) * H <= WholePagePixels;
    return DrawAreaAround(bWhole ? page : area & page, false);
}

QRegion TPageRenderer::Update(TCharacterSheet& sheet, const TViewScale& view,
                              const std::vector<const TCSObject*>& objects, const QRect& area)
{
    const QRect page(0, 0, FBitmap.Width, FBitmap.Height);
    auto whole = [&] {
        Render(sheet, view, area);
        return QRegion(0, 0, FBitmap.Width, FBitmap.Height);
    };
    // The preview puts its texts into the fields only for the time of a drawing of the page,
    // and the objects' kept places are those of their own texts: it redraws whole.
    if (FSheet != &sheet || FBitmap.IsEmpty() || !(PageKeyOf(sheet, view) == FPageKey) ||
        !UseBackgroundCache || sheet.ActiveDrawingObject || objects.size() > UpdateObjectLimit ||
        AroundDraw)
        return whole();
    // Where they are: drawn once without pixels to learn it (a label takes its size here).
    const std::unordered_set<const TCSObject*> listed(objects.begin(), objects.end());
    std::unordered_map<const TCSObject*, QRect> now;
    {
        TBitmap scratch(1, 1, MakeArgb(255, 255, 255, 255));
        auto dev = CreateBitmapDevice(scratch, view.DevicePixelsPerInch());
        if (!dev) return whole();
        TExtentDevice measure(*dev, false);
        TExtentRecorder recorder(measure, now);
        recorder.Only = &listed;
        sheet.DrawPage(measure, view, &recorder);
    }
    // Both where they were and where they are get drawn anew; from now on they are where
    // they are (or nowhere, taken away or hidden).
    std::vector<QRect> rects;
    for (const TCSObject* o : objects) {
        const auto was = FExtents.find(o);
        const auto is = now.find(o);
        if (was != FExtents.end() && !was->second.isEmpty()) rects.push_back(was->second);
        if (is != now.end() && !is->second.isEmpty()) rects.push_back(is->second);
        if (is != now.end())
            FExtents[o] = is->second;
        else if (was != FExtents.end())
            FExtents.erase(was);
    }
    for (QRect& r : rects)
        r &= page;
    std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
    MergeTouching(rects);
    std::int64_t nPixels = 0;
    for (const QRect& r : rects)
        nPixels += std::int64_t(r.width()) * r.height();
    if (nPixels * 2 > std::int64_t(page.width()) * page.height()) return whole();
    QRegion drawn;
    for (const QRect& r : rects) {
        if (!RedrawArea(r)) return whole();
        drawn += r;
    }
    return drawn;
}

void TPageRenderer::DrawMissing(const QRect& area)
{
    if (!FSheet || FBitmap.IsEmpty()) return;
    const QRegion missing =
        QRegion(area & QRect(0, 0, FBitmap.Width, FBitmap.Height)).subtracted(FDrawn);
    if (!missing.isEmpty()) DrawAreaAround(missing.boundingRect());
}

bool TPageRenderer::DrawAreaAround(const QRect& r, bool bCull)
{
    if (!AroundDraw) return DrawArea(r, bCull);
    bool bOK = false;
    AroundDraw(*FSheet, [&] { bOK = DrawArea(r, bCull); });
    return bOK;
}

bool TPageRenderer::DrawArea(const QRect& r, bool bCull)
{
    if (r.isEmpty()) return true;
    // The band's saved pixels would put back what was there before this drawing.
    HideBand();
    TCharacterSheet& sheet = *FSheet;
    const int W = FBitmap.Width;
    const TBitmap* background = nullptr;
    if (UseBackgroundCache) {
        background = Background(sheet, FScale, W, FBitmap.Height);
        if (!background) return false;
        FBitmap.HasAlpha = background->HasAlpha;
    }
    // The part is drawn into an image of its own, so that nothing an object draws (some
    // lift their clip) reaches pixels outside it; the white page makes it opaque, so its
    // pixels are premultiplied as they are.
    if (FArea.size() != r.size()) FArea = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
    const double dPpi = FScale.DevicePixelsPerInch();
    const int dpm = int(std::lround(dPpi / 0.0254));
    FArea.setDotsPerMeterX(dpm);
    FArea.setDotsPerMeterY(dpm);
    for (int y = 0; y < r.height(); ++y) {
        auto* line = reinterpret_cast<TArgb*>(FArea.scanLine(y));
        if (background) {
            auto from = background->Pixels.begin() + std::ptrdiff_t(r.top() + y) * W + r.left();
            std::copy(from, from + r.width(), line);
        } else {
            std::fill(line, line + r.width(), MakeArgb(255, 255, 255, 255));
        }
    }
    {
        QPainter p(&FArea);
        p.translate(-r.topLeft());
        TQtGraphicsDevice qdev(p, dPpi, dPpi);
        TExtentDevice dev(qdev);
        TExtentRecorder recorder(dev, FExtents);
        if (bCull) recorder.Area = &r;
        if (!background) sheet.DrawBackground(dev, FScale);
        sheet.DrawPage(dev, FScale, &recorder);
    }
    for (int y = 0; y < r.height(); ++y) {
        const auto* line = reinterpret_cast<const TArgb*>(FArea.constScanLine(y));
        std::copy(line, line + r.width(),
                  FBitmap.Pixels.begin() + std::ptrdiff_t(r.top() + y) * W + r.left());
    }
    FDrawn += r;
    return true;
}

bool TPageRenderer::RedrawArea(const QRect& r)
{
    HideBand(); // its saved pixels would put back what was there before
    TCharacterSheet& sheet = *FSheet;
    const int W = FBitmap.Width, H = FBitmap.Height;
    const QRect page(0, 0, W, H);
    const TBitmap* background = Background(sheet, FScale, W, H);
    if (!background) return false;
    // The objects are drawn whole, in the bitmap's own coordinates: drawn into a part of its
    // own, a dashed line cut at the part's edge or a gradient moved by the part's corner comes
    // out a pixel different from the whole page's. What they draw outside r is put back.
    QRect reach = r;
    const TCharacterSheetPage* p = sheet.GetCurrentPage();
    for (const auto& o : p->Objects) {
        if (!(o->FVisible || sheet.DesignMode)) continue;
        const auto it = FExtents.find(o.get());
        if (it == FExtents.end()) {
            reach = page; // not drawn yet: it may reach anywhere
            break;
        }
        if (it->second.intersects(r)) reach |= it->second;
    }
    reach &= page;
    std::vector<TArgb> saved(std::size_t(reach.width()) * std::size_t(reach.height()));
    auto row = [&](int y) { return FBitmap.Pixels.begin() + std::ptrdiff_t(y) * W; };
    for (int y = reach.top(); y <= reach.bottom(); ++y)
        std::copy(row(y) + reach.left(), row(y) + reach.left() + reach.width(),
                  saved.begin() + std::ptrdiff_t(y - reach.top()) * reach.width());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto from = background->Pixels.begin() + std::ptrdiff_t(y) * W + r.left();
        std::copy(from, from + r.width(), row(y) + r.left());
    }
    {
        // The page is opaque, so its pixels are premultiplied as they are.
        QImage img(reinterpret_cast<uchar*>(FBitmap.Pixels.data()), W, H, qsizetype(W) * 4,
                   QImage::Format_ARGB32_Premultiplied);
        const double dPpi = FScale.DevicePixelsPerInch();
        const int dpm = int(std::lround(dPpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        QPainter painter(&img);
        TQtGraphicsDevice qdev(painter, dPpi, dPpi);
        TExtentDevice dev(qdev);
        TExtentRecorder recorder(dev, FExtents);
        recorder.Area = &r;
        sheet.DrawPage(dev, FScale, &recorder);
    }
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
        const auto from = saved.begin() + std::ptrdiff_t(y - reach.top()) * reach.width();
        if (y < r.top() || y > r.bottom()) {
            std::copy(from, from + reach.width(), row(y) + reach.left());
            continue;
        }
        std::copy(from, from + (r.left() - reach.left()), row(y) + reach.left());
        std::copy(from + (r.right() + 1 - reach.left()), from + reach.width(),
                  row(y) + r.right() + 1);
    }
    FDrawn += r;
    return true;
}

void TPageRenderer::LayOutLabels(TCharacterSheet& sheet)
{
    TBitmap scratch(1, 1, MakeArgb(255, 255, 255, 255));
    auto dev = CreateBitmapDevice(scratch, CS_DPI);
    if (!dev) return;
    TCSDrawParams dparams; // as DrawPage gives them
    dparams.HighlightColor = sheet.HighlightColor;
    dparams.DesignMode = sheet.DesignMode;
    dparams.ShowFields = sheet.ShowFields;
    dparams.PrintMode = sheet.PrintMode;
    for (const auto& page : sheet.Pages)
        for (const auto& o : page->Objects)
            if (o->FTypeID == CS_LABEL && (o->FVisible || sheet.DesignMode)) o->Draw(*dev, dparams);
}

void TPageRenderer::HideBand()
{
    // Backwards, so that a pixel listed twice ends with its first saved value.
    for (auto it = FUnderBand.rbegin(); it != FUnderBand.rend(); ++it)
        if (it->first < FBitmap.Pixels.size()) FBitmap.Pixels[it->first] = it->second;
    FUnderBand.clear();
}

void TPageRenderer::ShowBand(int x1, int y1, int x2, int y2)
{
    HideBand();
    if (FBitmap.IsEmpty()) return;
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2),
              b = std::max(y1, y2);
    int k = 0;
    auto dot = [&](int x, int y) {
        const bool black = k++ % 8 < 4;
        if (!FBitmap.Contains(x, y)) return;
        const std::size_t i = std::size_t(y) * FBitmap.Width + x;
        FUnderBand.emplace_back(i, FBitmap.Pixels[i]);
        FBitmap.Pixels[i] = black ? MakeArgb(255, 0, 0, 0) : MakeArgb(255, 255, 255, 255);
    };
    for (int x = l; x <= r; ++x)
        dot(x, t);
    for (int y = t + 1; y <= b; ++y)
        dot(r, y);
    if (b > t)
        for (int x = r - 1; x >= l; --x)
            dot(x, b);
    if (r > l)
        for (int y = b - 1; y > t; --y)
            dot(l, y);
}

} // namespace ff
