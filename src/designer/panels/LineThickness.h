// The line-thickness list of the "Line and Fill" toolbar: eight rows for 1 to 8 points, each
// painted as a line of its width through the drawing layer.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

class QPainter;

namespace ff {

constexpr int LineThicknessRows = 8;

// Row n (0..7) stands for n + 1 points; any other row (also -1, none chosen) for 1 point.
int LineThicknessIndexToPtSize(int n);
// 2..8 points give rows 1..7; every other size gives row 0.
int LineThicknessPtSizeToIndex(int n);

// Paints one row: white (navy when highlighted) without outline, then a black line of the
// row's width in pixels (points / 72 * CS_DPI) 8 pixels below the row's top.
void PaintLineThicknessRow(QPainter& painter, const QRect& r, int nRow, bool bHighlighted);

class TLineThicknessDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The drop-down itself: the closed box shows the chosen row's line as well.
class TLineThicknessCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TLineThicknessCombo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ff
