// The QPainter device on real pixels: back-end looks (aliased/antialiased, widths), brushes,
// text layout, the glyph fast path against the outline path, rotation, images.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "rendering/device/KELDGraphics.h"
#include "rendering/device/QtGraphicsDevice.h"

namespace ff {
namespace {

constexpr TArgb WhitePaper = 0xFFFFFFFF;

struct TCanvas
{
    // Bmp is declared before Dev, so it exists when Dev's initializer binds the device to it.
    explicit TCanvas(int w = 200, int h = 100) : Bmp(w, h, WhitePaper) {}
    TBitmap Bmp;
    std::unique_ptr<TQtBitmapDevice> Dev = std::make_unique<TQtBitmapDevice>(Bmp, 96);
    // Ends drawing; the bitmap then holds the pixels.
    TBitmap& Done()
    {
        // Afterwards Dev is null, so drawing on the canvas again is not possible.
        Dev.reset();
        return Bmp;
    }
};

// With FF_RENDER_DUMP_DIR set, the pictures are written there for a look by eye.
void Dump(const TBitmap& b, const char* name)
{
    const QByteArray dir = qgetenv("FF_RENDER_DUMP_DIR");
    // With the variable unset or empty nothing is written.
    if (!dir.isEmpty()) BitmapAsQImage(b).save(QString::fromUtf8(dir + "/" + name + ".png"));
}

bool IsWhite(TArgb p)
{
    // The alpha byte is ignored, so 0x00FFFFFF also counts as white.
    return (p & 0xFFFFFF) == 0xFFFFFF;
}

// Bounding box of the pixels that are not white; (0,0,0,0) when there are none.
TRect InkBounds(const TBitmap& b)
{
    // Starts inverted so the first ink pixel sets all four edges; Right and Bottom end up one past
    // the last ink pixel.
    TRect r{b.Width, b.Height, -1, -1};
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            if (!IsWhite(b.Pixel(x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.Right < 0 ? TRect{} : r;
}

// Pixels whose colour is neither white nor exactly c: the antialiasing fringe.
int BlendedPixels(const TBitmap& b, TColor c)
{
    int n = 0;
    for (TArgb p : b.Pixels)
        if (!IsWhite(p) && ArgbToColor(p) != c) ++n;
    return n;
}

class QtGraphicsDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts at quality 1 and colour mode 0; TearDown restores only the quality.
        m_Quality = GraphicsQuality;
        GraphicsQuality = 1;
        GraphicsColorMode = 0;
    }
    void TearDown() override { GraphicsQuality = m_Quality; }

private:
    int m_Quality = 1;
};

TEST_F(QtGraphicsDeviceTest, GdiRectangleIsAliasedAndOpaque)
{
    TCanvas c;
    {
        // g lives in an inner block so it is destroyed before Done ends drawing.
        TKELDGraphics g(*c.Dev);
        g.PenColor = 0x0000FF;
        g.BrushColor = 0x00FF00;
        g.Rectangle(10, 10, 30, 20);
    }
    const TBitmap& b = c.Done();
    // The outline covers columns 10 to 30 and rows 10 to 20 inclusive, hence exclusive bounds 31
    // and 21.
    EXPECT_EQ(InkBounds(b), (TRect{10, 10, 31, 21}));
    EXPECT_EQ(ArgbToColor(b.Pixel(10, 15)), 0x0000FFu); // outline on the vertex column
    EXPECT_EQ(ArgbToColor(b.Pixel(30, 15)), 0x0000FFu);
    EXPECT_EQ(ArgbToColor(b.Pixel(20, 15)), 0x00FF00u);
    // Only paper, pen and brush colours appear: no blended pixel, so the drawing is aliased.
    for (TArgb p : b.Pixels)
        EXPECT_TRUE(IsWhite(p) || ArgbToColor(p) == 0x0000FF || ArgbToColor(p) == 0x00FF00);
}

TEST_F(QtGraphicsDeviceTest, AntialiasedAndAlphaOnGp)
{
    // Set before the canvas and graphics object are created.
    GraphicsQuality = 3;
    TCanvas c;
    {
        TKELDGraphics g(*c.Dev);
        g.PenColor = 0;
        g.PenWidth = 2.5;
        g.ClearFill = true;
        g.MoveTo(10, 10);
        g.LineTo(150, 60);
        g.BrushColor = 0x000000;
        g.Alpha = 128;
        g.ClearFill = false;
        g.PenStyle = psClear;
        g.Rectangle(160, 10, 190, 40);
    }
    const TBitmap& b = c.Done();
    EXPECT_GT(BlendedPixels(b, 0), 50); // edges of the slanted line are blended
    const TArgb half = b.Pixel(175, 25);
    // Half-alpha black over white paper gives about 127 in each channel, with the result staying
    // opaque.
    EXPECT_NEAR(int(ArgbRed(half)), 127, 2);
    EXPECT_EQ(ArgbAlpha(half), 255u);
}

TEST_F(QtGraphicsDeviceTest, GradientsRunBetweenTheirPoints)
{
    TCanvas c(100, 100);
    {
        TKELDGraphics g(*c.Dev);
        g.PenStyle = psClear;
        // Linear black to white from y 0 to y 50: y 25 is about mid-grey, and beyond y 50 the ramp
        // mirrors, so y 75 is mid-grey again.
        g.GradientStyle = 1;
        g.SetGradientPoints({{0, 0}, {0, 50}});
        g.BrushColor = 0x000000;
        g.GradientColor = 0xFFFFFF;
        g.Rectangle(0, 0, 50, 100);
        TKELDGraphics r(*c.Dev);
        r.PenStyle = psClear;
        r.GradientStyle = 2;
        // The test expects the centre (75,50) to have a high red channel, and pixels beyond the
        // 20-pixel radius to equal the GradientColor value exactly.
        r.SetGradientPoints({{75, 50}, {75, 70}});
        r.BrushColor = 0x0000FF;
        r.GradientColor = 0xFF0000;
        r.Rectangle(50, 0, 100, 100);
    }
    const TBitmap& b = c.Done();
    Dump(b, "gradients");
    EXPECT_LT(ArgbRed(b.Pixel(20, 1)), 10u);
    EXPECT_NEAR(int(ArgbRed(b.Pixel(20, 25))), 128, 8);
    EXPECT_GT(ArgbRed(b.Pixel(20, 49)), 245u);
    EXPECT_NEAR(int(ArgbRed(b.Pixel(20, 75))), 128, 8); // mirrored beyond the second point
    // Radial: red centre, blue rim, and blue (the overlay) everywhere outside the circle.
    EXPECT_GT(ArgbRed(b.Pixel(75, 50)), 240u);
    EXPECT_EQ(ArgbToColor(b.Pixel(52, 2)), 0xFF0000u);
    EXPECT_EQ(ArgbToColor(b.Pixel(98, 98)), 0xFF0000u);
}

TEST_F(QtGraphicsDeviceTest, HatchesLeaveTheBackgroundAndFollowTheirDirection)
{
    TCanvas c(64, 32);
    {
        TKELDGraphics g(*c.Dev);
        g.UseGP = true;
        g.PenStyle = psClear;
        g.BrushColor = 0;
        g.BrushStyle = bsFDiagonal;
        g.Rectangle(0, 0, 32, 32);
        g.BrushStyle = bsHorizontal;
        g.Rectangle(32, 0, 64, 32);
    }
    const TBitmap& b = c.Done();
    Dump(b, "hatches");
    // Forward diagonal runs from top-left down to bottom-right: a dark pixel's lower-right
    // neighbour is dark too.
    int follows = 0, dark = 0;
    // Bounds 1 to 29 keep the neighbour at (x+1, y+1) inside the 32-pixel left square.
    for (int y = 1; y < 30; ++y)
        for (int x = 1; x < 30; ++x)
            if (!IsWhite(b.Pixel(x, y))) {
                ++dark;
                if (!IsWhite(b.Pixel(x + 1, y + 1))) ++follows;
            }
    EXPECT_GT(dark, 50);
    // The 90 per cent threshold tolerates stripe ends at the square's edges.
    EXPECT_GT(follows, dark * 9 / 10);
    int whiteRows = 0;
    for (int y = 0; y < 32; ++y)
        if (IsWhite(b.Pixel(40, y))) ++whiteRows;
    // At column 40 some rows carry a stripe and most stay white: more than 24 but fewer than 32
    // white rows.
    EXPECT_GT(whiteRows, 24);
    EXPECT_LT(whiteRows, 32);
}

TEST_F(QtGraphicsDeviceTest, VerdanaIsDrawnWithItsSubstituteNotTheSerifFallback)
{
    TCanvas c;
    // With real Verdana installed no substitution applies, so the mapping checks would not hold.
    if (QFontDatabase::hasFamily("Verdana")) GTEST_SKIP() << "Verdana is installed";
    EXPECT_EQ(ResolveFontFamily(*c.Dev, "Verdana"), "DejaVu Sans");
    EXPECT_EQ(ResolveFontFamily(*c.Dev, "Times New Roman"), "Liberation Serif");
    EXPECT_EQ(ResolveFontFamily(*c.Dev, "Courier New"), "Liberation Mono");
    // An unknown family falls back to the serif face.
    EXPECT_EQ(ResolveFontFamily(*c.Dev, "No Such Family"), "Liberation Serif");
    // The substitute's metrics, not the serif's: the two measure differently.
    TDevFont sans{"DejaVu Sans", 20}, serif{"Liberation Serif", 20};
    EXPECT_NE(c.Dev->MeasureText(sans, "Strength", 0).Width,
              c.Dev->MeasureText(serif, "Strength", 0).Width);
}

TEST_F(QtGraphicsDeviceTest, MeasureWrapsAtWordsAndBreaksLongWords)
{
    TCanvas c;
    const TDevFont f{"DejaVu Sans", 20};
    // Width 0 means no wrapping, giving one line.
    const TDevTextExtent one = c.Dev->MeasureText(f, "Armour class", 0);
    EXPECT_GT(one.Width, 100);
    EXPECT_GT(one.Height, 20);
    EXPECT_LT(one.Height, 30);
    // Five pixels short of the one-line width forces a break at the space, giving exactly two line
    // heights.
    const TDevTextExtent two = c.Dev->MeasureText(f, "Armour class", one.Width - 5);
    EXPECT_NEAR(two.Height, 2 * one.Height, 0.01);
    // Both \r\n and \n count as one break each, giving three lines.
    EXPECT_NEAR(c.Dev->MeasureText(f, "a\r\nb\nc", 0).Height, 3 * one.Height, 0.01);
    // A word wider than 60 is broken inside itself, needing at least three lines.
    const TDevTextExtent broken = c.Dev->MeasureText(f, "Incomprehensibilities", 60);
    EXPECT_LE(broken.Width, 60);
    EXPECT_GE(broken.Height, 3 * one.Height - 0.01);
    EXPECT_EQ(c.Dev->MeasureText(f, "", 0).Width, 0);
}

// The glyph fast path and the outline path give the same picture.
TEST_F(QtGraphicsDeviceTest, GlyphTextMatchesOutlineText)
{
    for (bool underline : {false, true}) {
        SCOPED_TRACE(underline);
        TBitmap out[2];
        for (int pass = 0; pass < 2; ++pass) {
            GraphicsQuality = 2;
            TCanvas c(240, 80);
            {
                TKELDGraphics g(*c.Dev);
                g.FontName = "Verdana";
                g.FontSize = 18;
                g.FontUnderline = underline;
                g.PenStyle = psClear;
                g.BrushColor = 0x202020;
                // A gradient between equal colours forces the outline path.
                if (pass == 1) {
                    g.GradientStyle = 1;
                    g.SetGradientPoints({{0, 0}, {0, 80}});
                    g.GradientColor = 0x202020;
                }
                // Both passes draw identical text, so any difference comes from the path taken.
                g.TextOut(TRect{5, 5, 235, 75}, "Hit Points: 42 gy", 0);
            }
            out[pass] = c.Done();
            Dump(out[pass], underline ? (pass ? "text-outline-u" : "text-glyph-u")
                                      : (pass ? "text-outline" : "text-glyph"));
        }
        // The two ink boxes must agree within one pixel on every edge.
        const TRect a = InkBounds(out[0]), b = InkBounds(out[1]);
        EXPECT_NEAR(a.Left, b.Left, 1);
        EXPECT_NEAR(a.Top, b.Top, 1);
        EXPECT_NEAR(a.Right, b.Right, 1);
        EXPECT_NEAR(a.Bottom, b.Bottom, 1);
        long diff = 0, ink = 0;
        for (std::size_t i = 0; i < out[0].Pixels.size(); ++i) {
            // Darkness is 255 minus the red channel; the summed difference must stay under 10 per
            // cent of pass 0's total darkness.
            const int d0 = 255 - int(ArgbRed(out[0].Pixels[i]));
            const int d1 = 255 - int(ArgbRed(out[1].Pixels[i]));
            diff += std::abs(d0 - d1);
            ink += d0;
        }
        // Guards the division below and fails if the glyph pass drew nothing.
        ASSERT_GT(ink, 0);
        EXPECT_LT(double(diff) / double(ink), 0.1);
    }
}

TEST_F(QtGraphicsDeviceTest, RightAlignmentAndRotation)
{
    GraphicsQuality = 2;
    TCanvas c(200, 200);
    TRect plain, turned;
    {
        TKELDGraphics g(*c.Dev);
        g.FontName = "DejaVu Sans";
        g.FontSize = 16;
        g.PenStyle = psClear;
        g.BrushColor = 0;
        // Alignment 2 puts the ink at the right: it ends past x 195 and starts past x 120.
        g.FontAlign = 2;
        g.TextOut(TRect{0, 0, 200, 30}, "Right", 0);
    }
    TBitmap b1 = c.Done();
    plain = InkBounds(b1);
    EXPECT_GT(plain.Right, 195);
    EXPECT_GT(plain.Left, 120);

    TCanvas r(200, 200);
    {
        TKELDGraphics g(*r.Dev);
        g.FontName = "DejaVu Sans";
        g.FontSize = 16;
        g.PenStyle = psClear;
        g.BrushColor = 0;
        // Turned 90 degrees about (100,100), the 100 x 20 box becomes 20 x 100, spanning x 90 to
        // 110 and y 50 to 150; the checks allow one pixel.
        g.TextOut(TRect{50, 90, 150, 110}, "Rotated text", 90); // centre (100, 100)
    }
    turned = InkBounds(r.Done());
    // r.Bmp stays valid after Done, which only releases the device.
    Dump(r.Bmp, "rotated");
    // Reads bottom to top: tall and narrow, about the centre, within the rectangle's span.
    EXPECT_GT(turned.Height(), 3 * turned.Width());
    EXPECT_GE(turned.Top, 49);
    EXPECT_LE(turned.Bottom, 151);
    EXPECT_GE(turned.Left, 89);
    EXPECT_LE(turned.Right, 111);
}

TEST_F(QtGraphicsDeviceTest, ImagesScaleNearestWithMatrixAndColourKey)
{
    TBitmap img(2, 1);
    img.SetPixel(0, 0, MakeArgb(255, 255, 0, 0));
    img.SetPixel(1, 0, MakeArgb(255, 0, 0, 255));
    img.HasAlpha = false;
    TCanvas c(100, 40);
    const TColorMatrix gray = TColorMatrix::Grayscale();
    // Default options; 2 pixels into 40 columns makes each 20 wide, so x 19 is the left pixel and
    // x 20 the right.
    c.Dev->DrawImage(img, {0, 0, 2, 1}, {0, 0, 40, 20}, {});
    // The grayscale matrix maps the red pixel to 0.299 x 255, stored as 76.
    c.Dev->DrawImage(img, {0, 0, 2, 1}, {50, 0, 90, 20}, {false, 1.0, &gray, false, 0});
    // With the key TColor 0x0000FF the test expects the left pixel, set red through MakeArgb, to
    // vanish and leave paper.
    c.Dev->DrawImage(img, {0, 0, 2, 1}, {0, 20, 40, 40}, {false, 1.0, nullptr, true, 0x0000FF});
    const TBitmap& b = c.Done();
    EXPECT_EQ(b.Pixel(19, 10), MakeArgb(255, 255, 0, 0)); // hard edge: nearest neighbour
    EXPECT_EQ(b.Pixel(20, 10), MakeArgb(255, 0, 0, 255));
    EXPECT_EQ(b.Pixel(55, 10), MakeArgb(255, 76, 76, 76));
    EXPECT_EQ(b.Pixel(5, 30), WhitePaper); // red keyed out
    EXPECT_EQ(b.Pixel(30, 30), MakeArgb(255, 0, 0, 255));
}

TEST_F(QtGraphicsDeviceTest, BitmapDeviceKeepsStraightAlpha)
{
    // The page starts fully transparent, value 0.
    TBitmap bmp(4, 4, 0);
    {
        TQtBitmapDevice dev(bmp, 96);
        TDevBrush br;
        br.Color = RGBColor(255, 0, 0);
        br.Alpha = 128;
        TDevPath p;
        p.AddRect({0, 0, 2, 4});
        // Half-alpha red is stored as alpha 128 with red still 255, not scaled down; column 3 lies
        // outside the rectangle and stays 0.
        dev.FillPath(p, br, TDevQuality::GpAliased);
    }
    EXPECT_EQ(ArgbAlpha(bmp.Pixel(0, 0)), 128u);
    EXPECT_EQ(ArgbRed(bmp.Pixel(0, 0)), 255u);
    EXPECT_EQ(bmp.Pixel(3, 0), 0u);
}

} // namespace
} // namespace ff
