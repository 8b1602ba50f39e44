/*
 * Holds the measures and looks the windows share. A Scale takes its factor from a widget's
 * vertical resolution when it is made and does not follow later changes.
 */
#include "look.h"

#include "window/preview_scale.h"

#include <QFontDatabase>
#include <QWidget>

#include <cmath>

namespace mc::qt::ui {

Scale::Scale(const QWidget* widget) : m_factor(dpiScale(widget->logicalDpiY())) {}

int Scale::operator()(int pixels) const {
    // Rounds to the nearest pixel, halves away from zero: at a factor of 1.25, 10 becomes 13.
    return static_cast<int>(std::lround(pixels * m_factor));
}
QRect Scale::operator()(QRect r) const {
    // Position and size are rounded separately, so edges can shift: at 1.25, x 2 with width 2 ends
    // at 6, while a neighbour at 4 starts at 5.
    return {(*this)(r.x()), (*this)(r.y()), (*this)(r.width()), (*this)(r.height())};
}
QSize Scale::operator()(QSize s) const {
    return {(*this)(s.width()), (*this)(s.height())};
}
QPoint Scale::operator()(QPoint p) const {
    return {(*this)(p.x()), (*this)(p.y())};
}

QFont formFont(int points) {
    QFont font = QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))
                     ? QFont(QStringLiteral("MS Sans Serif"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(points);
    return font;
}

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/app-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace mc::qt::ui
