#pragma once
// A label that reports a click of the left mouse button released over it (the About box's link).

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
};

} // namespace mc::qt
