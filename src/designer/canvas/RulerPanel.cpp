/*
 * Draws the canvas's ruler, horizontal or vertical by isVert, in inches or millimetres by
 * RulerMode. TPaintPanel hands each paint event to its OnPaint callback, and TRulerPanel sets that
 * callback to DrawRuler. Each draw fills the panel white, then draws the tick sets that TickSets
 * keeps at the current PixelsPerUnit, then the labels from Labels, then a dotted line at PageX or
 * PageY. Ticks and labels are placed in pixels from 0 to the page length rounded up to whole
 * units, then shifted by baseShiftX or baseShiftY. The public fields are read on every paint, so a
 * repaint after changing them is enough.
 */
#include "designer/canvas/RulerPanel.h"

#include "support/Numbers.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

namespace ff {

TPaintPanel::TPaintPanel(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background before painting, so the OnPaint callback must cover the
    // whole rectangle; DrawHorz and DrawVert do this with fillRect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With no callback set, nothing is painted at all.
    if (OnPaint) OnPaint(this, p);
}

TRulerPanel::TRulerPanel(QWidget* parent) : TPaintPanel(parent)
{
    OnPaint = [this](TPaintPanel*, QPainter& p) { DrawRuler(p); };
}

namespace {
const QColor kNavy(0, 0, 128);

// A tick set shows only when its ticks lie at least MinSpacing screen pixels apart: at 100 %
// that is the four sets of each unit, zoomed in the finest joins them, zoomed out the finest
// drop out rather than blacken the ruler.
struct TScaledTickSet
{
    // Inc is in the ruler's unit, Height is a fraction of the ruler's thickness, and MinSpacing is
    // in screen pixels.
    double Inc;
    double Height;
    double MinSpacing;
};
// At DPI 96 in millimetres there are 96 / 25.4 ≈ 3.78 pixels per mm, so the 1 mm set gives 3.78 <
// 8 and drops out, while the 5 mm set gives 18.9 ≥ 4 and stays.
const TScaledTickSet kMmTicks[] = {
    {1, 0.1, 8}, {5, 0.15, 4}, {10, 0.4, 4}, {50, 0.6, 4}, {100, 0.6, 4}};
const TScaledTickSet kInchTicks[] = {
    {0.0625, 0.1, 8}, {0.125, 0.15, 4}, {0.25, 0.25, 4}, {0.5, 0.4, 4}, {1, 0.6, 4}};
// Labels go at the first of these steps that puts them this far apart: at 100 % every inch or
// every 50 mm.
const std::vector<double> kMmLabelSteps = {10, 50, 100, 200, 500};
const std::vector<double> kInchLabelSteps = {0.25, 0.5, 1, 2, 5, 10};
// Screen pixels. At DPI 96 in millimetres, 10 mm gives 37.8 < 60 and 50 mm gives 189, so the label
// step is 50.
constexpr double kMinLabelSpacing = 60;

int Round(double d)
{
    return int(RoundHalfEven(d));
}
} // namespace

double TRulerPanel::PixelsPerUnit() const
{
    // Any RulerMode other than 1 is treated as inches.
    return RulerMode == 1 ? DPI / 25.4 : DPI;
}

int TRulerPanel::UnitCount() const
{
    const double page = isVert ? PageHeight : PageWidth;
    // The negated test also catches NaN. With 0 units the ruler gets a single tick and label, at
    // position 0.
    if (!(DPI > 0)) return 0;
    // The page size is in screen pixels at the same scale, so a PageWidth of 816 at DPI 96 is 8.5
    // inches and rounds up to 9.
    return int(std::ceil(page / PixelsPerUnit()));
}

int TRulerPanel::Position(double d) const
{
    return Round(d * PixelsPerUnit());
}

std::vector<TRulerPanel::TTickSet> TRulerPanel::TickSets() const
{
    std::vector<TTickSet> out;
    // The tables run from finest to coarsest, so the longer coarse ticks are drawn last, over the
    // fine ones.
    for (const TScaledTickSet& t : RulerMode == 1 ? kMmTicks : kInchTicks)
        if (t.Inc * PixelsPerUnit() >= t.MinSpacing) out.push_back({t.Inc, t.Height});
    return out;
}

double TRulerPanel::LabelStep() const
{
    const auto& steps = RulerMode == 1 ? kMmLabelSteps : kInchLabelSteps;
    for (double d : steps)
        if (d * PixelsPerUnit() >= kMinLabelSpacing) return d;
    // When even the coarsest step is closer than kMinLabelSpacing, it is used anyway.
    return steps.back();
}

std::vector<int> TRulerPanel::TickPositions(double nInc) const
{
    std::vector<int> out;
    const int n = UnitCount();
    // Each position is computed as i * nInc, not by adding up steps, so rounding errors do not
    // accumulate. With nInc 0.0625 and 9 units this gives 145 ticks.
    for (int i = 0; i * nInc <= n; ++i)
        out.push_back(Position(i * nInc));
    return out;
}

std::vector<std::pair<int, QString>> TRulerPanel::Labels() const
{
    std::vector<std::pair<int, QString>> out;
    const int n = UnitCount();
    const double step = LabelStep();
    QLocale locale;
    // Without the group separator 1000 is shown as "1000"; the decimal separator still follows the
    // locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int k = 0; k * step <= n; ++k)
        out.emplace_back(Position(k * step), locale.toString(k * step, 'g', 6));
    return out;
}

void TRulerPanel::DrawRuler(QPainter& p)
{
    if (isVert)
        DrawVert(p);
    else
        DrawHorz(p);
}

void TRulerPanel::DrawTickSets(QPainter& p, bool bVert)
{
    // Width 0 makes a cosmetic pen, a one-pixel line at any transform.
    p.setPen(QPen(kNavy, 0));
    for (const TTickSet& t : TickSets()) {
        if (bVert)
            VertTicks(p, t.Inc, t.Height);
        else
            HorzTicks(p, t.Inc, t.Height);
    }
}

void TRulerPanel::DrawHorz(QPainter& p)
{
    p.fillRect(rect(), Qt::white);
    DrawTickSets(p, false);
    HorzInch(p);
    QPen dotted(kNavy, 0, Qt::DotLine);
    p.setPen(dotted);
    // The dotted line runs the full height of the ruler at the shifted PageX; the pen is reset to
    // solid afterwards.
    p.drawLine(PageX + baseShiftX, 0, PageX + baseShiftX, height());
    p.setPen(QPen(kNavy, 0));
}

void TRulerPanel::DrawVert(QPainter& p)
{
    p.fillRect(rect(), Qt::white);
    DrawTickSets(p, true);
    VertInch(p);
    p.setPen(QPen(kNavy, 0, Qt::DotLine));
    p.drawLine(0, PageY + baseShiftY, width(), PageY + baseShiftY);
    p.setPen(QPen(kNavy, 0));
}

void TRulerPanel::HorzTicks(QPainter& p, double nInc, double tickheight)
{
    // Ticks rise from the bottom edge. On a 24-pixel ruler, Height 0.6 gives 14.4, which rounds to
    // 14 pixels.
    const int h = height(), len = Round(tickheight * h);
    for (int x : TickPositions(nInc))
        p.drawLine(baseShiftX + x, h, baseShiftX + x, h - len);
}

void TRulerPanel::VertTicks(QPainter& p, double nInc, double tickheight)
{
    const int w = width(), len = Round(tickheight * w);
    // Ticks grow leftwards from the right edge.
    for (int y : TickPositions(nInc))
        p.drawLine(w, baseShiftY + y, w - len, baseShiftY + y);
}

void TRulerPanel::HorzInch(QPainter& p)
{
    QFont f(Font);
    f.setPointSize(FontSize);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    for (const auto& [x, text] : Labels())
        p.drawText(baseShiftX + x - fm.horizontalAdvance(text) / 2, fm.ascent(), text);
}

void TRulerPanel::VertInch(QPainter& p)
{
    QFont f(Font);
    f.setPointSize(FontSize);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    // Millimetre labels are indented 2 pixels; inch labels start at the left edge.
    const int left = RulerMode == 1 ? 2 : 0;
    for (const auto& [y, text] : Labels())
        p.drawText(left, baseShiftY + y - fm.height() / 2 + fm.ascent(), text);
}

} // namespace ff
