#include "picture_view.h"

#include "picture/image.h"

#include <QPainter>

namespace mc::qt {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(128, 128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setImage(const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        m_image = QImage();
    else
        m_image = QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                         QImage::Format_RGBA8888)
                      .copy(); // the Image's pixels are not ours to keep
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace mc::qt
