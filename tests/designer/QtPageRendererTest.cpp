// The canvas's page bitmap: the cached background layer gives exactly the pixels of a full
// redraw, is redrawn only when what it shows changes, redrawing only the places of changed
// objects gives the pixels of a full redraw, and the rubber-band frame undoes itself.
#include "PixelDifference.h"
#include "designer/canvas/PageRenderer.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    static std::vector<TArgb> Uncached(TCharacterSheet& s, const TViewScale& view = {})
    {
        TPageRenderer r;
        r.UseBackgroundCache = false;
        EXPECT_TRUE(r.Render(s, view));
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

// Objects whose drawing reaches past their points: text wider than its button, wrapped text
// running out of its field (right-aligned, centred), italics, a thick mitred frame, a
// text-only image-select field.
void AddOverhangingObjects(TCharacterSheetPage& page)
{
    auto add = [&](int nType, double x, double y, double w, double h) {
        auto o = NewCSObject(nType);
        o->Points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
        o->FFontName = "Verdana";
        page.Objects.push_back(std::move(o));
        return page.Objects.back().get();
    };
    add(CS_BUTTON, 1.1, 9.1, 0.4, 0.3)->FText = "A caption far wider than the button";
    TCSObject* e = add(CS_EDIT, 4.2, 9.0, 0.9, 0.3);
    e->FSingleLine = false;
    e->FText = "Several words of text that wrap onto lines below the field";
    e->FTextAlign = CS_ALIGN_RIGHT;
    TCSObject* l = add(CS_LABEL, 6.0, 9.6, 0, 0);
    l->FText = "jWy italic f";
    l->FFontItalic = true;
    l->FFontSize = 22;
    TCSObject* b = add(CS_BOX, 2.0, 10.0, 1.0, 0.5);
    b->FLineWidth = 9;
    TCSObject* is = add(CS_IMAGESELECT, 5.0, 10.2, 0.5, 0.3);
    is->FText = "Image text longer than its box";
    add(CS_CHECKBOX, 7.2, 10.2, 0.3, 0.3)->FText = "1";
    TCSObject* c = add(CS_EDIT, 0.5, 10.2, 0.04, 0.6); // narrower than a letter
    c->FText = "WMW";
    c->FSingleLine = false;
    c->FTextAlign = CS_ALIGN_CENTER;
}

TEST_F(PageRendererTest, UpdatingChangedObjectsGivesThePixelsOfAWholeRedraw)
{
    using TChange = std::function<std::vector<const TCSObject*>(TCharacterSheet&)>;
    std::vector<std::unique_ptr<TCSObject>> gone; // as the undo history keeps removed objects
    auto obj = [](TCharacterSheet& s, std::size_t i) { return s.Pages[0]->Objects[i].get(); };
    const std::pair<const char*, TChange> changes[] = {
        {"move", [&](TCharacterSheet& s) {
             obj(s, 1)->Move(0.3, 0.2);
             return std::vector<const TCSObject*>{obj(s, 1)};
         }},
        {"move onto others", [&](TCharacterSheet& s) {
             obj(s, 0)->Move(0.9, 0);
             obj(s, 40)->Move(-0.7, -0.5);
             return std::vector<const TCSObject*>{obj(s, 0), obj(s, 40)};
         }},
        {"move what overhangs", [&](TCharacterSheet& s) {
             for (std::size_t i : {40, 41, 42, 44, 46})
                 obj(s, i)->Move(0.5, -0.4);
             return std::vector<const TCSObject*>{obj(s, 40), obj(s, 41), obj(s, 42), obj(s, 44),
                                                  obj(s, 46)};
         }},
        {"resize", [&](TCharacterSheet& s) {
             obj(s, 8)->EditNode(2, 1.9, 2.9);
             return std::vector<const TCSObject*>{obj(s, 8)};
         }},
        {"longer label text, bigger font", [&](TCharacterSheet& s) {
             obj(s, 2)->FText = "A much longer label text";
             obj(s, 2)->FFontSize = 16;
             return std::vector<const TCSObject*>{obj(s, 2)};
         }},
        {"shorter text", [&](TCharacterSheet& s) {
             obj(s, 41)->FText = "Short";
             obj(s, 2)->FText = "x";
             return std::vector<const TCSObject*>{obj(s, 41), obj(s, 2)};
         }},
        {"restyle", [&](TCharacterSheet& s) {
             obj(s, 44)->FLineWidth = 2;
             obj(s, 3)->FLineWidth = 12;
             obj(s, 3)->FLineColor = 0x2020C0;
             return std::vector<const TCSObject*>{obj(s, 44), obj(s, 3)};
         }},
        {"select and deselect", [&](TCharacterSheet& s) {
             obj(s, 0)->FSelected = false;
             obj(s, 42)->FSelected = true;
             obj(s, 6)->FSelected = true;
             return std::vector<const TCSObject*>{obj(s, 0), obj(s, 42), obj(s, 6)};
         }},
        {"delete", [&](TCharacterSheet& s) {
             auto& objs = s.Pages[0]->Objects;
             gone.push_back(std::move(objs[9]));
             gone.push_back(std::move(objs[43]));
             objs.erase(objs.begin() + 43);
             objs.erase(objs.begin() + 9);
             return std::vector<const TCSObject*>{gone[0].get(), gone[1].get()};
         }},
        {"paste", [&](TCharacterSheet& s) {
             auto& objs = s.Pages[0]->Objects;
             objs.push_back(gone[0]->Clone());
             objs.back()->Move(0.1, 0.1);
             return std::vector<const TCSObject*>{objs.back().get()};
         }},
        {"undo a delete", [&](TCharacterSheet& s) {
             auto& objs = s.Pages[0]->Objects;
             objs.insert(objs.begin() + 9, std::move(gone[0]));
             return std::vector<const TCSObject*>{objs[9].get()};
         }},
        {"to the back", [&](TCharacterSheet& s) {
             auto& objs = s.Pages[0]->Objects;
             std::rotate(objs.begin(), objs.begin() + 1, objs.begin() + 2); // 1 under 0
             auto front = std::move(objs[20]);
             objs.erase(objs.begin() + 20);
             objs.insert(objs.begin(), std::move(front));
             return std::vector<const TCSObject*>{objs[0].get(), objs[1].get()};
         }},
        {"to the front", [&](TCharacterSheet& s) {
             auto& objs = s.Pages[0]->Objects;
             auto back = std::move(objs[0]);
             objs.erase(objs.begin());
             objs.push_back(std::move(back));
             return std::vector<const TCSObject*>{objs.back().get()};
         }},
        {"nothing", [&](TCharacterSheet&) { return std::vector<const TCSObject*>{}; }},
    };
    // At 100 %, at a zoom that puts points between pixels, and on a screen of ratio 2.
    for (const TViewScale view : {TViewScale{1, 1}, TViewScale{1.37, 1}, TViewScale{1, 2}}) {
        gone.clear();
        auto s = Sheet();
        AddOverhangingObjects(*s->Pages[0]);
        TPageRenderer r;
        ASSERT_TRUE(r.Render(*s, view));
        const QRect page(0, 0, r.Bitmap().Width, r.Bitmap().Height);
        for (const auto& [name, change] : changes) {
            const auto objs = change(*s);
            const QRegion drawn = r.Update(*s, view, objs);
            EXPECT_EQ(fftest::PixelDifference(r.Bitmap(), Uncached(*s, view)), "")
                << name << " at " << view.Zoom << " x " << view.DevicePixelRatio;
            // Only a part was drawn, and nothing at all for no objects.
            int nDrawn = 0;
            for (const QRect& d : drawn)
                nDrawn += d.width() * d.height();
            EXPECT_LT(nDrawn, page.width() * page.height() / 4) << name;
            EXPECT_EQ(drawn.isEmpty(), objs.empty()) << name;
        }
    }
}

TEST_F(PageRendererTest, UpdateDrawsTheWholePageWhenWhatItShowedChanged)
{
    auto s = Sheet();
    s->NewPage();
    TPageRenderer r;
    ASSERT_TRUE(r.Render(*s));
    const TCSObject* o = s->Pages[0]->Objects[1].get();
    const std::function<void(TCharacterSheet&)> changes[] = {
        [](TCharacterSheet& t) { t.GridVisible = false; },
        [](TCharacterSheet& t) { t.HighlightColor = 0x80FF80; },
        [](TCharacterSheet& t) { t.CurrentPage = 1; },
        [](TCharacterSheet& t) { t.CurrentPage = 0; },
        [](TCharacterSheet& t) { t.Width = 6; },
    };
    for (const auto& change : changes) {
        change(*s);
        const QRegion drawn = r.Update(*s, {}, {o});
        EXPECT_EQ(drawn, QRegion(0, 0, r.Bitmap().Width, r.Bitmap().Height));
        EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s));
    }
    // Another zoom, or more objects than are worth drawing one by one.
    EXPECT_EQ(r.Update(*s, {2, 1}, {o}).boundingRect().width(), 1152);
    EXPECT_EQ(r.Bitmap().Pixels, Uncached(*s, {2, 1}));
    std::vector<const TCSObject*> many;
    for (const auto& p : s->Pages[0]->Objects)
        many.push_back(p.get());
    many.resize(TPageRenderer::UpdateObjectLimit + 1, o);
    EXPECT_EQ(r.Update(*s, {2, 1}, many).boundingRect().width(), 1152);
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
