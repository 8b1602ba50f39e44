#include "accessible_names.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace mc::qt {

void setAccessibleTexts(QWidget& widget, const form::AccessibleText& texts) {
    if (!texts.name.empty())
        widget.setAccessibleName(QString::fromStdString(texts.name));
    if (!texts.description.empty())
        widget.setAccessibleDescription(QString::fromStdString(texts.description));
}

void linkCaption(QLabel& caption, QWidget& value) {
    caption.setBuddy(&value); // Qt reports a label's buddy as labelled by it
}

} // namespace mc::qt
