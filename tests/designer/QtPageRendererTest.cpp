// The canvas's page bitmap: the cached background layer gives exactly the pixels of a full
// redraw, is redrawn only when what it shows changes, and the rubber-band frame undoes itself.
#include "designer/canvas/PageRenderer.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ff;

std::unique_ptr<TCharacterSheet> Sheet()
{
    auto s = std::make_unique<TCharacterSheet>();
    s->DesignMode = true;
    s->GridVisible = true;
    auto& objs = s->Pages[0]->Objects;
    for (int i = 0; i < 40; ++i) {
        auto o = NewCSObject(i % 4 == 0 ? CS_BOX : i % 4 == 1 ? CS_EDIT : i % 4 == 2 ? CS_LABEL : CS_LINE);
        const double x = 0.4 + (i % 8) * 0.9, y = 0.6 + (i / 8) * 1.7;
        if (o->FTypeID == CS_LINE)
            o->Points = {{x, y}, {x + 0.7, y + 0.9}};
        else
            o->Points = {{x, y}, {x, y + 0.3}, {x + 0.8, y + 0.3}, {x + 0.8, y}};
        o->FText = "Field " + std::to_string(i);
        o->FFontName = "Verdana";
        o->FisFilled = i % 8 == 0;
        o->FFillColor = 0x40C0F0;
        o->FSelected = i % 5 == 0;
        objs.push_back(std::move(o));
    }
    return s;
}

class PageRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        CS_DPI = 96;
    }
    // The picture without any cache, as TCharacterSheet::Draw makes it.
    static std::vector<TArgb> Uncached(TCharacterSheet& s)
    {
        TPageRenderer r;
        r.UseBackgroundCache = false;
        EXPECT_TRUE(r.Render(s));
        return r.Bitmap().Pixels;
    }
};

TEST_F(PageRendererTest, CachedBackgroundGivesIdenticalPixels)
{
    auto s = Sheet();
    TPageRenderer r;
    ASSERT_TRUE(r.Render(*s));
    EXPECT_EQ(r.Bitmap().Width, 816);
    EXPECT_EQ(r.Bitmap().Height, 1056);
    EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s));
    // The same as the page bitmap every other drawing path gets.
    EXPECT_EQ(r.Bitmap().Pixels, s->GetPageBitmap(0)->Pixels);
    EXPECT_EQ(r.BackgroundDraws(), 1);

    // Objects move: the bitmap and the layer are reused and the result still matches.
    const TArgb* pixels = r.Bitmap().Pixels.data();
    s->MoveSelected(0.13, 0.07);
    ASSERT_TRUE(r.Render(*s));
    EXPECT_EQ(r.Bitmap().Pixels.data(), pixels);
    EXPECT_EQ(r.BackgroundDraws(), 1);
    EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s));

    // Each property the background shows redraws it, and the result still matches.
    const std::function<void(TCharacterSheet&)> changes[] = {
        [](TCharacterSheet& t) { t.GridSize = 0.25; },
        [](TCharacterSheet& t) { t.MarginSize = 0.75; },
        [](TCharacterSheet& t) { t.GridVisible = false; },
        [](TCharacterSheet& t) { t.GridVisible = true; },
        [](TCharacterSheet& t) { t.Width = 5; },
        [](TCharacterSheet& t) { t.Height = 7.25; },
    };
    int draws = r.BackgroundDraws();
    for (const auto& change : changes) {
        change(*s);
        ASSERT_TRUE(r.Render(*s));
        EXPECT_EQ(r.BackgroundDraws(), ++draws);
        EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s));
    }
    EXPECT_EQ(r.Bitmap().Width, 480);
    EXPECT_EQ(r.Bitmap().Height, 696);
}

TEST_F(PageRendererTest, APageTooLargeToDrawLeavesAnEmptyBitmap)
{
    auto s = Sheet();
    TPageRenderer r;
    s->Width = 1e6;
    EXPECT_FALSE(r.Render(*s));
    EXPECT_TRUE(r.Bitmap().IsEmpty());
    s->Width = 8.5;
    EXPECT_TRUE(r.Render(*s));
    EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s));
}

TEST_F(PageRendererTest, RubberBandShowsOverAnyColourAndPutsThePixelsBack)
{
    auto s = Sheet();
    TPageRenderer r;
    ASSERT_TRUE(r.Render(*s));
    const std::vector<TArgb> before = r.Bitmap().Pixels;
    // The last frame lies wholly outside the bitmap and changes nothing.
    const int frames[][4] = {{10, 10, 200, 150}, {200, 150, 10, 10}, {50, 50, 50, 300},
                             {5, 5, 5, 5},       {-20, -20, -5, -9}};
    for (const auto& f : frames) {
        r.ShowBand(f[0], f[1], f[2], f[3]);
        EXPECT_EQ(r.Bitmap().Pixels != before, f[0] >= 0) << f[0];
        r.HideBand();
        EXPECT_EQ(r.Bitmap().Pixels, before);
    }
    // Dashes of four black and four white pixels along the edge, whatever lies below, even
    // on the mid-grey an inverting band would hide in.
    for (int x = 100; x < 200; ++x)
        r.Bitmap().SetPixel(x, 400, MakeArgb(255, 128, 128, 128));
    const std::vector<TArgb> grey = r.Bitmap().Pixels;
    r.ShowBand(100, 400, 300, 500);
    for (int x = 100; x < 116; ++x)
        EXPECT_EQ(r.Bitmap().Pixel(x, 400),
                  (x - 100) % 8 < 4 ? MakeArgb(255, 0, 0, 0) : MakeArgb(255, 255, 255, 255))
            << x;
    r.ShowBand(100, 400, 150, 420); // moving it puts back what the first band covered
    EXPECT_EQ(r.Bitmap().Pixel(300, 450), grey[450 * 816 + 300]);
    // On its right edge: 51 pixels along the top, then the tenth one down: pixel 60 of the
    // frame, in a white gap.
    EXPECT_EQ(r.Bitmap().Pixel(150, 410), MakeArgb(255, 255, 255, 255));
    EXPECT_EQ(r.Bitmap().Pixel(150, 406), MakeArgb(255, 0, 0, 0)); // pixel 56: black
    ASSERT_TRUE(r.Render(*s)); // a redraw drops the band
    EXPECT_FALSE(r.BandShown());
    EXPECT_EQ(r.Bitmap().Pixels, before);
}

} // namespace
