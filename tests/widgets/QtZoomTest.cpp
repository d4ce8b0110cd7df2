// The zoom rules both programs share: stepping between levels from any zoom, the range, the
// fits, the zoom as text, and the zoom box's requests.
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace ff {
namespace {

TEST(Zoom, StepsGoFromLevelToLevelWithinTheRange)
{
    const auto& levels = ZoomLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), MinZoom);
    EXPECT_EQ(levels.back(), MaxZoom);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    for (double z : {0.5, 1.25, 2.0, 4.0})
        EXPECT_NE(std::find(levels.begin(), levels.end(), z), levels.end()) << z;

    struct TCase
    {
        double From, Next, Previous;
    };
    const TCase cases[] = {
        {1.0, 1.1, 0.9},
        {1.25, 1.5, 1.1},
        {1.3, 1.5, 1.25}, // between levels
        {1.0 + 1e-9, 1.1, 0.9},
        {MaxZoom, MaxZoom, 3.0}, // a fit's rounding
        {MinZoom, 1.0 / 3, MinZoom},
        {0.1, MinZoom, MinZoom},
        {9, MaxZoom, MaxZoom},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NextZoomLevel(c.From), c.Next) << c.From;
        EXPECT_DOUBLE_EQ(PreviousZoomLevel(c.From), c.Previous) << c.From;
    }
    EXPECT_EQ(ClampZoom(0.01), MinZoom);
    EXPECT_EQ(ClampZoom(100), MaxZoom);
    EXPECT_EQ(ClampZoom(std::nan("")), 1.0);
}

TEST(Zoom, FitsLeaveRoomForTheScrollBarOnlyWhenOneIsNeeded)
{
    // A letter page at 96 pixels per inch is 816 x 1056.
    EXPECT_DOUBLE_EQ(FitWidthZoom(8.5, 11, {1632, 5000}, 16, 96), 2.0); // fits in height
    EXPECT_DOUBLE_EQ(FitWidthZoom(8.5, 11, {832, 600}, 16, 96), 1.0);   // taller: room for a bar
    EXPECT_DOUBLE_EQ(FitPageZoom(8.5, 11, {1632, 1056}, 96), 1.0);      // the height decides
    EXPECT_DOUBLE_EQ(FitPageZoom(8.5, 11, {408, 5000}, 96), 0.5);       // the width decides
    EXPECT_EQ(FitWidthZoom(0, 11, {800, 600}, 16, 96), 0);
    EXPECT_EQ(FitPageZoom(8.5, 11, {0, 600}, 96), 0);
    EXPECT_EQ(FitPageZoom(8.5, 11, {800, 600}, 0), 0);
}

TEST(Zoom, ZoomAsText)
{
    EXPECT_EQ(ZoomText(1.25), "125%");
    EXPECT_EQ(ZoomText(1.0 / 3), "33%");
    struct TCase
    {
        const char* Text;
        double Zoom; // 0: not a zoom
    };
    const TCase cases[] = {{"150", 1.5}, {"150%", 1.5}, {" 150 % ", 1.5}, {"87.5%", 0.875},
                           {"1000", 4},  {"5%", 0.25},  {"", 0},          {"abc", 0},
                           {"-50", 0},   {"0", 0},      {"%", 0},         {"inf", 0}};
    for (const auto& c : cases) {
        const auto z = ParseZoomText(c.Text);
        EXPECT_EQ(z.has_value(), c.Zoom != 0) << c.Text;
        if (z && c.Zoom != 0) {
            EXPECT_DOUBLE_EQ(*z, c.Zoom) << c.Text;
        }
    }
}

TEST(Zoom, BoxAsksForLevelsFitsAndTypedZooms)
{
    TZoomBox box;
    box.show();
    QSignalSpy zoom(&box, &TZoomBox::ZoomRequested);
    QSignalSpy width(&box, &TZoomBox::FitWidthRequested);
    QSignalSpy page(&box, &TZoomBox::FitPageRequested);
    box.ShowZoom(1.5);
    EXPECT_EQ(box.currentText(), "150%");
    EXPECT_EQ(zoom.count(), 0); // showing a zoom asks for nothing

    const int n = box.findData(0.5);
    ASSERT_GE(n, 0);
    emit box.activated(n);
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_DOUBLE_EQ(zoom.takeFirst()[0].toDouble(), 0.5);
    // Until its owner shows the new zoom, the box keeps showing the old one.
    EXPECT_EQ(box.currentText(), "150%");

    emit box.activated(box.findText("Fit Width"));
    emit box.activated(box.findText("Fit Page"));
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(page.count(), 1);

    for (const char* s : {"250 %", "200%"}) { // a level typed counts once
        zoom.clear();
        box.lineEdit()->setText(s);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        ASSERT_EQ(zoom.count(), 1) << s;
    }
    EXPECT_DOUBLE_EQ(zoom.last()[0].toDouble(), 2.0);
    zoom.clear();
    box.lineEdit()->setText("big");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(zoom.count(), 0);
    EXPECT_EQ(box.currentText(), "150%");
}

} // namespace
} // namespace ff
