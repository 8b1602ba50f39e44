/*
 * Turns a form's layout table into live Qt widgets. The constructor walks the table once to make,
 * name and describe the controls, then walks the tab order to set focus policies and link the tab
 * stops. The widgets belong to the window as its children; m_widgets only points at them, under
 * the same index as the control has in the table, and that shared index later leads from a control
 * back to its widget.
 */
#include "form_widgets.h"

#include "clickable_label.h"
#include "look.h"

#include "accessible_names.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mc::qt {

namespace {

QRect rectOf(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

QFont fontOf(form::Font font) {
    switch (font) {
    case form::Font::Title: {
        QFont bold = ui::formFont(12);
        bold.setBold(true);
        return bold;
    }
    case form::Font::Link: {
        QFont link = ui::formFont();
        link.setUnderline(true);
        return link;
    }
    case form::Font::Form:
        break;
    }
    return ui::formFont();
}

QWidget* makeWidget(const form::Control& control, QWidget& window, const ui::Scale& s) {
    const QString caption = ui::text(form::shownCaption(control.caption));
    const QRect place = s(rectOf(control.rect));
    switch (control.kind) {
    case form::Kind::Button: {
        auto* button = new QPushButton(caption, &window);
        button->setGeometry(place);
        button->setAutoDefault(true); // Enter clicks the focused button; none is the default
        return button;
    }
    case form::Kind::CheckBox: {
        auto* box = new QCheckBox(caption, &window);
        box->setGeometry(place);
        return box;
    }
    case form::Kind::EditBox: {
        auto* edit = new QLineEdit(caption, &window);
        edit->setGeometry(place);
        edit->setMaxLength(32767); // Qt's largest: no practical limit
        return edit;
    }
    case form::Kind::Label: {
        QLabel* label = nullptr;
        // The font decides the class here: `get` casts without a check, so only a label with the
        // Link font may be fetched as a ClickableLabel.
        if (control.font == form::Font::Link) {
            label = new ClickableLabel(caption, &window);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(palette);
            label->setCursor(Qt::PointingHandCursor);
        } else {
            label = new QLabel(caption, &window);
        }
        label->setFont(fontOf(control.font));
        if (control.fixedSize) {
            label->setWordWrap(true);
            label->setGeometry(place);
        } else {
            // Only the top left of the table's rectangle counts for such a label; its width and
            // height are not used.
            label->move(place.topLeft());
            label->adjustSize(); // labels size themselves to their text
        }
        return label;
    }
    case form::Kind::Image: {
        auto* image = new QLabel(&window);
        image->setGeometry(place);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return image;
    }
    case form::Kind::Rule: {
        auto* rule = new QFrame(&window);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        rule->setGeometry(place);
        return rule;
    }
    case form::Kind::StatusLine: {
        auto* line = new QLabel(&window);
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop); // its lines from the top
        line->setGeometry(place);
        return line;
    }
    }
    // The cases above all return, so a new Kind needs its own case before it may appear in a
    // table.
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

// Keeps a reference to `form`, so the table must outlive this object.
FormWidgets::FormWidgets(const form::Form& form, QWidget& window) : m_form(form) {
    const ui::Scale s(&window);
    for (const form::Control& control : form.controls) {
        QWidget* made = makeWidget(control, window, s);
        if (!control.name.empty())
            made->setObjectName(ui::text(control.name));
        setAccessibleTexts(*made, form::accessibleText(control));
        m_widgets.push_back(made);
    }
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    // The indices count in form.controls and so fit m_widgets too. With tab stops A and C and a
    // click-only B between them, `previous` stays at A while B is passed, and A is linked straight
    // to C.
    for (const std::size_t i : form::tabOrder(form)) {
        QWidget* w = m_widgets[i];
        w->setFocusPolicy(Qt::StrongFocus); // a label in the tab order takes it too
        if (!form.controls[i].tabStop) {
            w->setFocusPolicy(Qt::ClickFocus); // Tab passes over it
            continue;
        }
        if (previous)
            QWidget::setTabOrder(previous, w);
        else
            first = w;
        previous = w;
    }
    if (first)
        first->setFocus();
}

QWidget* FormWidgets::widget(const form::Control& control) const {
    return m_widgets[form::indexOf(m_form, control)];
}

} // namespace mc::qt
