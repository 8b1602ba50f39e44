#pragma once
// A picture drawn as large as the widget allows, its aspect kept, smoothly scaled and
// centred on the window's background.

#include <QImage>
#include <QWidget>

namespace mc {
struct Image;
}

namespace mc::qt {

class PictureView : public QWidget {
    Q_OBJECT

  public:
    explicit PictureView(QWidget* parent = nullptr);

    // A copy of `image`; an empty image shows nothing.
    void setImage(const Image& image);
    const QImage& image() const { return m_image; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
};

} // namespace mc::qt
