#include "about_box.h"

#include "form_controls.h"
#include "form_style.h"
#include "form_window.h"
#include "resources/resource_ids.h"
#include "platform/utf16.h"

#include "window/form_layout.h"

#include <commctrl.h>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteerAbout";
constexpr int kFirstControlId = 201;
constexpr int kPictureSize = 48; // drawn as it is, not scaled

// The link shows the focus as a static control does not: a focus rectangle around its text.
LRESULT CALLBACK linkProcedure(HWND link, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR /*id*/, DWORD_PTR /*data*/) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(link, nullptr, TRUE);
        break;
    case WM_PAINT: {
        const LRESULT result = DefSubclassProc(link, message, wParam, lParam);
        if (GetFocus() == link) {
            RECT area{};
            GetClientRect(link, &area);
            HDC dc = GetDC(link);
            DrawFocusRect(dc, &area);
            ReleaseDC(link, dc);
        }
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(link, linkProcedure, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(link, message, wParam, lParam);
}

bool keyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

AboutBox::AboutBox(const FormStyle& style, HWND owner, WindowView& view)
    : m_style(style), m_owner(owner), m_form(view) {
    registerFormClass<AboutBox>(kClassName, nullptr, nullptr);
    m_picture =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(MC_IDI_ABOUT),
                                      IMAGE_ICON, kPictureSize, kPictureSize, LR_DEFAULTCOLOR));
    // Where designed, fixed in size; a dialog frame with a close box only.
    const Rect& outer = form::kAboutBox.outer;
    CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName,
                    platform::widen(form::kAboutBox.caption).c_str(),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, style.scale(outer.left),
                    style.scale(outer.top), style.scale(outer.width), style.scale(outer.height),
                    owner, nullptr, GetModuleHandleW(nullptr), this);
    buildControls();
}

AboutBox::~AboutBox() {
    if (m_window) // not yet destroyed with its owner
        DestroyWindow(m_window);
    if (m_picture)
        DestroyIcon(m_picture);
}

void AboutBox::buildControls() {
    // In the order the form creates them; "Okay" has the focus, the link takes it after.
    const FormControls controls(form::kAboutBox, m_window, m_style, kFirstControlId, m_keys);
    Image1 = controls.get(form::kImage1);
    LbProgramName = controls.get(form::kLbProgramName);
    LbAuthor = controls.get(form::kLbAuthor);
    LbVersion = controls.get(form::kLbVersion);
    LbURL = controls.get(form::kLbURL);
    LbThanks = controls.get(form::kLbThanks);
    BtOkay = controls.get(form::kBtOkay);
    SetWindowSubclass(LbURL, linkProcedure, 0, 0);
}

bool AboutBox::linkKey(const MSG& message) const {
    // Enter or Space on the focused link opens the site, as a click does.
    if (message.hwnd != LbURL || (message.wParam != VK_RETURN && message.wParam != VK_SPACE) ||
        keyDown(VK_SHIFT) || keyDown(VK_CONTROL) || keyDown(VK_MENU))
        return false;
    if (message.message == WM_KEYDOWN)
        SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(LbURL), STN_CLICKED),
                     reinterpret_cast<LPARAM>(LbURL));
    return message.message == WM_KEYDOWN || message.message == WM_CHAR;
}

void AboutBox::showModal() {
    // As a modal box does: the owner takes no input until the box is closed.
    EnableWindow(m_owner, FALSE);
    ShowWindow(m_window, SW_SHOW);
    SetFocus(BtOkay);
    m_shown = true;
    MSG message{};
    bool quit = false;
    while (m_shown) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (!linkKey(message) && !m_keys.handle(m_window, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner first, so the activation goes back to it and not to another program.
    EnableWindow(m_owner, TRUE);
    ShowWindow(m_window, SW_HIDE);
    SetActiveWindow(m_owner);
    if (quit)
        PostQuitMessage(static_cast<int>(message.wParam)); // for the main loop to end as well
}

void AboutBox::close() {
    // Closing only hides the box: "?" shows the same box again.
    m_shown = false;
}

LRESULT AboutBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == BtOkay) {
            if (HIWORD(wParam) == BN_CLICKED)
                close(); // BtOkayClick
            else if (HIWORD(wParam) == BN_SETFOCUS || HIWORD(wParam) == BN_KILLFOCUS)
                showFocusedButton(BtOkay, HIWORD(wParam) == BN_SETFOCUS);
        } else if (reinterpret_cast<HWND>(lParam) == LbURL && HIWORD(wParam) == STN_CLICKED) {
            m_form.LbURLClick(); // the box stays open
        }
        return 0;
    case WM_CLOSE: // the close box: the same as "Okay"
        close();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(BtOkay);
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == LbURL) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CTLCOLORSTATIC: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, reinterpret_cast<HWND>(lParam) == LbURL ? RGB(0, 0, 255)
                                                                 : GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        if (item->hwndItem == Image1 &&
            m_picture) // top left of its area, neither stretched nor centred
            DrawIconEx(item->hDC, 0, 0, m_picture, kPictureSize, kPictureSize, 0, nullptr,
                       DI_NORMAL);
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace mc::win32
