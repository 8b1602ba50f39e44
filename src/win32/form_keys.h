#pragma once
// The keys a form handles itself, before its controls see them, as the forms were designed:
// Tab and Shift+Tab follow the form's own tab order, Enter clicks the focused button and
// nothing else (there is no default button), Escape does nothing (there is no cancel button;
// between the tracks of a batch the main window takes it as a stop).

#include <windows.h>

#include <vector>

namespace mc::win32 {

class FormKeys {
  public:
    // Controls in tab order; `tabStop` false for one that Tab skips.
    void add(HWND control, bool tabStop = true);

    // Handles a message of the message loop; true when it was the form's key and is done.
    bool handle(HWND form, const MSG& message) const;

    // The first control that Tab would reach, for the focus when the form opens.
    HWND first() const;

  private:
    void moveFocus(bool forward) const;

    std::vector<HWND> m_controls;
    std::vector<bool> m_tabStops;
};

// A focused button shows the default button's frame, as it is the one Enter clicks. Call it on
// BN_SETFOCUS and BN_KILLFOCUS (buttons with BS_NOTIFY).
void showFocusedButton(HWND button, bool focused);

} // namespace mc::win32
