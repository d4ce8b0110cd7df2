// A colour swatch of the "Line and Fill" toolbar; a mouse press asks for a new colour.
#pragma once

#include "support/Types.h"

#include <QColor>
#include <QWidget>

namespace ff {

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

class TColorSwatch : public QWidget
{
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    QSize sizeHint() const override { return {22, 22}; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TColor FColor = 0;
};

} // namespace ff
