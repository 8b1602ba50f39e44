#pragma once
// A label that reports a click of the left mouse button released over it (the About box's
// link), and, when it has the focus, Enter or Space; the focus shows as a dotted frame.

#include <QLabel>

namespace mc::qt {

class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace mc::qt
