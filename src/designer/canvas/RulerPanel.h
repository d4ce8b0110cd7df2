// TPaintPanel: a panel that calls OnPaint after painting itself. TRulerPanel: the canvas's
// ruler in inches or millimetres, with tick marks, labels and a dotted hairline at the mouse.
// It follows the canvas's zoom: DPI is screen pixels per inch of the page as shown, and the
// tick sets and the label step are chosen so that ticks never crowd and labels never touch.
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
    double DPI = 96; // CS_DPI x the canvas's zoom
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
    // The tick sets drawn at the ruler's scale (spacing in the ruler's unit, height as a part
    // of the ruler's), and the distance between labels in the ruler's unit.
    struct TTickSet
    {
        double Inc;
        double Height;
    };
    std::vector<TTickSet> TickSets() const;
    double LabelStep() const;

private:
    int UnitCount() const;
    double PixelsPerUnit() const;
    int Position(double d) const;
    void DrawTickSets(QPainter& p, bool bVert);
};

} // namespace ff
