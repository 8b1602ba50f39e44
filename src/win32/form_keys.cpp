/*
 * Keeps a form's controls in tab order and handles Tab, Enter and Escape before the message loop
 * translates or dispatches them. Enabled and visible states are read afresh at each Tab, so a
 * control disabled meanwhile is passed over without being registered again.
 */
#include "form_keys.h"

#include "tab_order.h"

#include <algorithm>
#include <cwchar>
#include <optional>

namespace mc::win32 {

namespace {

bool isPushButton(HWND control) {
    wchar_t className[16]{};
    GetClassNameW(control, className, static_cast<int>(std::size(className)));
    // The comparison ignores case, as window class names do. Check boxes are of this class too, so
    // the type bits must decide as well.
    if (_wcsicmp(className, L"Button") != 0)
        return false;
    const auto type = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK;
    // Both types count, because showFocusedButton() turns the focused button into a
    // BS_DEFPUSHBUTTON.
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool keyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

void FormKeys::add(HWND control, bool tabStop) {
    m_controls.push_back(control);
    m_tabStops.push_back(tabStop);
}

// Visibility is not asked: the main window calls this before it is shown, when none of its
// controls counts as visible yet.
HWND FormKeys::first() const {
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        if (m_tabStops[i] && IsWindowEnabled(m_controls[i]))
            return m_controls[i];
    return nullptr;
}

void FormKeys::moveFocus(bool forward) const {
    std::vector<TabCandidate> order;
    order.reserve(m_controls.size());
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        order.push_back({m_tabStops[i], IsWindowEnabled(m_controls[i]) != FALSE,
                         IsWindowVisible(m_controls[i]) != FALSE});
    const HWND focus = GetFocus();
    // Stays empty when the focus is on none of the registered controls.
    std::optional<std::size_t> current;
    if (const auto at = std::find(m_controls.begin(), m_controls.end(), focus);
        at != m_controls.end())
        current = static_cast<std::size_t>(at - m_controls.begin());
    const auto next = nextTabStop(order, current, forward);
    if (!next)
        return;
    const HWND target = m_controls[*next];
    SetFocus(target);
    // As in a dialog, an edit box reached by Tab has its whole text selected.
    if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(target, EM_SETSEL, 0, -1);
}

// True tells the message loop to drop the message, so the control never sees it.
bool FormKeys::handle(HWND form, const MSG& message) const {
    if (message.hwnd != form && !IsChild(form, message.hwnd))
        return false;
    if (message.message == WM_CHAR)
        // The characters of the keys below never reach a control (a beep in the edit box).
        return message.wParam == L'\r' || message.wParam == L'\x1b' ||
               (message.wParam == L'\t' && !keyDown(VK_CONTROL));
    if (message.message != WM_KEYDOWN)
        return false;
    switch (message.wParam) {
    case VK_TAB:
        if (keyDown(VK_CONTROL) || keyDown(VK_MENU))
            return false;
        moveFocus(!keyDown(VK_SHIFT));
        return true;
    case VK_RETURN: {
        const HWND focus = GetFocus();
        if (focus && IsChild(form, focus) && isPushButton(focus) && IsWindowEnabled(focus))
            SendMessageW(focus, BM_CLICK, 0, 0);
        // Enter is used up even when no button was clicked.
        return true;
    }
    case VK_ESCAPE:
        return true;
    default:
        return false;
    }
}

void showFocusedButton(HWND button, bool focused) {
    SendMessageW(button, BM_SETSTYLE, focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

} // namespace mc::win32
