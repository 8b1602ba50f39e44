#pragma once
// The About box: the program's name, author notice, version, a picture, the link to the web
// site and "Okay". Created once at start, hidden; shown modally over the main window.

#include "form_keys.h"

#include "window/about_form.h"

#include <windows.h>

namespace mc::win32 {

class FormStyle;

class AboutBox {
  public:
    AboutBox(const FormStyle& style, HWND owner, WindowView& view);
    ~AboutBox();
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    // Shows the box and returns when it is closed; the owner is disabled meanwhile.
    void showModal();

    // The form's window procedure (form_window.h).
    void attach(HWND window) { m_window = window; }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void buildControls();
    // Enter or Space on the focused link (its key down and its character); true when taken.
    bool linkKey(const MSG& message) const;
    void close();

    const FormStyle& m_style;
    HWND m_owner;
    TAboutBox m_form;
    FormKeys m_keys;
    HWND m_window = nullptr;
    HWND Image1 = nullptr;
    HWND LbProgramName = nullptr;
    HWND LbAuthor = nullptr;
    HWND LbVersion = nullptr;
    HWND LbURL = nullptr;
    HWND LbThanks = nullptr;
    HWND BtOkay = nullptr;
    HICON m_picture = nullptr;
    bool m_shown = false;
};

} // namespace mc::win32
