// What each object kind and the page hand to the drawing device, checked through the
// recording device: scale, geometry, highlight rules, label resizing, handles, background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RecordingDevice.h"
#include "model/ClassCSButton.h"
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCSShapes.h"
#include "model/ClassCSText.h"
#include "model/ClassCharSheet.h"
#include "support/imaging/Bitmap.h"
#include "rendering/device/KELDGraphics.h"
#include "support/Numbers.h"

namespace ff {
namespace {

using test::TRecord;
using test::TRecordingDevice;
using K = TRecord::TKind;

// Sets a box-like object's four corners from pixel values at 96 DPI.
void SetBoxPx(TCSObject& o, double x0, double y0, double x2, double y2)
{
    o.Points = {{x0 / 96, y0 / 96}, {x0 / 96, y2 / 96}, {x2 / 96, y2 / 96}, {x2 / 96, y0 / 96}};
}

class ObjectRenderingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CS_DPI = 96;
        GraphicsQuality = 1;
        GraphicsColorMode = 0;
    }
    void TearDown() override
    {
        CS_DPI = 96;
        DecimalSeparator = '.';
    }
    TRecordingDevice dev;
    TCSDrawParams print; // a viewer or printer without highlighting
    TCSDrawParams design{0, 0xBFBFFF, true, false, false};
};

TRectF Bounds(const TRecord* r)
{
    return r->Path.Bounds();
}

TEST_F(ObjectRenderingTest, LinesNeedTwoPointsAndOrthogonalLinesSnap)
{
    TCSLine one;
    one.Points = {{0.5, 0.5}};
    one.Draw(dev, design);
    EXPECT_TRUE(dev.Records.empty());

    struct TCase
    {
        TPointF End;
        TRectF Drawn;
    };
    const TCase cases[] = {{{3.0 / 96, 2.0 / 96}, {0, 0, 3, 0}},
                           {{2.0 / 96, 2.0 / 96}, {0, 0, 0, 2}}};
    for (const auto& c : cases) {
        dev.Clear();
        TCSOrthLine l;
        l.Points = {{0, 0}, c.End};
        l.Draw(dev, design);
        const auto s = dev.Of(K::Stroke);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(Bounds(s[0]), c.Drawn);
    }
}

TEST_F(ObjectRenderingTest, LineWidthAndPositionScaleWithTheDevice)
{
    TCSLine l;
    l.Points = {{1, 1}, {2, 1.5}};
    l.FLineWidth = 1.5;
    l.FLineColor = 0x0000FF;
    l.Draw(dev, design);
    auto s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Bounds(s[0]), (TRectF{96, 96, 192, 144}));
    EXPECT_EQ(s[0]->Pen.Width, 2);
    EXPECT_EQ(s[0]->Pen.Color, 0x0000FFu);
    EXPECT_EQ(s[0]->Pen.Join, TDevJoin::Round);
    EXPECT_EQ(s[0]->Pen.Cap, TDevCap::Round);

    // On a printer the device's resolution counts, not CS_DPI.
    dev.Clear();
    dev.Dpi = 300;
    TCSDrawParams printer;
    printer.PrintMode = true;
    l.Draw(dev, printer);
    s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Bounds(s[0]), (TRectF{300, 300, 600, 450}));
    EXPECT_DOUBLE_EQ(s[0]->Pen.Width, float(1.5 / 72 * 300));

    // A 0.75-point line is one screen pixel: the plain device-context back end.
    dev.Clear();
    l.FLineWidth = 0.75;
    l.Draw(dev, design);
    EXPECT_EQ(dev.Of(K::Stroke)[0]->Quality, TDevQuality::GdiAliased);
}

TEST_F(ObjectRenderingTest, BoxIsMitredAndFilledOnlyWhenAsked)
{
    TCSBox b;
    SetBoxPx(b, 10, 20, 110, 70);
    b.FLineWidth = 2;
    b.FFillColor = 0x00FF00;
    b.Draw(dev, design);
    EXPECT_TRUE(dev.Of(K::Fill).empty());
    auto s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->Pen.Join, TDevJoin::Miter);
    EXPECT_EQ(Bounds(s[0]), (TRectF{10, 20, 110, 70}));

    dev.Clear();
    b.FisFilled = true;
    b.Draw(dev, design);
    ASSERT_EQ(dev.Of(K::Fill).size(), 1u);
    EXPECT_EQ(dev.Of(K::Fill)[0]->Brush.Color, 0x00FF00u);
}

TEST_F(ObjectRenderingTest, LabelTakesTheSizeOfItsMeasuredText)
{
    TCSText t;
    t.Points = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    t.FText = "abcd";
    t.FFontName = "Verdana";
    t.FFontSize = 12; // 16 px at 96 DPI: 4 characters of 8 px, a line of 20 px
    t.FFillColor = 0x0000FF;
    t.Draw(dev, print);
    EXPECT_EQ(t.Points[1], (TPointF{1, 1 + 20.0 / 96}));
    EXPECT_EQ(t.Points[2], (TPointF{1 + 32.0 / 96, 1 + 20.0 / 96}));
    EXPECT_EQ(t.Points[3], (TPointF{1 + 32.0 / 96, 1}));
    const auto txt = dev.Of(K::Text);
    ASSERT_EQ(txt.size(), 1u);
    EXPECT_EQ(txt[0]->Color, 0x0000FFu); // labels are written in their fill colour
    EXPECT_EQ(txt[0]->Layout.Box, (TRectF{96, 96, 96 + 32 + 100, 96 + 20}));
    EXPECT_EQ(txt[0]->Layout.Align, TDevAlign::Near);
    EXPECT_EQ(txt[0]->Font.PixelSize, 16);
    EXPECT_EQ(GraphicsQuality, 1);

    t.FText = "abcdefgh";
    t.Draw(dev, print);
    EXPECT_EQ(t.Points[2].X, 1 + 64.0 / 96);

    // Measured on a printer, the size comes from the printer's resolution.
    dev.Dpi = 300;
    TCSDrawParams printer;
    printer.PrintMode = true;
    t.Draw(dev, printer);
    EXPECT_DOUBLE_EQ(t.Points[2].X, 1 + std::trunc(8 * 0.5 * 12 / 72.0 * 300) / 300);

    // Without a positive resolution the label keeps its points instead of taking infinite or
    // inverted ones.
    struct TCase
    {
        int ScreenDpi;
        double DeviceDpi;
        bool Print;
    };
    const TCase cases[] = {{0, 96, false}, {-96, 96, false}, {96, 0, true}};
    for (const auto& c : cases) {
        CS_DPI = c.ScreenDpi;
        dev.Dpi = c.DeviceDpi;
        TCSDrawParams params;
        params.PrintMode = c.Print;
        const std::vector<TPointF> before = t.Points;
        t.Draw(dev, params);
        EXPECT_EQ(t.Points, before) << c.ScreenDpi << " " << c.DeviceDpi;
    }
}

// The sheet every view-factor test draws: one object of each kind that takes a scale.
void AddEveryKind(TCharacterSheet& sheet)
{
    auto& objs = sheet.Pages[0]->Objects;
    auto add = [&](std::unique_ptr<TCSObject> o, double x0, double y0, double x2, double y2) {
        SetBoxPx(*o, x0, y0, x2, y2);
        o->FFontName = "Verdana";
        o->FFontSize = 10; // 13.3 px at 96 DPI: truncated sizes differ from one scale to another
        o->FText = "Abc 12";
        objs.push_back(std::move(o));
    };
    auto line = std::make_unique<TCSLine>();
    line->Points = {{0.1, 0.1}, {1.3, 0.7}};
    line->FLineWidth = 1.5;
    objs.push_back(std::move(line));
    add(std::make_unique<TCSBox>(), 10, 100, 90, 150);
    add(std::make_unique<TCSText>(), 100, 10, 100, 10);
    add(std::make_unique<TCSEdit>(), 100, 40, 180, 95);
    auto single = std::make_unique<TCSEdit>();
    single->FSingleLine = true;
    add(std::move(single), 100, 100, 180, 130);
    auto check = std::make_unique<TCSCheckBox>();
    add(std::move(check), 10, 160, 30, 175);
    objs.back()->FText = "1";
    add(std::make_unique<TCSImageSelect>(), 40, 160, 90, 200);
    add(std::make_unique<TCSButton>(), 100, 160, 170, 185);
    // Handles and outlines too, except the label's: its outline has the size it measured
    // at CS_DPI, the one thing that differs from drawing at a higher CS_DPI.
    for (auto& o : objs)
        o->FSelected = o->FTypeID != CS_LABEL;
}

// A drawing's requests in a form two drawings compare by.
std::vector<std::string> Summary(const TRecordingDevice& d)
{
    std::vector<std::string> out;
    for (const TRecord& r : d.Records) {
        const TRectF b = r.Kind == K::Text ? r.Layout.Box : r.Path.Bounds();
        char line[256];
        std::snprintf(line, sizeof line, "%d %.3f %.3f %.3f %.3f pen %.3f font %.3f %s",
                      int(r.Kind), b.Left, b.Top, b.Right, b.Bottom, r.Pen.Width, r.Font.PixelSize,
                      r.Text.c_str());
        out.push_back(line);
    }
    return out;
}

// A screen view at zoom z draws exactly what CS_DPI x z draws at zoom 1, while the label keeps
// the size it measures at CS_DPI: the stored document never depends on the view.
TEST_F(ObjectRenderingTest, ViewFactorDrawsAtThatScaleAndStoresNothing)
{
    TCharacterSheet base;
    base.ShowFields = true;
    AddEveryKind(base);
    base.DrawPage(dev);
    const std::vector<TPointF> labelAt96 = base.Pages[0]->Objects[2]->Points;

    for (double f : {0.5, 1.25, 2.0, 4.0}) {
        TCharacterSheet zoomed, atDpi;
        for (TCharacterSheet* s : {&zoomed, &atDpi}) {
            s->ShowFields = true;
            AddEveryKind(*s);
        }
        TRecordingDevice a, b;
        CS_DPI = 96;
        zoomed.DrawPage(a, TViewScale{f, 1});
        CS_DPI = int(96 * f);
        atDpi.DrawPage(b, {});
        CS_DPI = 96;
        EXPECT_EQ(Summary(a), Summary(b)) << f;
        EXPECT_EQ(zoomed.Pages[0]->Objects[2]->Points, labelAt96) << f;
        // The same view factor from zoom x device pixel ratio draws the same.
        TRecordingDevice c;
        zoomed.DrawPage(c, TViewScale{f / 2, 2});
        const auto sa = a.Of(K::Stroke), sc = c.Of(K::Stroke);
        ASSERT_EQ(sa.size(), sc.size());
        EXPECT_EQ(Bounds(sa[0]), Bounds(sc[0])) << f; // the line
    }
}

// Handles keep their screen size: zoom leaves them 5 x 5 screen pixels, a device pixel ratio
// of 2 makes them 9 x 9 device pixels.
TEST_F(ObjectRenderingTest, HandlesFollowThePixelRatioNotTheZoom)
{
    struct TCase
    {
        TViewScale View;
        double Half;
        TRectF Box;
    };
    const TCase cases[] = {{{1, 1}, 2, {10, 10, 50, 50}},
                           {{3, 1}, 2, {30, 30, 150, 150}},
                           {{1, 2}, 4, {20, 20, 100, 100}},
                           {{0.5, 2}, 4, {10, 10, 50, 50}}};
    for (const auto& c : cases) {
        TCharacterSheet sheet;
        auto b = std::make_unique<TCSBox>();
        SetBoxPx(*b, 10, 10, 50, 50);
        b->FSelected = true;
        sheet.Pages[0]->Objects.push_back(std::move(b));
        dev.Clear();
        sheet.DrawPage(dev, c.View);
        const auto s = dev.Of(K::Stroke);
        ASSERT_EQ(s.size(), 5u);
        EXPECT_EQ(Bounds(s[0]), c.Box) << c.View.Zoom << " " << c.View.DevicePixelRatio;
        EXPECT_EQ(Bounds(s[3]), (TRectF{c.Box.Right - c.Half, c.Box.Bottom - c.Half,
                                        c.Box.Right + c.Half, c.Box.Bottom + c.Half}))
            << c.View.Zoom << " " << c.View.DevicePixelRatio;
    }
}

// A printer keeps its own resolution whatever view factor the record carries, and a view
// factor that is no positive number draws at 1.
TEST_F(ObjectRenderingTest, PrintIgnoresTheViewFactorAndBadFactorsDrawAtOne)
{
    TCSLine l;
    l.Points = {{1, 1}, {2, 1.5}};
    TCSDrawParams printer;
    printer.PrintMode = true;
    printer.ViewFactor = 2;
    printer.PixelRatio = 2;
    dev.Dpi = 300;
    l.Draw(dev, printer);
    EXPECT_EQ(Bounds(dev.Of(K::Stroke)[0]), (TRectF{300, 300, 600, 450}));

    for (double f : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        dev.Clear();
        TCSDrawParams p;
        p.ViewFactor = f;
        l.Draw(dev, p);
        EXPECT_EQ(Bounds(dev.Of(K::Stroke)[0]), (TRectF{96, 96, 192, 144})) << f;
    }
}

TEST_F(ObjectRenderingTest, NumericFieldsShowZeroForText)
{
    struct TCase
    {
        const char* Text;
        char Separator;
        const char* Shown;
    };
    const TCase cases[] = {
        {"abc", '.', "0"}, {"1,5", ',', "1,5"}, {"1,5", '.', "0"}, {"", '.', "0"}};
    for (const auto& c : cases) {
        DecimalSeparator = c.Separator;
        for (int kind : {CS_LABEL, CS_EDIT}) {
            dev.Clear();
            auto o = NewCSObject(kind);
            SetBoxPx(*o, 0, 0, 100, 30);
            o->FisNumeric = true;
            o->FText = c.Text;
            o->Draw(dev, print);
            const auto t = dev.Of(K::Text);
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0]->Text, c.Shown) << c.Text << " kind " << kind;
        }
    }
}

TEST_F(ObjectRenderingTest, EditFieldBandCoversWholeTextLines)
{
    struct TCase
    {
        double FontPt;
        bool Single;
        int Band;         // 0: no highlight
        double Y2 = 40.0; // 30 px high; below P0 the band runs upwards
    };
    // Several lines stop at the box (30, not 32 pixels) or short of it (a 20-pixel font in a
    // 50-pixel box: two lines of 24); a single line keeps its band and may run past the box.
    const TCase cases[] = {{9, false, 30},      {9, true, 16},        {30, false, 0},
                           {30, true, 44},      {9, false, -30, -20}, {9, true, 16, -20},
                           {15, false, 48, 60}, {15, true, 24, 20}};
    for (const auto& c : cases) {
        dev.Clear();
        TCSEdit e;
        SetBoxPx(e, 10, 10, 110, c.Y2);
        e.FFontSize = c.FontPt;
        e.FSingleLine = c.Single;
        e.FText = "x";
        e.FTextAlign = CS_ALIGN_RIGHT;
        e.Draw(dev, design);
        const auto f = dev.Of(K::Fill);
        if (c.Band == 0) {
            EXPECT_TRUE(f.empty()) << c.FontPt;
        } else {
            ASSERT_EQ(f.size(), 1u) << c.FontPt;
            EXPECT_EQ(Bounds(f[0]), (TRectF{10, std::min(10.0, 10.0 + c.Band), 110,
                                            std::max(10.0, 10.0 + c.Band)}))
                << c.FontPt << " " << c.Y2;
            EXPECT_EQ(f[0]->Brush.Color, 0xBFBFFFu);
        }
        const auto t = dev.Of(K::Text);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]->Layout.Box, (TRectF{10, 10, 110, c.Y2}));
        EXPECT_EQ(t[0]->Layout.Align, TDevAlign::Far);
    }
}

TEST_F(ObjectRenderingTest, HighlightDependsOnModeKindAndEditability)
{
    TCSDrawParams showFields{0, 0xBFBFFF, false, true, true};
    struct TCase
    {
        const char* Name;
        int Kind;
        bool ReadOnly;
        const TCSDrawParams* Params;
        bool Highlighted;
    };
    const TCase cases[] = {
        {"edit, print", CS_EDIT, false, &print, false},
        {"check box, print", CS_CHECKBOX, false, &print, false},
        {"image select, print", CS_IMAGESELECT, false, &print, false},
        {"edit, show fields", CS_EDIT, false, &showFields, true},
        {"read-only edit, show fields", CS_EDIT, true, &showFields, false},
        {"read-only check box, show fields", CS_CHECKBOX, true, &showFields, true},
        {"read-only image select, show fields", CS_IMAGESELECT, true, &showFields, true},
        {"read-only edit, design", CS_EDIT, true, &design, true},
    };
    for (const auto& c : cases) {
        dev.Clear();
        auto o = NewCSObject(c.Kind);
        SetBoxPx(*o, 0, 0, 40, 40);
        o->FReadOnly = c.ReadOnly;
        o->Draw(dev, *c.Params);
        bool highlighted = false;
        for (const TRecord* r : dev.Of(K::Fill))
            highlighted |= r->Brush.Color == 0xBFBFFF;
        EXPECT_EQ(highlighted, c.Highlighted) << c.Name;
    }
}

TEST_F(ObjectRenderingTest, CheckBoxIsSquaredAtP0WithItsCross)
{
    TCSCheckBox cb;
    SetBoxPx(cb, 10, 10, 40, 30); // 30 x 20
    cb.Draw(dev, print);
    auto s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Bounds(s[0]), (TRectF{10, 10, 30, 30}));
    EXPECT_EQ(s[0]->Pen.Join, TDevJoin::Miter);
    EXPECT_EQ(cb.Points[2], (TPointF{40.0 / 96, 30.0 / 96})); // own points unchanged

    dev.Clear();
    cb.SetChecked(true);
    cb.Draw(dev, print);
    s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(Bounds(s[1]), (TRectF{12, 12, 28, 28}));
    EXPECT_EQ(s[2]->Path.Points[0], (TPointF{12, 28}));
    EXPECT_EQ(s[2]->Path.Points[1], (TPointF{28, 12}));
}

TEST_F(ObjectRenderingTest, ButtonFrameGradientsAndCentredText)
{
    for (int state : {CS_BUTTONSTATE_UP, CS_BUTTONSTATE_DOWN, CS_BUTTONSTATE_HOVER}) {
        dev.Clear();
        TCSButton b;
        SetBoxPx(b, 0, 0, 100, 40);
        b.FButtonState = state;
        b.FLineColor = 0x0000FF; // not used
        b.FText = "Roll";
        b.Draw(dev, print);
        const auto s = dev.Of(K::Stroke);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(s[0]->Pen.Color, 0x707070u);
        EXPECT_EQ(Bounds(s[0]), (TRectF{0, 1, 0, 39})); // corner pixels stay open
        const auto f = dev.Of(K::Fill);
        ASSERT_EQ(f.size(), 2u);
        const bool down = state == CS_BUTTONSTATE_DOWN;
        EXPECT_EQ(f[0]->Brush.Kind, TDevBrush::TKind::LinearGradient);
        EXPECT_EQ(f[0]->Brush.Color, down ? 0xDFDFDFu : 0xF2F2F2u);
        EXPECT_EQ(f[0]->Brush.Color2, down ? 0xCFCFCFu : 0xEAEAEAu);
        EXPECT_EQ(f[0]->Brush.P1, (TPointF{50, 0}));
        EXPECT_EQ(f[0]->Brush.P2, (TPointF{50, 20}));
        EXPECT_EQ(f[1]->Brush.Color, down ? 0xF2F2F2u : 0xDFDFDFu);
        EXPECT_EQ(Bounds(f[1]), (TRectF{2, 20, 98, 38}));
        const auto t = dev.Of(K::Text);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]->Color, 0u);
        // 4 characters of 6.67 px: 26 x 16 measured, centred.
        EXPECT_EQ(t[0]->Layout.Box.Left, (100 - 26) / 2);
        EXPECT_EQ(t[0]->Layout.Box.Top, (40 - 16) / 2);
    }
}

TEST_F(ObjectRenderingTest, ImageSelectNormalisesAndPromptsWithoutImage)
{
    TCSImageSelect s;
    s.Points = {{0, 0}, {0.1, 0.9}, {1, 1}, {0.9, 0.1}};
    s.FLineWidth = 0.75;
    GraphicsQuality = 3;
    s.Draw(dev, print);
    EXPECT_EQ(s.Points[1], (TPointF{0, 1}));
    EXPECT_EQ(s.Points[3], (TPointF{1, 0}));
    const auto t = dev.Of(K::Text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->Text, CS_IMAGE_PROMPT);
    EXPECT_EQ(dev.Of(K::Stroke).size(), 1u);
    EXPECT_EQ(Bounds(dev.Of(K::Stroke)[0]), (TRectF{0, 0, 96, 96}));
    EXPECT_EQ(GraphicsQuality, 3);

    // An image without decodable content draws no image and no prompt.
    dev.Clear();
    s.Image = std::make_unique<TMemoryStream>();
    s.Image->Assign("not an image");
    s.Draw(dev, print);
    EXPECT_TRUE(dev.Of(K::Text).empty());
    EXPECT_TRUE(dev.Of(K::Image).empty());
    EXPECT_EQ(GraphicsQuality, 3);
}

TEST_F(ObjectRenderingTest, HandlesUseTheSelectedOrLockedColour)
{
    for (bool locked : {false, true}) {
        dev.Clear();
        TCSBox b;
        SetBoxPx(b, 10, 10, 50, 50);
        b.FSelected = true;
        b.FLocked = locked;
        b.Draw(dev, design);
        const auto s = dev.Of(K::Stroke);
        ASSERT_EQ(s.size(), 5u);
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(s[i]->Pen.Color, locked ? CSLockedHandleColor : CSSelectedHandleColor);
            EXPECT_EQ(Bounds(s[i]).Width(), 4);
        }
        EXPECT_EQ(Bounds(s[3]), (TRectF{48, 48, 52, 52}));
    }
    // A selected label keeps visible handles and adds a dashed outline.
    dev.Clear();
    TCSText t;
    t.Points = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    t.FText = "ab";
    t.FSelected = true;
    t.Draw(dev, design);
    const auto s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0]->Pen.Dash, TDevDash::Solid);
    EXPECT_EQ(s[4]->Pen.Dash, TDevDash::Dash);
}

TEST_F(ObjectRenderingTest, PageDrawsHiddenObjectsOnlyInDesignAndTheDrawingObjectLast)
{
    TCharacterSheet sheet;
    sheet.GridVisible = false;
    auto box = std::make_unique<TCSBox>();
    SetBoxPx(*box, 10, 10, 20, 20);
    box->FVisible = false;
    sheet.Pages[0]->Objects.push_back(std::move(box));
    auto line = std::make_unique<TCSLine>();
    line->Points = {{0, 0}, {1, 1}};
    sheet.ActiveDrawingObject = std::move(line);

    sheet.DesignMode = false;
    sheet.Draw(dev);
    auto s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 2u); // page background, the line being drawn
    EXPECT_EQ(Bounds(s[1]), (TRectF{0, 0, 96, 96}));

    dev.Clear();
    sheet.DesignMode = true;
    sheet.Draw(dev);
    s = dev.Of(K::Stroke);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(Bounds(s[1]), (TRectF{10, 10, 20, 20}));
    EXPECT_EQ(Bounds(s[2]), (TRectF{0, 0, 96, 96}));

    dev.Clear();
    sheet.CurrentPage = 5; // no current page: background only
    sheet.Draw(dev);
    EXPECT_EQ(dev.Of(K::Stroke).size(), 1u);
}

TEST_F(ObjectRenderingTest, BackgroundGridMarksAndMarginFrame)
{
    TCharacterSheet sheet;
    sheet.Width = 1;
    sheet.Height = 0.5;
    sheet.GridSize = 0.25;
    sheet.MarginSize = 0.125;
    sheet.GridVisible = true;
    sheet.DrawBackground(dev);
    const auto s = dev.Of(K::Stroke);
    // White page, 3 x 1 marks (none on the left and top edges, none at the far edges), and the
    // four sides of the margin frame.
    ASSERT_EQ(s.size(), 1u + 3u + 4u);
    EXPECT_EQ(Bounds(s[0]), (TRectF{0, 0, 95, 47}));
    EXPECT_EQ(s[0]->Pen.Color, 0xFFFFFFu);
    EXPECT_EQ(Bounds(s[1]), (TRectF{24, 24, 25, 24}));
    EXPECT_EQ(Bounds(s[3]), (TRectF{72, 24, 73, 24}));
    EXPECT_EQ(s[3]->Pen.Color, 0xFFC000u);
    EXPECT_EQ(s[4]->Pen.Dash, TDevDash::Dot);
    EXPECT_EQ(Bounds(s[4]), (TRectF{12, 12, 84, 12}));
    EXPECT_EQ(Bounds(s[5]), (TRectF{84, 12, 84, 36}));

    for (double grid : {0.0, -1.0}) {
        dev.Clear();
        sheet.GridSize = grid;
        sheet.DrawBackground(dev);
        EXPECT_EQ(dev.Of(K::Stroke).size(), 1u + 4u) << grid; // no marks, the frame stays
    }
    dev.Clear();
    sheet.GridVisible = false;
    sheet.DrawBackground(dev);
    EXPECT_EQ(dev.Of(K::Stroke).size(), 1u);
}

// Inches far beyond any page reach the device as saturated pixels: every kind and the page
// background draw (the sanitizer build checks the conversions), and nothing the device gets
// lies past the pixel limit.
TEST_F(ObjectRenderingTest, HugeNumbersDrawWithinThePixelRange)
{
    TCharacterSheet sheet;
    sheet.DesignMode = true;
    sheet.Width = 1e12;
    sheet.Height = 1e-9; // a grid column count that would never end
    sheet.MarginSize = -1e300;
    sheet.GridSize = 0.125;
    for (double far : {1e12, -1e12, 1e300}) {
        for (const TObjectKind& k : ObjectKinds()) {
            auto o = k.Create();
            o->Points = {{0, 0}, {0, far}, {far, far}, {far, 0}};
            o->FFontSize = far;
            o->FLineWidth = far;
            o->FText = "Wide text";
            o->FSelected = true;
            sheet.Pages[0]->Objects.push_back(std::move(o));
        }
    }
    for (bool bPrint : {false, true}) {
        dev.Clear();
        sheet.PrintMode = bPrint;
        dev.Dpi = bPrint ? 1200 : 96;
        sheet.Draw(dev);
        const double limit = 4.0 * PixelLimit;
        size_t nPoints = 0;
        for (const TRecord* r : dev.Drawing())
            for (const TPointF& p : r->Path.Points) {
                ++nPoints;
                EXPECT_LE(std::abs(p.X), limit);
                EXPECT_LE(std::abs(p.Y), limit);
            }
        EXPECT_GT(nPoints, 100u);
    }
}

TEST_F(ObjectRenderingTest, PageBitmapRangeAndCurrentPage)
{
    TCharacterSheet sheet;
    sheet.NewPage();
    sheet.CurrentPage = 1;
    EXPECT_EQ(sheet.GetPageBitmap(-1), nullptr);
    EXPECT_EQ(sheet.GetPageBitmap(2), nullptr);

    int drawnPage = -1;
    TRecordingDevice* made = nullptr;
    SetBitmapDeviceFactory([&](TBitmap& target, double dpi) -> std::unique_ptr<TGraphicsDevice> {
        auto d = std::make_unique<TRecordingDevice>();
        d->Dpi = dpi;
        EXPECT_EQ(target.Width, 8 * 50);
        EXPECT_EQ(target.Height, 11 * 50);
        drawnPage = sheet.CurrentPage;
        made = d.get();
        return d;
    });
    sheet.Width = 8;
    CS_DPI = 50;
    auto bmp = sheet.GetPageBitmap(0);
    SetBitmapDeviceFactory(nullptr);
    ASSERT_NE(bmp, nullptr);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(drawnPage, 0);
    EXPECT_EQ(sheet.CurrentPage, 1);
    // Without a device there is nothing to draw with.
    EXPECT_EQ(sheet.GetPageBitmap(0), nullptr);
}

TEST_F(ObjectRenderingTest, DrawingPutsQualityAndColourModeBack)
{
    GraphicsQuality = 3;
    GraphicsColorMode = 4;
    TCharacterSheet sheet;
    sheet.DesignMode = true;
    for (int kind = CS_ORTHLINE; kind <= CS_BUTTON; ++kind) {
        auto o = NewCSObject(kind);
        SetBoxPx(*o, 0, 0, 50, 50);
        o->FText = "t";
        o->FSelected = true;
        o->Image = std::make_unique<TMemoryStream>();
        o->Image->Assign("x");
        sheet.Pages[0]->Objects.push_back(std::move(o));
    }
    sheet.Draw(dev);
    EXPECT_EQ(GraphicsQuality, 3);
    EXPECT_EQ(GraphicsColorMode, 4);
    EXPECT_FALSE(dev.Drawing().empty());
}

} // namespace
} // namespace ff
