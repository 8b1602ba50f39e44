#include "main_window.h"

#include "about_box.h"
#include "form_controls.h"
#include "form_style.h"
#include "form_window.h"
#include "key_names.h"
#include "message_boxes.h"
#include "open_file_dialog.h"
#include "preview_window.h"
#include "platform/open_with_system.h"
#include "platform/utf16.h"

#include "window/accessible_texts.h"
#include "window/preview_scale.h"
#include "window/app_config.h"
#include "window/form_layout.h"
#include "window/preview_placement.h"
#include "window/status_text.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string_view>
#include <thread>
#include <vector>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteer";

// Control ids from here on: none is IDOK (1) or IDCANCEL (2), so Enter and Escape never
// click a button.
constexpr int kFirstControlId = 101;

// Where designed, at 96 pixels per inch: the window's outer size and position. The status
// line adds its height at the bottom; every control keeps its place.
constexpr Rect kOuter{form::kMainWindow.outer.left, form::kMainWindow.outer.top,
                      form::kMainWindow.outer.width,
                      form::kMainWindow.outer.height + form::kStatusLineHeight};

// Posted by a thread that has drawn for the preview: lParam holds what the window's thread is
// to do then (a std::function<void()> made with new).
constexpr UINT kWorkDone = WM_APP + 1;

} // namespace

MainWindow::MainWindow(const FormStyle& style) : m_style(style) {
    registerFormClass<MainWindow>(kClassName, style.programIcon(GetSystemMetrics(SM_CXICON)),
                                  style.programIcon(GetSystemMetrics(SM_CXSMICON)));
    // Minimise but no maximise; the frame lets the user change the height (the width is
    // held in WM_GETMINMAXINFO).
    // Accepts files dropped from the file manager (WM_DROPFILES).
    CreateWindowExW(
        WS_EX_ACCEPTFILES, kClassName, platform::widen(form::kMainWindow.caption).c_str(),
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN,
        style.scale(kOuter.left), style.scale(kOuter.top), style.scale(kOuter.width),
        style.scale(kOuter.height), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    buildControls();
    m_aboutBox = std::make_unique<AboutBox>(style, m_window, *this);
    m_form.FormCreate();
}

MainWindow::~MainWindow() {
    // The threads drawing for the preview end before what they report to goes.
    m_form.previewClosed();
    while (m_working > 0)
        Sleep(10);
    m_preview.reset();
    m_aboutBox.reset();
    if (m_window) // not yet closed by the user
        DestroyWindow(m_window);
}

void MainWindow::buildControls() {
    // Created in the form's order, with its tab order; places in the client area.
    const FormControls& controls =
        m_controls.emplace(form::kMainWindow, m_window, m_style, kFirstControlId, m_keys);
    BtExecute = controls.get(form::kBtExecute);
    BtAbout = controls.get(form::kBtAbout);
    BTRunGR = controls.get(form::kBTRunGR);
    EdPath = controls.get(form::kEdPath);
    BtPath = controls.get(form::kBtPath);
    BtPreview = controls.get(form::kBtPreview);
    LbStatus = controls.get(form::kLbStatus);
    // "..." covers the edit box's last column.
    SetWindowPos(BtPath, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_statusTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(LbStatus);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(m_statusTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_statusTip, TTM_SETMAXTIPWIDTH, 0, m_style.scale(480)); // long texts wrap

    m_lastFocus = m_keys.first();
}

void MainWindow::show(int showCommand) {
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

bool MainWindow::handleKey(const MSG& message) {
    if (m_preview && m_preview->handleKey(message))
        return true;
    // "?" stays out of the tab order; its key reaches it from the keyboard.
    if (message.message == WM_KEYDOWN && message.wParam == virtualKey(form::kAboutKeyName) &&
        (message.hwnd == m_window || IsChild(m_window, message.hwnd))) {
        m_form.BtAboutClick();
        return true;
    }
    return m_keys.handle(m_window, message);
}

HWND MainWindow::boxOwner() const {
    return IsWindowVisible(m_window) ? m_window : nullptr;
}

void MainWindow::onCommand(HWND control, int notification) {
    // An open preview follows the name in the edit box and the check boxes.
    if (control == EdPath) {
        if (notification == EN_CHANGE)
            m_form.optionsChanged();
        return;
    }
    const form::Control* formControl = m_controls->controlOf(control);
    const bool checkBox = formControl && formControl->kind == form::Kind::CheckBox;
    if (notification == BN_SETFOCUS || notification == BN_KILLFOCUS) {
        if (!checkBox)
            showFocusedButton(control, notification == BN_SETFOCUS);
        return;
    }
    if (notification != BN_CLICKED)
        return;
    if (control == BtExecute) {
        m_form.BtExecuteClick();
        if (m_closeAfterBatch && !m_form.executing()) {
            m_closeAfterBatch = false;
            PostMessageW(m_window, WM_CLOSE, 0, 0);
        }
    } else if (control == BtAbout)
        m_form.BtAboutClick();
    else if (control == BTRunGR)
        m_form.BTRunGRClick();
    else if (control == BtPath)
        m_form.BtPathClick();
    else if (control == BtPreview)
        m_form.BtPreviewClick();
    else if (checkBox)
        m_form.optionsChanged();
}

void MainWindow::onDropFiles(HDROP drop) {
    std::vector<std::string> names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first: a long path is taken whole, never cut at MAX_PATH.
        std::wstring name(static_cast<std::size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        if (!name.empty())
            names.push_back(platform::narrow(name));
    }
    DragFinish(drop);
    m_form.dropFiles(names);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COMMAND:
        if (lParam != 0) // from a control
            onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_GETMINMAXINFO: {
        // The width is fixed; the height is the user's.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = limits->ptMaxTrackSize.x = m_style.scale(kOuter.width);
        return 0;
    }
    case WM_ACTIVATE:
        // A plain window forgets its focused control when another window is activated.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus && IsChild(m_window, focus))
                m_lastFocus = focus;
        } else if (!HIWORD(wParam)) { // not minimised
            SetFocus(m_lastFocus && IsWindowEnabled(m_lastFocus) ? m_lastFocus : m_keys.first());
        }
        return 0;
    case WM_CTLCOLORSTATIC: // the check boxes on the button face
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case kWorkDone: {
        const std::unique_ptr<std::function<void()>> done(
            reinterpret_cast<std::function<void()>*>(lParam));
        (*done)();
        return 0;
    }
    case WM_CLOSE:
        if (m_form.executing()) { // the batch stops first; the window closes after it
            m_form.escapePressed();
            m_closeAfterBatch = true;
            return 0;
        }
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

std::string MainWindow::pathText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(EdPath)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(EdPath, text.data(), static_cast<int>(text.size()))));
    return platform::narrow(text);
}

void MainWindow::setPathText(const std::string& text) {
    SetWindowTextW(EdPath, platform::widen(text).c_str());
}

bool MainWindow::checked(const form::Control& control) const {
    return SendMessageW(m_controls->get(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setExecuteEnabled(bool enabled) {
    // A disabled button loses the keyboard; it gets it back when it is enabled again.
    if (!enabled) {
        m_executeHadFocus = GetFocus() == BtExecute;
        if (m_executeHadFocus)
            SetFocus(m_window); // keys (Escape during a batch) reach the window meanwhile
    }
    EnableWindow(BtExecute, enabled ? TRUE : FALSE);
    if (enabled && m_executeHadFocus && GetActiveWindow() == m_window)
        SetFocus(BtExecute);
}

WarningAnswer MainWindow::showWarning(const std::string& text) {
    return warningOk(boxOwner(), platform::widen(text));
}

Answer MainWindow::askOverwrite(const std::string& text) {
    return win32::askOverwrite(boxOwner(), platform::widen(text));
}

void MainWindow::showError(const std::string& text) {
    win32::showError(boxOwner(), platform::widen(config::kProgramName), platform::widen(text));
}

std::optional<OpenDialogChoice> MainWindow::runOpenDialog(const OpenDialogState& state) {
    OpenFileRun run;
    run.filter = platform::widen(OpenDialogState::kFilter);
    run.filterIndex = state.FilterIndex;
    run.initialFolder = platform::widen(state.InitialDir);
    run.fileName = platform::widen(state.FileName);
    if (!runOpenFileDialog(boxOwner(), run))
        return std::nullopt;
    OpenDialogChoice choice;
    for (const std::wstring& file : run.files)
        choice.files.push_back(platform::narrow(file));
    choice.filterIndex = run.filterIndex;
    return choice;
}

void MainWindow::shellExecute(const std::string& verb, const std::string& target) {
    platform::openWithSystem(m_window, verb, target);
}

void MainWindow::showAboutBox() {
    m_aboutBox->showModal();
}

void MainWindow::setStatusText(const std::string& text) {
    RECT area{};
    GetClientRect(LbStatus, &area);
    HDC dc = GetDC(LbStatus);
    const HGDIOBJ old = SelectObject(dc, m_style.formFont());
    const std::vector<std::string> lines =
        statusLines(text, area.right - area.left, form::kStatusLines, [&](std::string_view part) {
            const std::wstring wide = platform::widen(std::string(part));
            SIZE size{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
            return static_cast<int>(size.cx);
        });
    SelectObject(dc, old);
    ReleaseDC(LbStatus, dc);
    std::wstring shown;
    for (const std::string& line : lines)
        shown += (shown.empty() ? L"" : L"\r\n") + platform::widen(line);
    SetWindowTextW(LbStatus, shown.c_str());

    std::wstring wide = platform::widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(LbStatus);
    tool.lpszText = wide.data();
    SendMessageW(m_statusTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::keepResponsive() {
    // The messages waiting now, not an endless stream: a window that asks to be painted
    // again and again cannot hold the batch.
    constexpr int kMostMessages = 1000;
    MSG message{};
    for (int handled = 0;
         handled < kMostMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
        if (message.message == WM_QUIT) {
            // The program is ending: the batch stops, and the message loop gets the quit again.
            m_form.escapePressed();
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && m_window &&
            (message.hwnd == m_window || IsChild(m_window, message.hwnd))) {
            m_form.escapePressed();
            continue;
        }
        if (handleKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void MainWindow::placePreview() {
    if (!m_preview)
        m_preview = std::make_unique<PreviewWindow>(m_style, m_window, m_form);
    // Kept in view should the preview have to cover the main window.
    RECT keep{};
    for (const form::Control* control : form::keptInView()) {
        RECT place{};
        GetWindowRect(m_controls->get(*control), &place);
        UnionRect(&keep, &keep, &place);
    }
    m_preview->placeBesideOwner(keep);
}

void MainWindow::showPreview(const PreviewPage& page) {
    if (!m_preview)
        m_preview = std::make_unique<PreviewWindow>(m_style, m_window, m_form);
    m_preview->showPage(page);
}

PreviewPictureSize MainWindow::previewPictureSize() const {
    return {m_preview ? m_preview->pictureSide() : m_style.scale(kLargestPreviewPicture),
            previewLabelScale(1.0, m_style.dpi())};
}

void MainWindow::runInBackground(std::function<void()> work, std::function<void()> done) {
    auto* finished = new std::function<void()>(std::move(done));
    ++m_working;
    std::thread([this, window = m_window, work = std::move(work), finished] {
        work();
        if (!window || !PostMessageW(window, kWorkDone, 0, reinterpret_cast<LPARAM>(finished)))
            delete finished; // the window is gone
        --m_working;
    }).detach();
}

} // namespace mc::win32
