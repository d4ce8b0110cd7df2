#include "designer/canvas/PageRenderer.h"

#include "model/ClassCharSheet.h"
#include "rendering/device/GraphicsDevice.h"
#include "support/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace ff {

TPageRenderer::TBackgroundKey TPageRenderer::KeyOf(const TCharacterSheet& sheet)
{
    TBackgroundKey k;
    k.Width = sheet.Width;
    k.Height = sheet.Height;
    k.GridSize = sheet.GridSize;
    k.MarginSize = sheet.MarginSize;
    k.GridVisible = sheet.GridVisible;
    k.PrintMode = sheet.PrintMode;
    k.Dpi = CS_DPI;
    return k;
}

bool TPageRenderer::Render(TCharacterSheet& sheet)
{
    FUnderBand.clear(); // the page is drawn afresh
    const double w = RoundHalfEven(CS_DPI * sheet.Width), h = RoundHalfEven(CS_DPI * sheet.Height);
    if (!(w > 0 && h > 0 && w * h <= double(MaxBitmapPixels))) {
        FBitmap = TBitmap();
        FBackground = TBitmap();
        FKey = TBackgroundKey();
        return false;
    }
    const int W = int(w), H = int(h);
    const TArgb white = MakeArgb(255, 255, 255, 255);
    if (FBitmap.Width != W || FBitmap.Height != H) FBitmap.Resize(W, H, white);

    if (!UseBackgroundCache) {
        std::fill(FBitmap.Pixels.begin(), FBitmap.Pixels.end(), white);
        auto dev = CreateBitmapDevice(FBitmap, CS_DPI);
        if (!dev) return false;
        sheet.Draw(*dev);
        return true;
    }
    const TBackgroundKey key = KeyOf(sheet);
    if (!(key == FKey) || FBackground.Width != W || FBackground.Height != H) {
        FBackground.Resize(W, H, white);
        auto dev = CreateBitmapDevice(FBackground, CS_DPI);
        if (!dev) return false;
        sheet.DrawBackground(*dev);
        dev.reset();
        FKey = key;
        ++FBackgroundDraws;
    }
    FBitmap.HasAlpha = FBackground.HasAlpha;
    std::copy(FBackground.Pixels.begin(), FBackground.Pixels.end(), FBitmap.Pixels.begin());
    auto dev = CreateBitmapDevice(FBitmap, CS_DPI);
    if (!dev) return false;
    sheet.DrawPage(*dev);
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
