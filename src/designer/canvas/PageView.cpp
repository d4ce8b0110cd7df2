#include "designer/canvas/PageView.h"

#include "designer/canvas/PageRenderer.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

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
    p.drawImage(e->rect(), img, e->rect());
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

void TPageView::ShowBitmap()
{
    const QSize size(FRenderer.Bitmap().Width, FRenderer.Bitmap().Height);
    if (FImage->size() != size) {
        FImage->resize(size);
        FContent->resize(size.width() + 2 * PageOffset + ShadowOffsetX,
                         size.height() + 2 * PageOffset + ShadowOffsetY);
    }
    if (FShadow->size() != size) FShadow->resize(size);
    FImage->update();
}

void TPageView::mouseReleaseEvent(QMouseEvent* e)
{
    QScrollArea::mouseReleaseEvent(e);
    emit MouseReleasedInBox();
}

void TPageView::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyPress && OnKeyPress(e)) {
        e->accept();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

} // namespace ff
