#include "designer/canvas/RulerPanel.h"

#include "support/Numbers.h"

#include <QPainter>
#include <cmath>

namespace ff {

TPaintPanel::TPaintPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (OnPaint) OnPaint(this, p);
}

TRulerPanel::TRulerPanel(QWidget* parent) : TPaintPanel(parent)
{
    OnPaint = [this](TPaintPanel*, QPainter& p) { DrawRuler(p); };
}

namespace {
const QColor kNavy(0, 0, 128);

struct TTickSet
{
    double Inc;
    double Height;
};
const TTickSet kMmTicks[] = {{5, 0.15}, {10, 0.4}, {50, 0.6}, {100, 0.6}};
const TTickSet kInchTicks[] = {{0.125, 0.15}, {0.25, 0.25}, {0.5, 0.4}, {1, 0.6}};

int Round(double d)
{
    return int(RoundHalfEven(d));
}
} // namespace

int TRulerPanel::UnitCount() const
{
    const double page = isVert ? PageHeight : PageWidth;
    return int(std::ceil(RulerMode == 1 ? page / (DPI / 25.4) : page / double(DPI)));
}

int TRulerPanel::Position(double d) const
{
    return RulerMode == 1 ? Round(d * DPI / 25.4) : Round(d * DPI);
}

std::vector<int> TRulerPanel::TickPositions(double nInc) const
{
    std::vector<int> out;
    const int n = UnitCount();
    for (int i = 0; i * nInc <= n; ++i)
        out.push_back(Position(i * nInc));
    return out;
}

std::vector<std::pair<int, QString>> TRulerPanel::Labels() const
{
    std::vector<std::pair<int, QString>> out;
    const int n = UnitCount(), step = RulerMode == 1 ? 50 : 1;
    for (int k = 0; k * step <= n; ++k)
        out.emplace_back(Position(k * step), QString::number(k * step));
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
    p.setPen(QPen(kNavy, 0));
    for (const TTickSet& t : RulerMode == 1 ? kMmTicks : kInchTicks) {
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
    const int h = height(), len = Round(tickheight * h);
    for (int x : TickPositions(nInc))
        p.drawLine(baseShiftX + x, h, baseShiftX + x, h - len);
}

void TRulerPanel::VertTicks(QPainter& p, double nInc, double tickheight)
{
    const int w = width(), len = Round(tickheight * w);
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
    const int left = RulerMode == 1 ? 2 : 0;
    for (const auto& [y, text] : Labels())
        p.drawText(left, baseShiftY + y - fm.height() / 2 + fm.ascent(), text);
}

} // namespace ff
