/*
 * Paints a stored picture centred in the widget, with an optional text over it. The setters only
 * store their value and ask for a repaint; paintEvent works out size, place and fading afresh from
 * the two members.
 */
#include "picture_view.h"

#include "accessible_names.h"

#include "picture/image.h"

#include <QPainter>

namespace mc::qt {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    announcePicturesAsImages();
    setMinimumSize(64, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setImage(const Image& image) {
    // The pixels are read as rows of width * 4 bytes without padding; a size of zero or less
    // clears the picture instead.
    if (image.width <= 0 || image.height <= 0)
        m_image = QImage();
    else
        m_image = QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                         QImage::Format_RGBA8888)
                      .copy(); // the Image's pixels are not ours to keep
    update();
}

void PictureView::setOverlayText(const QString& text) {
    m_overlay = text;
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_image.isNull()) {
        // The picture's pixels are the screen's: its size here is theirs over the ratio.
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 2, a picture 800 pixels wide takes 400 logical units, so one pixel of it
        // fills one of the screen's.
        const QSizeF own(m_image.width() / ratio, m_image.height() / ratio);
        const QSizeF shown = own.width() <= width() && own.height() <= height()
                                 ? own
                                 : own.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                            shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_overlay.isEmpty())
            painter.setOpacity(0.35);
        // Full opacity again, or the text below would be as faint as the picture.
        painter.drawImage(target, m_image);
        painter.setOpacity(1.0);
    }
    if (!m_overlay.isEmpty())
        painter.drawText(rect(), Qt::AlignCenter, m_overlay);
}

} // namespace mc::qt
