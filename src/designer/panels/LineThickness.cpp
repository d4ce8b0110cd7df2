/*
 * Maps line-thickness rows to point sizes and back, and paints a row as a line of its width
 * through the drawing layer. The list's delegate and the closed combo's paintEvent both call
 * PaintLineThicknessRow, so the open list and the closed box draw the line the same way.
 */
#include "designer/panels/LineThickness.h"

#include "model/ClassCSObject.h"
#include "rendering/device/KELDGraphics.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ff {

int LineThicknessIndexToPtSize(int n) { return n >= 0 && n < LineThicknessRows ? n + 1 : 1; }

// A 1-point line and any out-of-range width both land on row 0, so a 12-point line shows as the
// 1-point row.
int LineThicknessPtSizeToIndex(int n) { return n >= 2 && n <= LineThicknessRows ? n - 1 : 0; }

void PaintLineThicknessRow(QPainter& painter, const QRect& r, int nRow, bool bHighlighted)
{
    painter.save();
    TQtGraphicsDevice dev(painter);
    TKELDGraphics g(dev);
    g.PenStyle = psClear;
    g.BrushStyle = bsSolid;
    g.BrushColor = bHighlighted ? TColor(0x800000) : TColor(0xFFFFFF); // navy is 0x00BBGGRR
    // QRect's right() and bottom() are the last pixels inside it, so the +1 carries the fill to
    // the rectangle's outer edge.
    g.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    g.PenStyle = psSolid;
    g.PenColor = 0;
    g.PenWidth = LineThicknessIndexToPtSize(nRow) / 72.0 * CS_DPI;
    g.MoveTo(r.left(), r.top() + 8);
    g.LineTo(r.right() + 1, r.top() + 8);
    painter.restore();
}

void TLineThicknessDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // A row is highlighted when it is selected or under the mouse, so the hovered row in the open
    // list turns navy.
    PaintLineThicknessRow(*painter, option.rect, index.row(),
                          option.state & (QStyle::State_Selected | QStyle::State_MouseOver));
}

QSize TLineThicknessDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {60, 18};
}

TLineThicknessCombo::TLineThicknessCombo(QWidget* parent) : QComboBox(parent)
{
    for (int i = 0; i < LineThicknessRows; ++i)
        addItem(QString());
    setItemDelegate(new TLineThicknessDelegate(this));
    // No row is chosen at first, so paintEvent draws only the empty box until a row is set.
    setCurrentIndex(-1);
    setMinimumWidth(70);
}

void TLineThicknessCombo::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The items have no text, and the text is cleared anyway so the style draws no label over the
    // line.
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0) return;
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                          QStyle::SC_ComboBoxEditField, this);
    field = field.adjusted(1, 0, -1, 0);
    field.setTop(field.center().y() - 8);
    field.setHeight(16);
    PaintLineThicknessRow(p, field, currentIndex(), false);
}

} // namespace ff
