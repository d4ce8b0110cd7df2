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

void TPageRenderer::InvertDashedFrame(int x1, int y1, int x2, int y2)
{
    if (FBitmap.IsEmpty()) return;
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2),
              b = std::max(y1, y2);
    // Windows' dash: 18 pixels on, 6 off, counted along the frame.
    int k = 0;
    auto dot = [&](int x, int y) {
        if (k++ % 24 < 18 && FBitmap.Contains(x, y))
            FBitmap.SetPixel(x, y, FBitmap.Pixel(x, y) ^ 0x00FFFFFFu);
    };
    // Every frame pixel exactly once, so that a second call undoes the first.
    for (int x = l; x <= r; ++x)
        dot(x, t);
    if (b == t) return;
    for (int y = t + 1; y <= b; ++y)
        dot(r, y);
    if (l == r) return;
    for (int x = r - 1; x >= l; --x)
        dot(x, b);
    for (int y = b - 1; y > t; --y)
        dot(l, y);
}

} // namespace ff
