#include "preview_window.h"

#include "form_style.h"
#include "form_window.h"
#include "picture_fit.h"
#include "platform/utf16.h"

#include "window/form_layout.h"

#include "window/main_form.h"
#include "window/preview_placement.h"
#include "window/preview_scale.h"
#include "window/text_fit.h"

#include <commctrl.h>

#include "picture/track_picture.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteerPreview";
enum : int { kPreviousId = 301, kNextId };
constexpr UINT_PTR kResizeTimer = 1;

// A control's text, set only when it changes: each new text costs a repaint of the control,
// and a page drawing anew keeps most of the texts on show.
void setText(HWND control, std::string_view utf8) {
    const std::wstring wide = platform::widen(utf8);
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(
        GetWindowTextW(control, shown.data(), static_cast<int>(shown.size()))));
    if (shown != wide)
        SetWindowTextW(control, wide.c_str());
}

void showControl(HWND control, bool show) {
    const bool shown = (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != show)
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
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
    m_legend.bgra = bgraFromRgba(legend.pixels);
    m_legend.source = legend;
    // Owned, not a child: it has its own frame and stays above the main window.
    CreateWindowExW(0, kClassName,
                    platform::widen(form::shownCaption(form::kPreview.caption)).c_str(), frame,
                    CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                    outer.bottom - outer.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    buildControls();
    layout();
}

PreviewWindow::~PreviewWindow() {
    if (m_window) // not yet destroyed with its owner
        DestroyWindow(m_window);
    if (m_boldFont)
        DeleteObject(m_boldFont);
}

HWND PreviewWindow::label(DWORD style, HFONT font) {
    // Track texts are shown as stored: an "&" in them is no mnemonic. SS_NOTIFY: the label
    // sees the mouse, so its tip can show a text cut short in full.
    HWND control =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_NOTIFY | style,
                        0, 0, 0, 0, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : m_style.formFont()),
                 FALSE);
    if (m_tips) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return control;
}

int PreviewWindow::textWidth(HFONT font, std::string_view text) const {
    const std::wstring wide = platform::widen(text);
    SIZE size{};
    if (HDC dc = GetDC(m_window)) {
        const HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
    }
    return static_cast<int>(size.cx);
}

int PreviewWindow::lineHeight() const {
    int height = 0;
    if (HDC dc = GetDC(m_window)) {
        for (HFONT font : {m_style.formFont(), m_boldFont}) {
            const HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW metrics{};
            if (GetTextMetricsW(dc, &metrics))
                height = std::max<int>(height, metrics.tmHeight + metrics.tmExternalLeading);
            SelectObject(dc, old);
        }
        ReleaseDC(m_window, dc);
    }
    return height;
}

void PreviewWindow::setTip(HWND control, const std::string& whole, bool cut) {
    std::wstring wide = cut ? platform::widen(whole) : std::wstring();
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PreviewWindow::fitTexts(const form::PreviewLayout& l) {
    const auto in = [this](HFONT font) {
        return [this, font](std::string_view text) { return textWidth(font, text); };
    };
    const TopRow row = fitTopRow(l.LbFile, m_style.scale(form::kPreviewDesign.margin), m_name,
                                 m_folder, in(m_boldFont), in(m_style.formFont()));
    MoveWindow(LbFile, row.nameRect.left, row.nameRect.top, row.nameRect.width, row.nameRect.height,
               TRUE);
    MoveWindow(LbFolder, row.folderRect.left, row.folderRect.top, row.folderRect.width,
               row.folderRect.height, TRUE);
    setText(LbFile, row.name);
    setText(LbFolder, row.folder);
    showControl(LbFolder, !row.folder.empty());
    setTip(LbFile, m_whole, true);
    setTip(LbFolder, m_whole, true);
    // The one-line rows cut short at the end, the whole text in the tip.
    for (auto [control, text, place] :
         {std::tuple{LbOutput, &m_output, l.LbOutput}, std::tuple{LbAuthor, &m_author, l.LbAuthor},
          std::tuple{LbVersion, &m_version, l.LbVersion},
          std::tuple{LbAfter, &m_afterTitle, l.LbAfter}}) {
        const std::string shown = elidedAtEnd(*text, place.width, in(m_style.formFont()));
        setText(control, shown);
        setTip(control, *text, shown != *text);
    }
    // The comment in the lines the layout gave it.
    const std::vector<std::string> lines =
        fitComment(m_comment, l.LbComment.width, in(m_style.formFont()));
    std::string comment;
    for (const std::string& line : lines)
        comment += (comment.empty() ? "" : "\r\n") + line;
    setText(LbComment, comment);
    setTip(LbComment, m_comment,
           lines.size() == static_cast<std::size_t>(form::kPreviewDesign.maxCommentLines) &&
               lines.back().ends_with("\u2026"));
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
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_tips, TTM_SETMAXTIPWIDTH, 0, m_style.scale(480)); // long texts wrap
    LOGFONTW bold{};
    GetObjectW(m_style.formFont(), sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirectW(&bold);
    // The top row: the bare name in bold, then its folder greyed (WM_CTLCOLORSTATIC).
    LbFile = label(SS_LEFTNOWORDWRAP, m_boldFont);
    LbFolder = label(SS_LEFTNOWORDWRAP);
    BtPrevious = button(form::shownCaption(form::kPreview.previous), kPreviousId);
    LbPosition = label(SS_CENTER);
    BtNext = button(form::shownCaption(form::kPreview.next), kNextId);
    LbBefore = label(SS_CENTER);
    setText(LbBefore, form::shownCaption(form::kPreview.before));
    LbAfter = label(SS_CENTER);
    LbError = label(SS_CENTER);
    LbOutputCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbOutputCaption, form::shownCaption(form::kPreview.output));
    LbOutput = label(SS_LEFTNOWORDWRAP);
    LbAuthorCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbAuthorCaption, form::shownCaption(form::kPreview.author));
    LbAuthor = label(SS_LEFTNOWORDWRAP);
    LbVersionCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbVersionCaption, form::shownCaption(form::kPreview.version));
    LbVersion = label(SS_LEFTNOWORDWRAP);
    LbCommentCaption = label(SS_LEFTNOWORDWRAP);
    setText(LbCommentCaption, form::shownCaption(form::kPreview.comment));
    LbComment = label(SS_LEFTNOWORDWRAP); // in the lines fitComment gives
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
            const std::wstring wide = platform::widen(form::shownCaption(caption));
            SIZE size{};
            if (GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size))
                captionWidth = std::max<int>(captionWidth, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
    }
    form::PreviewMeasures m{static_cast<int>(client.right),
                            static_cast<int>(client.bottom),
                            m_style.dpi() / 96.0,
                            m_legend.source.height,
                            captionWidth + m_style.scale(form::kPreviewDesign.margin),
                            lineHeight()};
    m.nameWidth = textWidth(m_boldFont, m_name);
    m.commentLines = static_cast<int>(
        fitComment(m_comment, form::layPreview(m).LbComment.width, [this](std::string_view text) {
            return textWidth(m_style.formFont(), text);
        }).size());
    return m;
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
    m_laid = l;
    fitTexts(l);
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
        previewFrameNeeds(m_style.dpi() / 96.0, m_legend.source.height,
                          (own.right - own.left) - (client.right - client.left),
                          (own.bottom - own.top) - (client.bottom - client.top), lineHeight());
    const PreviewPlacement placed =
        placePreview(screenRect(owner), screenRect(keep), needs, screenRect(monitor.rcWork));
    SetWindowPos(m_window, nullptr, placed.frame.left, placed.frame.top, placed.frame.width,
                 placed.frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

PreviewFocus PreviewWindow::focusPlace(HWND control) const {
    return control == BtPrevious ? PreviewFocus::Previous
           : control == BtNext   ? PreviewFocus::Next
                                 : PreviewFocus::Window;
}

HWND PreviewWindow::focusControl(PreviewFocus place) const {
    return place == PreviewFocus::Previous ? BtPrevious
           : place == PreviewFocus::Next   ? BtNext
                                           : m_window;
}

void PreviewWindow::enableSteps(bool canGoBack, bool canGoOn) {
    // A disabled control that has the focus takes no keys, and disabling it leaves the focus
    // nowhere: the buttons the page enables are enabled first, then the focus moves, then the
    // others are disabled.
    if (canGoBack && !IsWindowEnabled(BtPrevious))
        EnableWindow(BtPrevious, TRUE);
    if (canGoOn && !IsWindowEnabled(BtNext))
        EnableWindow(BtNext, TRUE);
    if (GetActiveWindow() == m_window) {
        const HWND focus = GetFocus();
        const HWND target = focusControl(previewFocusAfter(focusPlace(focus), canGoBack, canGoOn));
        if (target != focus)
            SetFocus(target);
    } else {
        m_lastFocus = previewFocusAfter(m_lastFocus, canGoBack, canGoOn);
    }
    if (!canGoBack && IsWindowEnabled(BtPrevious))
        EnableWindow(BtPrevious, FALSE);
    if (!canGoOn && IsWindowEnabled(BtNext))
        EnableWindow(BtNext, FALSE);
}

bool PreviewWindow::takePicture(Picture& picture, const Image& image) const {
    if (image == picture.source)
        return false;
    picture.source = image;
    picture.bgra = bgraFromRgba(image.pixels);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    picture.faded = fadedBgra(picture.bgra, GetRValue(face), GetGValue(face), GetBValue(face));
    return true;
}

void PreviewWindow::showPage(const PreviewPage& page) {
    // Only what changes is set anew: a click on a check box shows a page that differs from the
    // one on show in the after picture's caption and the output, and the window's thread must
    // be back for the next click at once.
    // One line each, escaped as the command line shows them; fitted to their places below.
    m_name = previewNameText(page);
    m_folder = previewFolderText(page);
    m_whole = previewWholeName(page);
    m_comment = page.comment;
    m_output = page.output;
    m_author = page.author;
    m_version = previewVersionLine(page);
    m_afterTitle = page.afterTitle;
    setText(LbPosition, page.position);
    enableSteps(page.canGoBack, page.canGoOn);
    setText(LbError, page.error);
    const bool showError = !previewShowsPictures(page);
    showControl(LbError, showError);
    showControl(LbBefore, !showError);
    showControl(LbAfter, !showError);
    const bool beforeChanged = takePicture(m_before, page.before);
    const bool afterChanged = takePicture(m_after, page.after);
    const bool errorChanged = showError != m_showError;
    const bool picturesChanged = errorChanged || page.drawing != m_drawing;
    m_showError = showError;
    m_drawing = page.drawing;
    // A name that needs its own row, or a comment of more lines, moves the controls.
    const form::PreviewLayout l = form::layPreview(measures());
    if (l != m_laid)
        layout();
    else
        fitTexts(l);
    if (picturesChanged || beforeChanged)
        InvalidateRect(m_window, &m_pictures[0], TRUE);
    if (picturesChanged || afterChanged)
        InvalidateRect(m_window, &m_pictures[1], TRUE);
    if (errorChanged) // the legend shows with the pictures only
        InvalidateRect(m_window, &m_legendArea, TRUE);

    if (!IsWindowVisible(m_window))
        ShowWindow(m_window, SW_SHOWNORMAL); // the focus as m_lastFocus has it (WM_ACTIVATE)
}

void PreviewWindow::drawPicture(HDC dc, const RECT& area, int width, int height,
                                const std::vector<std::uint8_t>& bgra) const {
    const Rect fit = fitPicture(area.right - area.left, area.bottom - area.top, width, height);
    if (fit.width <= 0 || fit.height <= 0 || bgra.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top, as the picture holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int left = area.left + fit.left, top = area.top + fit.top;
    if (fit.width == width && fit.height == height) { // drawn at the size it shows at
        SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0,
                          0, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS);
        return;
    }
    // Averaged, not dropped: a shrunk track keeps its thin lines visible.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, left, top, fit.width, fit.height, 0, 0, width, height, bgra.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void PreviewWindow::paint() {
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(m_window, &paintStruct);
    if (!m_showError) {
        for (std::size_t which : {0u, 1u}) {
            const RECT area = m_pictures[which];
            RECT common{};
            if (!IntersectRect(&common, &area, &paintStruct.rcPaint))
                continue;
            // While it is drawn anew, the picture on show is faded under "Drawing…".
            const Picture& picture = which == 0 ? m_before : m_after;
            drawPicture(dc, area, picture.source.width, picture.source.height,
                        m_drawing ? picture.faded : picture.bgra);
            if (m_drawing) {
                RECT text = area;
                const HGDIOBJ oldFont = SelectObject(dc, m_style.formFont());
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
                SetBkMode(dc, TRANSPARENT);
                const std::wstring drawing = platform::widen(kDrawingText);
                DrawTextW(dc, drawing.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                SelectObject(dc, oldFont);
            }
        }
        drawPicture(dc, m_legendArea, m_legend.source.width, m_legend.source.height, m_legend.bgra);
    }
    EndPaint(m_window, &paintStruct);
}

void PreviewWindow::close() {
    ShowWindow(m_window, SW_HIDE);
    // As it opens again; set once hidden, as hiding it deactivates it (WM_ACTIVATE).
    m_lastFocus = PreviewFocus::Next;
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
            // With BS_NOTIFY (for the focus frame above), the second of two quick clicks on a
            // button comes as a double click instead of a click: each is a step.
            else if ((notification == BN_CLICKED || notification == BN_DBLCLK) &&
                     (id == kPreviousId || id == kNextId))
                m_form.previewStep(id == kPreviousId ? -1 : +1);
        }
        return 0;
    case WM_ACTIVATE:
        // A plain window forgets its focused control when another window is activated, and
        // gives the focus to itself when it is activated again: the control is kept here and
        // given back, moved as the pages shown meanwhile would have moved it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus == m_window || IsChild(m_window, focus))
                m_lastFocus = focusPlace(focus);
        } else if (!HIWORD(wParam)) { // not minimised
            SetFocus(
                focusControl(previewFocusAfter(m_lastFocus, IsWindowEnabled(BtPrevious) != FALSE,
                                               IsWindowEnabled(BtNext) != FALSE)));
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
        if (reinterpret_cast<HWND>(lParam) == LbFolder) // greyed: the name is what matters
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_GRAYTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        close();
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace mc::win32
