/*
 * Converts between the packed TColor (red in the low byte, then green, then blue) and QColor, and
 * draws a swatch as a framed square of its colour that emits pressed() on a left press.
 */
#include "designer/panels/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace ff {

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

TColor FromQColor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(TColor c)
{
    // Only the low 24 bits are kept, so a higher byte never reaches Color() or the drawing.
    FColor = c & 0xFFFFFF;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(ToQColor(FColor));
    p.drawRect(rect().adjusted(2, 2, -3, -3));
}

void TColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit pressed();
}

} // namespace ff
