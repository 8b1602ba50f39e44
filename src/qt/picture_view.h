#pragma once
// A picture shown at its own pixel size on the screen (its pixels are the screen's), centred;
// scaled down, its aspect kept, only while the widget is smaller than the picture (until it is
// drawn anew at the new size). While the picture is being drawn it is shown faded, under
// "Drawing…".

#include <QImage>
#include <QString>
#include <QWidget>

namespace mc {

struct Image;

class PictureView : public QWidget {
    Q_OBJECT

  public:
    explicit PictureView(QWidget* parent = nullptr);

    // A copy of `image`, whose pixels are the screen's; an empty image shows nothing.
    void setImage(const Image& image);
    const QImage& image() const { return m_image; }
    // A text over the picture, faded under it; empty: none.
    void setOverlayText(const QString& text);
    const QString& overlayText() const { return m_overlay; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
    QString m_overlay;
};

} // namespace mc
