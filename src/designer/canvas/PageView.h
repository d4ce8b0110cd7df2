// The scroll box of the canvas: a grey drop shadow and, above it, the page image showing the
// renderer's bitmap at the zoom and the screen's device pixel ratio. The page's top-left corner
// sits PageOffset pixels into the scroll box, or further in to centre a page narrower than the
// box; the rulers put their zero there.
#pragma once

#include "model/ViewScale.h"
#include "widgets/zoom/ZoomController.h"

#include <QRegion>
#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace ff {

class TPageRenderer;

// The page image: paints the bitmap and passes the mouse on to whoever listens.
class TPageImage : public QWidget
{
    Q_OBJECT
public:
    TPageImage(TPageRenderer& renderer, QWidget* parent);

    // Called when the screen's pixel ratio is no longer the one the bitmap was drawn at.
    std::function<void()> OnStale;

signals:
    void MouseDown(QMouseEvent* e);
    void MouseMove(QMouseEvent* e);
    void MouseUp(QMouseEvent* e);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TPageRenderer& FRenderer;
};

class TPageView : public QScrollArea, public IZoomView
{
    Q_OBJECT
public:
    static constexpr int PageOffset = 27;   // page image inside the scroll box
    static constexpr int ShadowOffsetX = 15; // shadow relative to the page image
    static constexpr int ShadowOffsetY = 13;

    TPageView(TPageRenderer& renderer, QWidget* parent);

    TPageImage* Image() const { return FImage; }
    // The zoom and the screen's device pixel ratio the page is drawn at.
    TViewScale Scale() const;

    // IZoomView. Setting the zoom calls OnScaleChanged (which redraws) and emits ZoomChanged.
    double Zoom() const override { return FZoom; }
    void SetZoom(double dZoom) override;
    QWidget& PageWidget() override;
    QSizeF PageInches() const override;
    QSize PageMargins() const override;
    std::function<void()> OnScaleChanged;
    std::function<QSizeF()> PageSize; // inches

    QWidget* Shadow() const { return FShadow; }
    // The part of the page the box shows, and a margin for small scrolls, in device pixels of
    // the bitmap; null while the box is hidden (then all of it counts).
    QRect ShownArea() const;
    // Sizes the image (the bitmap's device pixels over the pixel ratio) and the shadow when
    // they differ, centres them when narrower than the box, then repaints the image: all of
    // it, or only the part drawn anew (device pixels of the bitmap) when given.
    void ShowBitmap(const QRegion& drawn = QRegion());

    // Keys pressed while the canvas has the focus go here first; true when used (the arrow
    // keys nudge the selection), otherwise the scroll box scrolls as usual.
    std::function<bool(QKeyEvent*)> OnKeyPress;

signals:
    void MouseReleasedInBox();
    void ZoomChanged(double dZoom);
    // The page image was placed anew in the box (resized, or centred in a resized box).
    void PagePlaced();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Places image and shadow in the content, centred across a wider viewport.
    void LayOutPage();

    TPageRenderer& FRenderer;
    double FZoom = 1.0;
    QWidget* FContent = nullptr;
    QWidget* FShadow = nullptr;
    TPageImage* FImage = nullptr;
};

} // namespace ff
