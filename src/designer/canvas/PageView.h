// The scroll box of the canvas: a grey drop shadow and, above it, the page image showing the
// renderer's bitmap. The page's top-left corner sits PageOffset pixels into the scroll box,
// which is where the rulers put their zero.
#pragma once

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

class TPageView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int PageOffset = 27;   // page image inside the scroll box
    static constexpr int ShadowOffsetX = 15; // shadow relative to the page image
    static constexpr int ShadowOffsetY = 13;

    TPageView(TPageRenderer& renderer, QWidget* parent);

    TPageImage* Image() const { return FImage; }
    QWidget* Shadow() const { return FShadow; }
    // Sizes the image and the shadow to the bitmap when they differ, then repaints the image.
    void ShowBitmap();

    // Keys pressed while the canvas has the focus go here first; true when used (the arrow
    // keys nudge the selection), otherwise the scroll box scrolls as usual.
    std::function<bool(QKeyEvent*)> OnKeyPress;

signals:
    void MouseReleasedInBox();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TPageRenderer& FRenderer;
    QWidget* FContent = nullptr;
    QWidget* FShadow = nullptr;
    TPageImage* FImage = nullptr;
};

} // namespace ff
