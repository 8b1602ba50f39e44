/*
 * Makes a child window for each entry of a form's layout table, choosing its window class, styles,
 * font and scaled place. The windows are kept in the table's order, so one index stands for the
 * same control in both lists, and the lookups in both directions rest on that. Once all windows
 * exist, they are handed to the form's key handling in tab order. The form is held by reference,
 * so it must outlive this object.
 */
#include "form_controls.h"

#include "accessible_names.h"
#include "form_style.h"

#include "platform/utf16.h"

#include <stdexcept>

namespace mc::win32 {

namespace {

// The style keeps ownership of the font and deletes it in its destructor, so it must outlive the
// windows that use it.
HFONT fontOf(const FormStyle& style, form::Font font) {
    switch (font) {
    case form::Font::Title:
        return style.titleFont();
    case form::Font::Link:
        return style.linkFont();
    case form::Font::Form:
        break;
    }
    return style.formFont();
}

struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle = 0;
};

WindowKind kindOf(const form::Control& control) {
    switch (control.kind) {
    case form::Kind::Button:
        return {L"BUTTON", BS_PUSHBUTTON | BS_NOTIFY};
    case form::Kind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX};
    case form::Kind::EditBox:
        return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case form::Kind::Label:
        if (control.fixedSize)
            return {L"STATIC", SS_LEFT | SS_NOPREFIX}; // wraps its words
        // SS_NOTIFY: a link sees its clicks.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX |
                               (control.font == form::Font::Link ? DWORD{SS_NOTIFY} : DWORD{0})};
    case form::Kind::Image:
        // The system asks the parent window to paint this one, through WM_DRAWITEM.
        return {L"STATIC", SS_OWNERDRAW};
    case form::Kind::Rule:
        return {L"STATIC", SS_ETCHEDHORZ};
    case form::Kind::StatusLine:
        // Its lines come broken and cut short (statusLines()), each as wide as fits.
        // SS_NOTIFY: the line sees the mouse, so its tip can show a text cut short in full.
        return {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY};
    }
    throw std::invalid_argument("control kind");
}

// A label's size on the screen: its text's, in its font.
SIZE textSize(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    // The measure is taken in the font selected into the device context, so this comes first; the
    // old font goes back before the context is released.
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

} // namespace

FormControls::FormControls(const form::Form& form, HWND window, const FormStyle& style, int firstId,
                           FormKeys& keys)
    : m_form(form) {
    const auto s = [&](int pixels) { return style.scale(pixels); };
    for (const form::Control& control : form.controls) {
        const WindowKind kind = kindOf(control);
        const std::wstring caption = platform::widen(form::shownCaption(control.caption));
        const HFONT font = fontOf(style, control.font);
        int width = s(control.rect.width);
        int height = s(control.rect.height);
        // Such a label takes only its position from the table. The measured size is already in
        // screen pixels and must not be scaled again.
        if (control.kind == form::Kind::Label && !control.fixedSize) {
            const SIZE size = textSize(window, font, caption); // labels fit their text
            width = size.cx;
            height = size.cy;
        }
        // Counted before the window is stored: with firstId 101 the first control gets 101, the
        // second 102.
        const int id = firstId + static_cast<int>(m_windows.size());
        HWND made = CreateWindowExW(kind.exStyle, kind.className, caption.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style |
                                        (control.tabStop ? DWORD{WS_TABSTOP} : DWORD{0}),
                                    s(control.rect.left), s(control.rect.top), width, height,
                                    window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    GetModuleHandleW(nullptr), nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (control.kind == form::Kind::EditBox)
            SendMessageW(made, EM_SETLIMITTEXT, 0, 0); // no length limit beyond the system's
        nameForScreenReaders(made, control);
        m_windows.push_back(made);
    }
    // A separate pass, because the tab order may name a control that comes later in the table.
    // Controls that Tab skips are passed on too, with their flag false.
    for (const std::size_t i : form::tabOrder(form))
        keys.add(m_windows[i], form.controls[i].tabStop);
}

// `control` must be an entry of the form's own table, since its index there picks the window.
HWND FormControls::get(const form::Control& control) const {
    return m_windows[form::indexOf(m_form, control)];
}

const form::Control* FormControls::controlOf(HWND window) const {
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] == window)
            return &m_form.controls[i];
    return nullptr;
}

} // namespace mc::win32
