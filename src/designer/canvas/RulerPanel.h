// TPaintPanel: a panel that calls OnPaint after painting itself. TRulerPanel: the canvas's
// ruler in inches or millimetres, with tick marks, labels and a dotted hairline at the mouse.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace ff {

class TPaintPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintPanel(QWidget* parent = nullptr);
    std::function<void(TPaintPanel* sender, QPainter& p)> OnPaint;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TRulerPanel : public TPaintPanel
{
    Q_OBJECT
public:
    explicit TRulerPanel(QWidget* parent = nullptr);

    int RulerMode = 0; // 0 inches, 1 millimetres
    bool isVert = false;
    int PageHeight = 0;
    int PageWidth = 0;
    int baseShiftX = 0;
    int baseShiftY = 0;
    int PageX = 0;
    int PageY = 0;
    int DPI = 96;
    QString Font = "Verdana";
    int FontSize = 8;

    void DrawRuler(QPainter& p);
    void DrawHorz(QPainter& p);
    void DrawVert(QPainter& p);
    void HorzTicks(QPainter& p, double nInc, double tickheight);
    void VertTicks(QPainter& p, double nInc, double tickheight);
    void HorzInch(QPainter& p);
    void VertInch(QPainter& p);

    // Ruler positions (page pixels, before baseShift) of the ticks and labels drawn now.
    std::vector<int> TickPositions(double nInc) const;
    std::vector<std::pair<int, QString>> Labels() const;

private:
    int UnitCount() const;
    int Position(double d) const;
    void DrawTickSets(QPainter& p, bool bVert);
};

} // namespace ff
