#include "preview_window.h"

#include "form_style.h"
#include "form_window.h"
#include "picture_fit.h"
#include "platform/utf16.h"

#include "window/form_layout.h"

#include "window/main_form.h"
#include "window/preview_placement.h"

#include "picture/track_picture.h"

#include <algorithm>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteerPreview";
enum : int { kPreviousId = 301, kNextId };
constexpr UINT_PTR kResizeTimer = 1;

// The layout, at 96 pixels per inch: margins, the top row (name, previous, "n / m", next), the
// captions over the pictures, and the details (author, version, comment) at the bottom.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75, kButtonHeight = 23;
constexpr int kPositionWidth = 64;
constexpr int kLineHeight = 16;
constexpr int kCaptionWidth = 84; // "Format version:"
constexpr int kCommentLines = 3;
constexpr int kDetailLines = 3 + kCommentLines; // Execute, author, version, comment
// The client area when first made (the placement rule sizes it as it opens), and the least
// the user can make it.
constexpr int kClientWidth = 640, kClientHeight = 480;
constexpr int kMinClientWidth = 400, kMinClientHeight = 300;

void setText(HWND control, std::string_view utf8) {
    SetWindowTextW(control, platform::widen(utf8).c_str());
}

} // namespace

PreviewWindow::PreviewWindow(const FormStyle& style, HWND owner, TMarrowgateCircuiteer& form)
    : m_style(style), m_owner(owner), m_form(form) {
    registerFormClass<PreviewWindow>(kClassName, style.programIcon(GetSystemMetrics(SM_CXICON)),
                                     style.programIcon(GetSystemMetrics(SM_CXSMICON)));
    constexpr DWORD frame = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, style.scale(kClientWidth), style.scale(kClientHeight)};
    AdjustWindowRectEx(&outer, frame, FALSE, 0);
    // The legend, at the labels' size on this screen.
    const double labelScale = style.dpi() / 96.0;
    const Image legend = renderLegend(
        std::min(kMaxPictureSize, style.scale(2 * kSmallestPreviewPicture)), labelScale);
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

RECT PreviewWindow::pictureArea(int which) const {
    const auto s = [&](int pixels) { return m_style.scale(pixels); };
    RECT client{};
    GetClientRect(m_window, &client);
    const int top = s(kMargin + kButtonHeight + kMargin + kLineHeight);
    const int bottom = client.bottom - s(kMargin + kDetailLines * kLineHeight + kMargin) -
                       m_legend.height - s(kMargin);
    const int half = (client.right - s(3 * kMargin)) / 2;
    const int left = s(kMargin) + which * (half + s(kMargin));
    return {left, top, left + half, std::max(top, bottom)};
}

RECT PreviewWindow::legendArea() const {
    const RECT before = pictureArea(0), after = pictureArea(1);
    const int top = before.bottom + m_style.scale(kMargin);
    return {before.left, top, after.right, top + m_legend.height};
}

int PreviewWindow::pictureSide() const {
    const RECT area = pictureArea(0);
    return std::clamp(std::min<int>(area.right - area.left, area.bottom - area.top), 1,
                      kMaxPictureSize);
}

void PreviewWindow::layout() {
    const auto s = [&](int pixels) { return m_style.scale(pixels); };
    RECT client{};
    GetClientRect(m_window, &client);
    const int width = client.right;
    const int margin = s(kMargin);

    // The top row: the name takes what the buttons leave.
    int right = width - margin - s(kButtonWidth);
    MoveWindow(BtNext, right, margin, s(kButtonWidth), s(kButtonHeight), FALSE);
    right -= s(kPositionWidth);
    MoveWindow(LbPosition, right, margin + s(4), s(kPositionWidth), s(kLineHeight), FALSE);
    right -= s(kButtonWidth);
    MoveWindow(BtPrevious, right, margin, s(kButtonWidth), s(kButtonHeight), FALSE);
    MoveWindow(LbFile, margin, margin + s(4), std::max(0, right - 2 * margin), s(kLineHeight),
               FALSE);

    const RECT before = pictureArea(0);
    const RECT after = pictureArea(1);
    const int captionTop = before.top - s(kLineHeight);
    MoveWindow(LbBefore, before.left, captionTop, before.right - before.left, s(kLineHeight),
               FALSE);
    MoveWindow(LbAfter, after.left, captionTop, after.right - after.left, s(kLineHeight), FALSE);
    // The error text, in the middle of the pictures' place.
    const int errorHeight = s(4 * kLineHeight);
    MoveWindow(LbError, before.left, (before.top + before.bottom - errorHeight) / 2,
               after.right - before.left, errorHeight, FALSE);

    int top = legendArea().bottom + margin;
    const int valueLeft = margin + s(kCaptionWidth);
    const int valueWidth = std::max(0, width - valueLeft - margin);
    for (auto [caption, value] :
         {std::pair{LbOutputCaption, LbOutput}, std::pair{LbAuthorCaption, LbAuthor},
          std::pair{LbVersionCaption, LbVersion}}) {
        MoveWindow(caption, margin, top, s(kCaptionWidth), s(kLineHeight), FALSE);
        MoveWindow(value, valueLeft, top, valueWidth, s(kLineHeight), FALSE);
        top += s(kLineHeight);
    }
    MoveWindow(LbCommentCaption, margin, top, s(kCaptionWidth), s(kLineHeight), FALSE);
    MoveWindow(LbComment, valueLeft, top, valueWidth, s(kCommentLines * kLineHeight), FALSE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void PreviewWindow::placeBesideOwner(const RECT& execute) {
    RECT owner{}, own{};
    GetWindowRect(m_owner, &owner);
    GetWindowRect(m_window, &own);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const auto screenRect = [](const RECT& r) {
        return ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    // What the window needs round its pictures, at the size it has now.
    const int side = pictureSide();
    const PreviewFrameNeeds needs{static_cast<int>(own.right - own.left) - 2 * side,
                                  static_cast<int>(own.bottom - own.top) - side,
                                  m_style.dpi() / 96.0};
    const PreviewPlacement placed =
        placePreview(screenRect(owner), screenRect(execute), needs, screenRect(monitor.rcWork));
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
    setText(LbVersion, page.version);
    setText(LbComment, page.comment);
    InvalidateRect(m_window, nullptr, TRUE);

    if (!IsWindowVisible(m_window)) {
        ShowWindow(m_window, SW_SHOWNORMAL);
        SetFocus(IsWindowEnabled(BtNext) ? BtNext : m_window);
    }
    if (page.drawing)
        m_drawnSide = pictureSide();
}

void PreviewWindow::drawPicture(HDC dc, const RECT& area, const Picture& picture) const {
    const PictureRect fit =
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
            const RECT area = pictureArea(which);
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
        drawPicture(dc, legendArea(), m_legend);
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
        // Drawn anew at the new size once a resize has settled, not at each step of it.
        SetTimer(m_window, kResizeTimer, 200, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kResizeTimer) {
            KillTimer(m_window, kResizeTimer);
            if (IsWindowVisible(m_window) && pictureSide() != m_drawnSide)
                m_form.previewResized();
        }
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT least{0, 0, m_style.scale(kMinClientWidth), m_style.scale(kMinClientHeight)};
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
