// Stored images drawn onto the Qt bitmap device, checked on a handful of pixels: scaling,
// conventions, colour modes, colour key, alpha, rotation, the alpha-blend path, thumbnails.
#include <gtest/gtest.h>

#include "GraphicsSettingsScope.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/bitmaps/ImageCache.h"
#include "rendering/device/KELDGraphics.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "rendering/bitmaps/QtImageCodec.h"

namespace ff {
namespace {

constexpr TArgb White = 0xFFFFFFFF, Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00;
constexpr TRect Whole{-1, -1, -1, -1};

// 200 x 100: left half red, right half blue.
TBitmap RedBlue()
{
    // Every pixel starts red and only columns 100 to 199 are repainted, so the split falls exactly
    // at x = 100.
    TBitmap b(200, 100, Red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            b.SetPixel(x, y, Blue);
    // Marked opaque so its encoding carries no alpha; the colour-key tests rely on this flag
    // deciding whether ClearFill keys out the top-left colour.
    b.HasAlpha = false;
    return b;
}

std::string Png(const TBitmap& b)
{
    TMemoryStream m;
    // A failed save is recorded as a test failure, but the helper still returns whatever bytes the
    // stream holds.
    EXPECT_TRUE(SaveBitmapToStream(b, m, "placeholder.png"));
    return m.Bytes();
}

// A base, so the adapters are in place before the fixture's members encode their images.
struct QtAdapters
{
    QtAdapters()
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
    }
};

// Base classes are constructed before members, so the codec and device are installed before
// redBlue is encoded by its initializer.
class QtBitmapDrawTest : public ::testing::Test, private QtAdapters
{
protected:
    // Declared first, so it is constructed before page and redBlue and destroyed after them.
    test::TGraphicsSettingsScope settings;

    // Draws onto a fresh white 220 x 120 page; the page holds the pixels afterwards.
    template <class F> void Draw(F&& fn, int w = 220, int h = 120)
    {
        // Each call replaces the page, so pixels never carry over from an earlier draw in the same
        // test.
        page = TBitmap(w, h, White);
        // At 96 DPI one drawing unit lands on one page pixel; the assertions read pixels at the
        // same coordinates they draw to.
        auto dev = CreateBitmapDevice(page, 96);
        // ASSERT_TRUE here returns only from Draw, so the caller then checks a blank white page.
        ASSERT_TRUE(dev);
        TKELDGraphics g(dev.get());
        // At scope exit g is destroyed before dev, and both are gone before the caller reads page.
        fn(g);
    }

    TBitmap page;
    TMemoryStream redBlue{Png(RedBlue())};
};

TEST_F(QtBitmapDrawTest, HalfSizeIntoTheDestination)
{
    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        g.DrawBitmapStreamGP(redBlue, {0, 0, 200, 100}, {10, 10, 110, 60});
    });
    // 200 x 100 into the 100 x 50 box from (10,10): red covers x 10 to 59, blue x 60 to 109, rows
    // 10 to 59.
    EXPECT_EQ(page.Pixel(10, 10), Red);
    EXPECT_EQ(page.Pixel(59, 59), Red);
    EXPECT_EQ(page.Pixel(60, 10), Blue);
    EXPECT_EQ(page.Pixel(109, 59), Blue);
    // One pixel past each edge of the box; its right and bottom bounds (110, 60) are exclusive.
    for (auto [x, y] : {std::pair{9, 30}, {110, 30}, {60, 9}, {60, 60}})
        EXPECT_EQ(page.Pixel(x, y), White) << x << "," << y;
}

TEST_F(QtBitmapDrawTest, OwnSizeAtTheOriginAndNearestNeighbour)
{
    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        g.DrawBitmapStream(redBlue, Whole, Whole);
    });
    EXPECT_EQ(page.Pixel(0, 0), Red);
    EXPECT_EQ(page.Pixel(99, 99), Red);
    EXPECT_EQ(page.Pixel(100, 0), Blue);
    EXPECT_EQ(page.Pixel(199, 99), Blue);
    // One column past the 200-pixel width and one row past the 100-pixel height.
    EXPECT_EQ(page.Pixel(200, 50), White);
    EXPECT_EQ(page.Pixel(50, 100), White);

    // Two pixels blown up to 100 wide: hard edge, no blend.
    TBitmap two(2, 1, 0xFF000000);
    two.SetPixel(1, 0, White);
    TMemoryStream m(Png(two));
    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        // Each source pixel becomes 50 columns wide, so x 0 to 49 are black and x 50 to 99 white.
        g.DrawBitmapStream(m, {0, 0, 2, 1}, {0, 0, 100, 10});
    });
    // ASSERT_EQ stops at the first wrong column instead of reporting up to 100 failures.
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(page.Pixel(x, 5), x < 50 ? 0xFF000000u : White) << x;
}

TEST_F(QtBitmapDrawTest, ColourModes)
{
    TMemoryStream red(Png(TBitmap(10, 10, Red)));
    TMemoryStream white(Png(TBitmap(10, 10, White)));
    struct
    {
        int mode;
        TMemoryStream* image;
        TArgb expected;
    } cases[] = {
        {3, &red, MakeArgb(255, 76, 76, 76)},      // 0.299 x 255
        {2, &red, MakeArgb(255, 76, 76, 76)},      // grayscale matrix as well
        {4, &white, MakeArgb(255, 255, 255, 239)}, // sepia, clamped
        {1, &red, Red},                            // images are not blackened
        {0, &red, Red},
    };
    // GraphicsColorMode is global and read at draw time; the last case leaves it at 0.
    for (const auto& c : cases) {
        GraphicsColorMode = c.mode;
        Draw([&](TKELDGraphics& g) { g.DrawBitmapStream(*c.image, Whole, {0, 0, 10, 10}); });
        // Grayscale red gives 0.299 x 255 = 76.2, stored as 76; sepia of white overflows in red
        // and green, which are clamped to 255.
        EXPECT_EQ(page.Pixel(5, 5), c.expected) << "mode " << c.mode;
    }
}

TEST_F(QtBitmapDrawTest, ColourKeyAndAlpha)
{
    // Opaque image whose top-left colour (green) also frames a red centre.
    TBitmap framed(10, 10, Green);
    // A 4 x 4 red centre at x and y 3 to 6, framed by green.
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            framed.SetPixel(x, y, Red);
    framed.HasAlpha = false;
    // Both streams hold the same pixels and differ only in the HasAlpha flag.
    TMemoryStream opaque(Png(framed));
    framed.HasAlpha = true;
    TMemoryStream withAlpha(Png(framed));

    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        // With ClearFill the opaque image's green frame is keyed out, leaving white paper at
        // (0,0), while the alpha image at x 20 keeps its green.
        g.ClearFill = true;
        g.DrawBitmapStream(opaque, Whole, {0, 0, 10, 10});
        g.DrawBitmapStream(withAlpha, Whole, {20, 0, 30, 10});
        g.ClearFill = false;
        // Half alpha over white: red stays 255 and green and blue blend from 0 toward 255, about
        // 127.
        g.Alpha = 128;
        g.DrawBitmapStream(opaque, Whole, {40, 0, 50, 10});
    });
    EXPECT_EQ(page.Pixel(0, 0), White); // keyed out
    EXPECT_EQ(page.Pixel(5, 5), Red);
    EXPECT_EQ(page.Pixel(20, 0), Green); // an image with alpha keeps its colours
    const TArgb half = page.Pixel(45, 5);
    EXPECT_EQ(ArgbRed(half), 255u);
    EXPECT_NEAR(int(ArgbGreen(half)), 127, 2);
    EXPECT_NEAR(int(ArgbBlue(half)), 127, 2);
}

TEST_F(QtBitmapDrawTest, RotationTurnsAboutTheCentre)
{
    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        // Turned 180 degrees about the box centre (60,35), the red left half lands on the right,
        // so (15,30) is blue and (105,30) red.
        g.Rotation = 180;
        g.DrawBitmapStream(redBlue, {0, 0, 200, 100}, {10, 10, 110, 60});
        g.Rotation = 0;
        // 200 x 100 into 20 x 10: x 151 falls in the red half and x 169 in the blue half,
        // unrotated.
        g.DrawBitmapStream(redBlue, {0, 0, 200, 100}, {150, 100, 170, 110}); // rotation undone
    });
    EXPECT_EQ(page.Pixel(15, 30), Blue);
    EXPECT_EQ(page.Pixel(105, 30), Red);
    EXPECT_EQ(page.Pixel(151, 105), Red);
    EXPECT_EQ(page.Pixel(169, 105), Blue);

    // 90 degrees: counter-clockwise on the page, so the left (red) half ends at the bottom.
    Draw([&](TKELDGraphics& g) {
        g.UseGP = true;
        g.Rotation = 90;
        // About centre (60,35) the 100 x 50 box becomes 50 x 100, spanning x 35 to 85 and y -15 to
        // 85, so (15,35) stays white.
        g.DrawBitmapStream(redBlue, {0, 0, 200, 100}, {10, 10, 110, 60});
    });
    EXPECT_EQ(page.Pixel(60, 75), Red);
    EXPECT_EQ(page.Pixel(60, 0), Blue);
    EXPECT_EQ(page.Pixel(15, 35), White);
}

TEST_F(QtBitmapDrawTest, AlphaBlendPathStretchesTheWholeImage)
{
    double ms = -1;
    Draw([&](TKELDGraphics& g) {
        // If the source rectangle were honoured only blue would appear; red at x 2 shows the whole
        // image is stretched into 20 x 10.
        g.DrawBitmapStream(redBlue, {100, 0, 200, 100}, {0, 0, 20, 10}); // source ignored
        // The returned value is only checked to be non-negative.
        ms = g.AlphaBlt(redBlue, {30, 0, 50, 10});
    });
    EXPECT_GE(ms, 0);
    EXPECT_EQ(page.Pixel(2, 5), Red);
    EXPECT_EQ(page.Pixel(17, 5), Blue);
    EXPECT_EQ(page.Pixel(32, 5), Red);
    EXPECT_EQ(page.Pixel(47, 5), Blue);
}

TEST_F(QtBitmapDrawTest, InMemoryBitmapWithBottomLeftKey)
{
    // The bottom-left and top-right pixels share the blue colour, so keying on one removes both.
    TBitmap b(4, 4, Red);
    b.SetPixel(0, 3, Blue);
    b.SetPixel(3, 0, Blue);
    Draw([&](TKELDGraphics& g) {
        g.ClearFill = true;
        g.DrawBitmap(b, Whole, {0, 0, 40, 40});
        g.ClearFill = false;
        // Drawn at its own 4 x 4 size from (50,50) without a key: (50,53) is the blue corner and x
        // 54 lies outside.
        g.DrawBitmap(b, 50, 50);
    });
    EXPECT_EQ(page.Pixel(2, 38), White);
    EXPECT_EQ(page.Pixel(38, 2), White);
    EXPECT_EQ(page.Pixel(20, 20), Red);
    EXPECT_EQ(page.Pixel(50, 53), Blue);
    EXPECT_EQ(page.Pixel(51, 51), Red);
    EXPECT_EQ(page.Pixel(54, 51), White);
}

TEST_F(QtBitmapDrawTest, Thumbnails)
{
    // 200 x 100 fits 50 x 50 as 50 x 25, centred with rows 12 to 36 filled and transparent padding
    // above and below.
    auto thumb = CreateThumbnailFromStream(redBlue, 50, false);
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->Width, 50);
    ASSERT_EQ(thumb->Height, 50);
    EXPECT_EQ(ArgbAlpha(thumb->Pixel(25, 11)), 0u);
    EXPECT_EQ(thumb->Pixel(10, 12), Red);
    EXPECT_EQ(thumb->Pixel(40, 36), Blue);
    EXPECT_EQ(ArgbAlpha(thumb->Pixel(25, 37)), 0u);

    // Transparent: the top-left colour is keyed out.
    auto keyed = CreateThumbnailFromStream(redBlue, 50, true);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(ArgbAlpha(keyed->Pixel(10, 20)), 0u);
    EXPECT_EQ(keyed->Pixel(40, 20), Blue);

    TMemoryStream small(Png(TBitmap(20, 10, Green)));
    // A 20 x 10 image is not enlarged; centred in 50 x 50 it covers x 15 to 34 and y 20 to 29.
    auto fits = CreateThumbnailFromStream(small, 50, false);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->Pixel(15, 20), Green);
    EXPECT_EQ(fits->Pixel(34, 29), Green);
    EXPECT_EQ(ArgbAlpha(fits->Pixel(14, 20)), 0u);

    TMemoryStream damaged("junk");
    // Undecodable bytes and a zero size both yield an empty result.
    EXPECT_FALSE(CreateThumbnailFromStream(damaged, 50, false));
    EXPECT_FALSE(CreateThumbnailFromStream(redBlue, 0, false));
}

TEST_F(QtBitmapDrawTest, RedrawsDecodeOnce)
{
    TBitmap distinct(30, 30, 0xFF123456);
    TMemoryStream m(Png(distinct));
    // The size query and five draws of the same stream together add exactly one decode.
    const std::size_t before = ImageCache().DecodeCount();
    for (int i = 0; i < 5; ++i) {
        Draw([&](TKELDGraphics& g) {
            int w = 0, h = 0;
            GetBitmapSizeFromStream(m, w, h);
            g.UseGP = true;
            g.DrawBitmapStream(m, {0, 0, w, h}, {0, 0, 60, 60});
        });
        ASSERT_EQ(page.Pixel(59, 59), 0xFF123456u);
    }
    EXPECT_EQ(ImageCache().DecodeCount(), before + 1);
}

} // namespace
} // namespace ff
