#pragma once
// A form's controls made as Win32 windows from the layout table (window/form_layout.h): each
// of its kind, with its caption, font and place scaled to the screen, and the tab order the
// table gives.

#include "form_keys.h"

#include "window/form_layout.h"

#include <windows.h>

#include <vector>

namespace mc::win32 {

class FormStyle;

class FormControls {
  public:
    // Creates the controls of `form` on `window` in the table's order; control i gets the id
    // firstId + i. Adds those that take the focus to `keys`, in tab order.
    FormControls(const form::Form& form, HWND window, const FormStyle& style, int firstId,
                 FormKeys& keys);

    // The window made for `control`, one of the form's controls.
    HWND get(const form::Control& control) const;
    // The form's control that `window` was made for; null for a window not of the form.
    const form::Control* controlOf(HWND window) const;

  private:
    const form::Form& m_form;
    std::vector<HWND> m_windows; // as form.controls
};

} // namespace mc::win32
