// TZoomBox: the zoom of a page view as an editable drop-down: the zoom levels, "Fit Width" and
// "Fit Page", or a percentage typed in and confirmed with Enter.
#pragma once

#include <QComboBox>

namespace ff {

class TZoomBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TZoomBox(QWidget* parent = nullptr);

    // Shows a zoom without asking for it.
    void ShowZoom(double dZoom);

signals:
    void ZoomRequested(double dZoom);
    void FitWidthRequested();
    void FitPageRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Chosen(int n);
    void Typed();

    double FShown = 1.0;
};

} // namespace ff
