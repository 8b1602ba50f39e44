/*
 * Builds a modal dialog of fixed size from the form's description, keeps its controls in members
 * and wires their clicks. A click on the link goes to m_form, while the button rejects the dialog
 * as closing the window does.
 */
#include "about_box.h"

#include "clickable_label.h"
#include "form_widgets.h"
#include "look.h"

#include "window/form_layout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace mc::qt {

AboutBox::AboutBox(WindowView& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_form(view) {
    setObjectName(ui::text(form::kAboutBox.name));
    setWindowTitle(ui::text(form::kAboutBox.caption));
    setModal(true);
    setFont(ui::formFont());
    const ui::Scale s(this);

    // Created in the form's order; "Okay", the only control that takes the focus, has it.
    const FormWidgets controls(form::kAboutBox, *this);
    Image1 = controls.get<QLabel>(form::kImage1);
    LbProgramName = controls.get<QLabel>(form::kLbProgramName);
    LbAuthor = controls.get<QLabel>(form::kLbAuthor);
    LbVersion = controls.get<QLabel>(form::kLbVersion);
    LbURL = controls.get<ClickableLabel>(form::kLbURL);
    LbThanks = controls.get<QLabel>(form::kLbThanks);
    BtOkay = controls.get<QPushButton>(form::kBtOkay);

    // The ":/" prefix names a picture in the Qt resources built into the program, so no file is
    // needed at run time.
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/about-48.png")));
    connect(LbURL, &ClickableLabel::clicked, this, [this] { m_form.LbURLClick(); });
    // Closing ends the modal run with Cancel, which the main window ignores.
    connect(BtOkay, &QPushButton::clicked, this, &QDialog::reject);

    // Fixed size.
    setFixedSize(s(QSize(form::kAboutBox.clientWidth, form::kAboutBox.clientHeight)));
    // For a top-level window, move() takes screen coordinates, not ones relative to the parent.
    move(s(QPoint(form::kAboutBox.outer.left, form::kAboutBox.outer.top)));
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape; accepting the event here keeps the dialog open and stops the
    // key from reaching the parent.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys keep QDialog's handling, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}

} // namespace mc::qt
