/*
 * Shows the renderer's bitmap in a scroll box. The image widget paints the part each paint event
 * asks for, first having the renderer draw whatever of it was left out, and passes mouse events on
 * as signals. The view keeps the zoom and turns the bitmap's device-pixel size and drawn region
 * into a widget size and repaint areas. It centres image and shadow in the content and gives the
 * renderer the visible part, with a margin, in device pixels.
 */
#include "designer/canvas/PageView.h"

#include "designer/canvas/PageRenderer.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace ff {

TPageImage::TPageImage(TPageRenderer& renderer, QWidget* parent)
    : QWidget(parent), FRenderer(renderer)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TPageImage::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QImage img = BitmapAsQImage(FRenderer.Bitmap());
    if (img.isNull()) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    // The bitmap holds device pixels; a window moved to a screen of another ratio draws anew.
    const double dpr = FRenderer.Scale().PixelRatio();
    // When the ratios differ, OnStale is asked to redraw; this paint still shows the bitmap drawn
    // at the old ratio.
    if (dpr != devicePixelRatioF() && OnStale) OnStale();
    const QRectF r(e->rect());
    // Widget pixels to device pixels: at ratio 2, a rect at (10,10) of 50x20 reads the bitmap at
    // (20,20) of 100x40.
    const QRectF source(r.topLeft() * dpr, r.size() * dpr);
    // Scrolled into view: drawn now, as the last redraw would have drawn it.
    FRenderer.DrawMissing(source.toAlignedRect());
    // drawImage scales the device-pixel source back down into the widget's logical rect.
    p.drawImage(r, img, source);
}

void TPageImage::mousePressEvent(QMouseEvent* e)
{
    emit MouseDown(e);
}

void TPageImage::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(e);
}

void TPageImage::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(e);
}

TPageView::TPageView(TPageRenderer& renderer, QWidget* parent)
    : QScrollArea(parent), FRenderer(renderer)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(false);
    FContent = new QWidget;
    FContent->setAutoFillBackground(true);
    QPalette pal = FContent->palette();
    pal.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    FContent->setPalette(pal);
    FShadow = new QWidget(FContent);
    FShadow->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    FShadow->setPalette(pal);
    FImage = new TPageImage(renderer, FContent);
    FImage->move(PageOffset, PageOffset);
    FShadow->move(PageOffset + ShadowOffsetX, PageOffset + ShadowOffsetY);
    setWidget(FContent);
}

TViewScale TPageView::Scale() const
{
    return {FZoom, devicePixelRatioF()};
}

void TPageView::SetZoom(double dZoom)
{
    // Clamping comes before the comparison, so a request beyond the range that clamps to the
    // current zoom changes nothing and emits nothing.
    dZoom = ClampZoom(dZoom);
    if (dZoom == FZoom) return;
    FZoom = dZoom;
    if (OnScaleChanged) OnScaleChanged();
    emit ZoomChanged(FZoom);
}

QWidget& TPageView::PageWidget()
{
    return *FImage;
}

QSizeF TPageView::PageInches() const
{
    return PageSize ? PageSize() : QSizeF();
}

QSize TPageView::PageMargins() const
{
    // The offset on both sides plus the shadow's overhang: 2*27+15 = 69 wide and 2*27+13 = 67
    // high.
    return {2 * PageOffset + ShadowOffsetX, 2 * PageOffset + ShadowOffsetY};
}

QRect TPageView::ShownArea() const
{
    // The null rect makes Render draw the whole page.
    if (!isVisible()) return {};
    constexpr int kMargin = 64;
    const QRect shown(FImage->mapFrom(viewport(), QPoint(0, 0)), viewport()->size());
    const QRectF r = QRectF(shown.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    const double dpr = devicePixelRatioF();
    return QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect();
}

void TPageView::ShowBitmap(const QRegion& drawn)
{
    const double dpr = FRenderer.Scale().PixelRatio();
    // Rounded division back to logical pixels: a 1700-pixel-wide bitmap at ratio 2 gives an
    // 850-pixel-wide image.
    const QSize size(int(std::lround(FRenderer.Bitmap().Width / dpr)),
                     int(std::lround(FRenderer.Bitmap().Height / dpr)));
    // A new size moves the layout as well, so the whole image is repainted and the drawn region is
    // ignored.
    if (FImage->size() != size) {
        FImage->resize(size);
        FShadow->resize(size);
        LayOutPage();
        FImage->update();
        return;
    }
    if (drawn.isEmpty()) {
        FImage->update();
        return;
    }
    QRegion shown; // in the image's own pixels, whole ones over every device pixel drawn
    for (const QRect& r : drawn)
        shown += QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr).toAlignedRect();
    FImage->update(shown);
}

void TPageView::LayOutPage()
{
    const QSize page = FImage->size();
    const QSize margins = PageMargins();
    QSize room = maximumViewportSize();
    // A page taller than the box brings a vertical scroll bar, which takes of the width.
    if (page.height() + margins.height() > room.height())
        room.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = std::max(page.width() + margins.width(), room.width());
    // Centres page and shadow in w, but never nearer the left than PageOffset: a 600-pixel page in
    // w 1000 gives x = (1000-600-15)/2 = 192.
    const int x = std::max(PageOffset, (w - page.width() - ShadowOffsetX) / 2);
    FImage->move(x, PageOffset);
    FShadow->move(x + ShadowOffsetX, PageOffset + ShadowOffsetY);
    FContent->resize(w, page.height() + margins.height());
    emit PagePlaced();
}

void TPageView::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    LayOutPage();
}

void TPageView::mouseReleaseEvent(QMouseEvent* e)
{
    QScrollArea::mouseReleaseEvent(e);
    emit MouseReleasedInBox();
}

void TPageView::keyPressEvent(QKeyEvent* e)
{
    // Only a handler that returns true keeps the key from the scroll area's own handling.
    if (OnKeyPress && OnKeyPress(e)) {
        e->accept();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

} // namespace ff
