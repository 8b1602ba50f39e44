#include "preview_window.h"

#include "form_style.h"
#include "form_window.h"
#include "picture_fit.h"
#include "platform/utf16.h"

#include "window/form_layout.h"

#include "window/main_form.h"
#include "window/preview_placement.h"
#include "window/preview_scale.h"

#include "picture/track_picture.h"

#include <algorithm>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteerPreview";
enum : int { kPreviousId = 301, kNextId };
constexpr UINT_PTR kResizeTimer = 1;

void setText(HWND control, std::string_view utf8) {
    SetWindowTextW(control, platform::widen(utf8).c_str());
}

} // namespace

PreviewWindow::PreviewWindow(const FormStyle& style, HWND owner, TMarrowgateCircuiteer& form)
    : m_style(style), m_owner(owner), m_form(form) {
    registerFormClass<PreviewWindow>(kClassName, style.programIcon(GetSystemMetrics(SM_CXICON)),
                                     style.programIcon(GetSystemMetrics(SM_CXSMICON)));
    constexpr DWORD frame = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, style.scale(form::kPreviewDesign.clientWidth),
               style.scale(form::kPreviewDesign.clientHeight)};
    AdjustWindowRectEx(&outer, frame, FALSE, 0);
    // The legend, at the labels' size on this screen.
    const Image legend = previewLegend(previewLabelScale(1.0, style.dpi()));
    m_legend = {legend.width, legend.height, rgbaToBgra(legend.pixels)};
    // Owned, not a child: it has its own frame and stays above the main window.
    CreateWindowExW(0, kClassName, platform::widen(form::kPreview.caption).c_str(), frame,
                    CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                    outer.bottom - outer.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    buildControls();
    layout();
}

PreviewWindow::~PreviewWindow() {
    if (m_window) // not yet destroyed with its owner
        DestroyWindow(m_window);
}

HWND PreviewWindow::label(DWORD style) {
    // Track texts are shown as stored: an "&" in them is no mnemonic.
    HWND control =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style, 0, 0, 0, 0,
                        m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_style.formFont()), FALSE);
    return control;
}

void PreviewWindow::buildControls() {
    const auto button = [&](std::string_view caption, int id) {
        HWND created = CreateWindowExW(
            0, L"BUTTON", platform::widen(caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(m_style.formFont()), FALSE);
        return created;
    };
    LbFile = label(SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS);
    BtPrevious = button(form::kPreview.previous, kPreviousId);
    LbPosition = label(SS_CENTER);
    BtNext = button(form::kPreview.next, kNextId);
    LbBefore = label(SS_CENTER);
    setText(LbBefore, form::kPreview.before);
    LbAfter = label(SS_CENTER);
    LbError = label(SS_CENTER);
    LbOutputCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbOutputCaption, form::kPreview.output);
    LbOutput = label(SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
    LbAuthorCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbAuthorCaption, form::kPreview.author);
    LbAuthor = label(SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
    LbVersionCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbVersionCaption, form::kPreview.version);
    LbVersion = label(SS_LEFTNOWORDWRAP);
    LbCommentCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbCommentCaption, form::kPreview.comment);
    LbComment = label(SS_LEFT | SS_EDITCONTROL);
    ShowWindow(LbError, SW_HIDE);

    m_keys.add(BtPrevious);
    m_keys.add(BtNext);
}

form::PreviewMeasures PreviewWindow::measures() const {
    RECT client{};
    GetClientRect(m_window, &client);
    // The widest detail caption in the form's font, and a gap before its value.
    int captionWidth = 0;
    if (HDC dc = GetDC(m_window)) {
        const HGDIOBJ old = SelectObject(dc, m_style.formFont());
        for (std::string_view caption : {form::kPreview.output, form::kPreview.author,
                                         form::kPreview.version, form::kPreview.comment}) {
            const std::wstring wide = platform::widen(caption);
            SIZE size{};
            if (GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size))
                captionWidth = std::max<int>(captionWidth, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
    }
    return {static_cast<int>(client.right), static_cast<int>(client.bottom), m_style.dpi() / 96.0,
            m_legend.height, captionWidth + m_style.scale(form::kPreviewDesign.margin)};
}

RECT PreviewWindow::area(const Rect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

int PreviewWindow::pictureSide() const {
    const Rect before = form::layPreview(measures()).Before;
    return std::clamp(std::min(before.width, before.height), 1, kMaxPictureSize);
}

void PreviewWindow::layout() {
    const form::PreviewLayout l = form::layPreview(measures());
    const auto place = [](HWND control, const Rect& r) {
        MoveWindow(control, r.left, r.top, r.width, r.height, FALSE);
    };
    place(LbFile, l.LbFile);
    place(BtPrevious, l.BtPrevious);
    place(LbPosition, l.LbPosition);
    place(BtNext, l.BtNext);
    place(LbBefore, l.LbBefore);
    place(LbAfter, l.LbAfter);
    place(LbError, l.LbError);
    place(LbOutputCaption, l.LbOutputCaption);
    place(LbOutput, l.LbOutput);
    place(LbAuthorCaption, l.LbAuthorCaption);
    place(LbAuthor, l.LbAuthor);
    place(LbVersionCaption, l.LbVersionCaption);
    place(LbVersion, l.LbVersion);
    place(LbCommentCaption, l.LbCommentCaption);
    place(LbComment, l.LbComment);
    m_pictures = {area(l.Before), area(l.After)};
    m_legendArea = area(l.Legend);
    InvalidateRect(m_window, nullptr, TRUE);
}

void PreviewWindow::placeBesideOwner(const RECT& keep) {
    RECT owner{}, own{};
    GetWindowRect(m_owner, &owner);
    GetWindowRect(m_window, &own);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const auto screenRect = [](const RECT& r) {
        return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    // What the window needs round its pictures: the layout's room and the frame round it.
    RECT client{};
    GetClientRect(m_window, &client);
    const PreviewFrameNeeds needs =
        previewFrameNeeds(m_style.dpi() / 96.0, m_legend.height,
                          (own.right - own.left) - (client.right - client.left),
                          (own.bottom - own.top) - (client.bottom - client.top));
    const PreviewPlacement placed =
        placePreview(screenRect(owner), screenRect(keep), needs, screenRect(monitor.rcWork));
    SetWindowPos(m_window, nullptr, placed.frame.left, placed.frame.top, placed.frame.width,
                 placed.frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PreviewWindow::showPage(const PreviewPage& page) {
    setText(LbFile, page.fileName);
    setText(LbPosition, page.position);
    // A button about to be disabled hands the keyboard to the other one.
    const bool canGoBack = page.canGoBack, canGoOn = page.canGoOn;
    const HWND focus = GetFocus();
    if ((focus == BtPrevious && !canGoBack) || (focus == BtNext && !canGoOn))
        SetFocus(canGoBack ? BtPrevious : canGoOn ? BtNext : m_window);
    EnableWindow(BtPrevious, canGoBack);
    EnableWindow(BtNext, canGoOn);
    setText(LbAfter, page.afterTitle);
    setText(LbError, page.error);
    m_showError = !page.error.empty();
    ShowWindow(LbError, m_showError ? SW_SHOW : SW_HIDE);
    ShowWindow(LbBefore, m_showError ? SW_HIDE : SW_SHOW);
    ShowWindow(LbAfter, m_showError ? SW_HIDE : SW_SHOW);
    m_before = {page.before.width, page.before.height, rgbaToBgra(page.before.pixels)};
    m_after = {page.after.width, page.after.height, rgbaToBgra(page.after.pixels)};
    m_drawing = page.drawing;
    setText(LbOutput, page.output);
    setText(LbAuthor, page.author);
    setText(LbVersion, previewVersionLine(page));
    setText(LbComment, page.comment);
    InvalidateRect(m_window, nullptr, TRUE);

    if (!IsWindowVisible(m_window)) {
        ShowWindow(m_window, SW_SHOWNORMAL);
        SetFocus(IsWindowEnabled(BtNext) ? BtNext : m_window);
    }
}

void PreviewWindow::drawPicture(HDC dc, const RECT& area, const Picture& picture) const {
    const Rect fit =
        fitPicture(area.right - area.left, area.bottom - area.top, picture.width, picture.height);
    if (fit.width <= 0 || fit.height <= 0 || picture.bgra.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // rows from the top, as the picture holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Averaged, not dropped: a shrunk track keeps its thin lines visible.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, area.left + fit.left, area.top + fit.top, fit.width, fit.height, 0, 0,
                  picture.width, picture.height, picture.bgra.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

void PreviewWindow::paint() {
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(m_window, &paintStruct);
    if (!m_showError) {
        for (int which : {0, 1}) {
            const RECT area = m_pictures[which];
            drawPicture(dc, area, which == 0 ? m_before : m_after);
            if (m_drawing) {
                RECT text = area;
                SelectObject(dc, m_style.formFont());
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
                SetBkMode(dc, OPAQUE);
                const std::wstring drawing = platform::widen(kDrawingText);
                DrawTextW(dc, drawing.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        drawPicture(dc, m_legendArea, m_legend);
    }
    EndPaint(m_window, &paintStruct);
}

void PreviewWindow::close() {
    ShowWindow(m_window, SW_HIDE);
    m_form.previewClosed();
}

bool PreviewWindow::handleKey(const MSG& message) {
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        close();
        return true;
    }
    // Alt+P and Alt+N click "< Previous" and "Next >".
    if (message.message == WM_SYSCHAR && IsDialogMessageW(m_window, const_cast<MSG*>(&message)))
        return true;
    return m_keys.handle(m_window, message);
}

LRESULT PreviewWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) {
            const int id = LOWORD(wParam), notification = HIWORD(wParam);
            if (notification == BN_SETFOCUS || notification == BN_KILLFOCUS)
                showFocusedButton(reinterpret_cast<HWND>(lParam), notification == BN_SETFOCUS);
            else if (notification == BN_CLICKED && (id == kPreviousId || id == kNextId))
                m_form.previewStep(id == kPreviousId ? -1 : +1);
        }
        return 0;
    case WM_SIZE:
        layout();
        // The behaviour draws anew once a resize has settled, when the pictures' side changed.
        SetTimer(m_window, kResizeTimer, kPreviewResizeSettleMs, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kResizeTimer) {
            KillTimer(m_window, kResizeTimer);
            if (IsWindowVisible(m_window))
                m_form.previewResized();
        }
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT least{0, 0, m_style.scale(form::kPreviewDesign.minClientWidth),
                   m_style.scale(form::kPreviewDesign.minClientHeight)};
        AdjustWindowRectEx(&least, WS_OVERLAPPEDWINDOW, FALSE, 0);
        limits->ptMinTrackSize.x = least.right - least.left;
        limits->ptMinTrackSize.y = least.bottom - least.top;
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        close();
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace mc::win32
