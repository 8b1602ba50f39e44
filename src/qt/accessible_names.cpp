/*
 * Passes a control's spoken texts to Qt one widget at a time, and registers a factory that gives
 * picture views an image role for the whole process.
 */
#include "accessible_names.h"

#include "picture_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

namespace {

QAccessibleInterface* pictureInterface(const QString& className, QObject* object) {
    // Other objects get null, which leaves them to Qt's remaining factories.
    if (className == QLatin1String(PictureView::staticMetaObject.className()) &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void announcePicturesAsImages() {
    // The static's initializer runs a single time, so a repeated call does not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(pictureInterface);
        return true;
    }();
    (void)installed;
}

} // namespace mc::qt
