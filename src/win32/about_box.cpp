#include "about_box.h"

#include "form_style.h"
#include "form_window.h"
#include "resources/resource_ids.h"
#include "wide_text.h"

#include "window/app_config.h"

#include <cwchar>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteerAbout";
constexpr int kOkayId = 201;
constexpr int kPictureSize = 48; // drawn as it is, not scaled

} // namespace

AboutBox::AboutBox(const FormStyle& style, HWND owner, WindowView& view)
    : m_style(style), m_owner(owner), m_form(view) {
    registerFormClass<AboutBox>(kClassName, nullptr, nullptr);
    m_picture =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(MC_IDI_ABOUT),
                                      IMAGE_ICON, kPictureSize, kPictureSize, LR_DEFAULTCOLOR));
    // 262 x 192 where designed, at 318,151; a dialog frame with a close box only.
    CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"About",
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, style.scale(318),
                    style.scale(151), style.scale(262), style.scale(192), owner, nullptr,
                    GetModuleHandleW(nullptr), this);
    buildControls();
}

AboutBox::~AboutBox() {
    if (m_window) // not yet destroyed with its owner
        DestroyWindow(m_window);
    if (m_picture)
        DestroyIcon(m_picture);
}

HWND AboutBox::label(const wchar_t* text, int left, int top, HFONT font, DWORD extraStyle) {
    // Labels size themselves to their text.
    HDC dc = GetDC(m_window);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    HWND control = CreateWindowExW(
        0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | extraStyle,
        m_style.scale(left), m_style.scale(top), size.cx, size.cy, m_window, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void AboutBox::buildControls() {
    const auto s = [&](int pixels) { return m_style.scale(pixels); };
    const HINSTANCE instance = GetModuleHandleW(nullptr);

    // In the order the form creates them.
    Image1 = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, s(16),
                             s(56), s(49), s(49), m_window, nullptr, instance, nullptr);
    LbProgramName = CreateWindowExW(0, L"STATIC", widen(config::kProgramName).c_str(),
                                    WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, s(8), s(8),
                                    s(235), s(20), m_window, nullptr, instance, nullptr);
    SendMessageW(LbProgramName, WM_SETFONT, reinterpret_cast<WPARAM>(m_style.titleFont()), FALSE);
    LbAuthor = label(widen(config::kAuthorNotice).c_str(), 96, 40, m_style.formFont());
    LbVersion = label(widen(config::kVersion).c_str(), 216, 40, m_style.formFont());
    LbURL = label(widen(config::kSiteHost).c_str(), 96, 64, m_style.linkFont(), SS_NOTIFY);
    LbThanks = label(widen(config::kThanks).c_str(), 96, 88, m_style.formFont());
    BtOkay = CreateWindowExW(
        0, L"BUTTON", L"Okay", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY,
        s(88), s(120), s(75), s(25), m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkayId)), instance, nullptr);
    SendMessageW(BtOkay, WM_SETFONT, reinterpret_cast<WPARAM>(m_style.formFont()), FALSE);
    m_keys.add(BtOkay); // the only control that takes the focus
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
        if (!m_keys.handle(m_window, message)) {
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
        if (LOWORD(wParam) == kOkayId) {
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
