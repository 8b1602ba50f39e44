#pragma once
// A form's controls made as Qt widgets from the layout table (window/form_layout.h): each of
// its kind, with its name, caption, font and place, and the tab order the table gives.

#include "window/form_layout.h"

#include <QWidget>

#include <vector>

namespace mc::qt {

class FormWidgets {
  public:
    // Creates the controls of `form` on `window`, in the table's order, and sets the tab
    // order; the first control in it gets the focus.
    FormWidgets(const form::Form& form, QWidget& window);

    // The widget made for `control`, one of the form's controls.
    template <typename Widget> Widget* get(const form::Control& control) const {
        return static_cast<Widget*>(widget(control));
    }

  private:
    QWidget* widget(const form::Control& control) const;

    const form::Form& m_form;
    std::vector<QWidget*> m_widgets; // as form.controls
};

} // namespace mc::qt
