#include "designer/canvas/PageRenderer.h"

#include "model/ClassCharSheet.h"
#include "rendering/device/GraphicsDevice.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/Numbers.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ff {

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
    return DrawAreaAround(bWhole ? page : area & page);
}

void TPageRenderer::DrawMissing(const QRect& area)
{
    if (!FSheet || FBitmap.IsEmpty()) return;
    const QRegion missing =
        QRegion(area & QRect(0, 0, FBitmap.Width, FBitmap.Height)).subtracted(FDrawn);
    if (!missing.isEmpty()) DrawAreaAround(missing.boundingRect());
}

bool TPageRenderer::DrawAreaAround(const QRect& r)
{
    if (!AroundDraw) return DrawArea(r);
    bool bOK = false;
    AroundDraw(*FSheet, [&] { bOK = DrawArea(r); });
    return bOK;
}

bool TPageRenderer::DrawArea(const QRect& r)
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
        TQtGraphicsDevice dev(p, dPpi, dPpi);
        if (background)
            sheet.DrawPage(dev, FScale);
        else
            sheet.Draw(dev, FScale);
    }
    for (int y = 0; y < r.height(); ++y) {
        const auto* line = reinterpret_cast<const TArgb*>(FArea.constScanLine(y));
        std::copy(line, line + r.width(),
                  FBitmap.Pixels.begin() + std::ptrdiff_t(r.top() + y) * W + r.left());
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
