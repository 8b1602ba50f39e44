#pragma once
// The forms are laid out in pixels at 96 pixels per inch; on screens of other resolutions the
// positions and sizes are scaled, as the fonts are.

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

class QWidget;

namespace mc::qt::ui {

class Scale {
  public:
    explicit Scale(const QWidget* widget);
    int operator()(int pixels) const;
    QRect operator()(QRect r) const;
    QSize operator()(QSize s) const;
    QPoint operator()(QPoint p) const;

  private:
    double m_factor;
};

// "MS Sans Serif" where it is installed, else the system's UI font; 8 points.
QFont formFont(int points = 8);
QIcon programIcon();

// A UTF-8 text of the layout table as Qt's.
QString text(std::string_view utf8);

} // namespace mc::qt::ui
