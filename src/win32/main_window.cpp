#include "main_window.h"

#include "about_box.h"
#include "form_style.h"
#include "form_window.h"
#include "message_boxes.h"
#include "open_file_dialog.h"
#include "preview_window.h"
#include "shell_execute.h"
#include "wide_text.h"

#include "window/app_config.h"
#include "window/preview_placement.h"

#include <commctrl.h>
#include <shellapi.h>

#include <thread>
#include <vector>

namespace mc::win32 {

namespace {

constexpr wchar_t kClassName[] = L"MarrowgateCircuiteer";

// Control ids: none is IDOK (1) or IDCANCEL (2), so Enter and Escape never click a button.
enum : int {
    kExecuteId = 101,
    kAboutId,
    kReflectId,
    kReverseId,
    kRunGRId,
    kPathEditId,
    kPathId,
    kPreviewId,
    kStatusId
};

// Where designed, at 96 pixels per inch: the window's outer size and position. The status
// line adds 18 pixels at the bottom to the form's 179; every control keeps its place.
constexpr int kLeft = 315, kTop = 138, kWidth = 242, kHeight = 179 + 18;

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
    CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, widen(config::kProgramName).c_str(),
                    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME |
                        WS_CLIPCHILDREN,
                    style.scale(kLeft), style.scale(kTop), style.scale(kWidth),
                    style.scale(kHeight), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    buildControls();
    m_aboutBox = std::make_unique<AboutBox>(style, m_window, *this);
    try {
        m_form.FormCreate();
    } catch (const std::exception& error) {
        reportUncaught(error); // the window opens all the same
    }
}

MainWindow::~MainWindow() {
    // The threads drawing for the preview end before what they report to goes.
    m_form.PreviewClosed();
    while (m_working > 0)
        Sleep(10);
    m_preview.reset();
    m_aboutBox.reset();
    if (m_window) // not yet closed by the user
        DestroyWindow(m_window);
}

HWND MainWindow::control(const wchar_t* className, const wchar_t* caption, DWORD style, int id,
                         int left, int top, int width, int height, DWORD exStyle) {
    const auto s = [&](int pixels) { return m_style.scale(pixels); };
    HWND created = CreateWindowExW(
        exStyle, className, caption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, s(left),
        s(top), s(width), s(height), m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(m_style.formFont()), FALSE);
    return created;
}

void MainWindow::buildControls() {
    constexpr DWORD button = BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
    constexpr DWORD checkBox = BS_AUTOCHECKBOX | WS_TABSTOP;
    // Created in the form's order; positions and sizes in the client area.
    BtExecute = control(L"BUTTON", L"Execute", button, kExecuteId, 87, 86, 75, 25);
    BtAbout = control(L"BUTTON", L"?", BS_PUSHBUTTON | BS_NOTIFY, kAboutId, 213, 124, 21, 21);
    ChkBxReflect = control(L"BUTTON", L"Mirroring", checkBox, kReflectId, 40, 56, 73, 17);
    ChkBxReverse = control(L"BUTTON", L"Reversing", checkBox, kReverseId, 120, 56, 73, 17);
    BTRunGR = control(L"BUTTON", L"Run GR", button, kRunGRId, 156, 124, 57, 21);
    EdPath = control(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, kPathEditId, 8, 24, 193, 21,
                     WS_EX_CLIENTEDGE);
    SendMessageW(EdPath, EM_SETLIMITTEXT, 0, 0); // no length limit beyond the system's
    BtPath = control(L"BUTTON", L"...", button, kPathId, 200, 24, 21, 21);
    // "..." covers the edit box's last column.
    SetWindowPos(BtPath, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // In the form's empty bottom-left corner.
    BtPreview = control(L"BUTTON", L"Preview", button, kPreviewId, 8, 124, 57, 21);
    // The status line below the form, parted from it by a rule as a status bar is.
    control(L"STATIC", L"", SS_ETCHEDHORZ, 0, 0, 148, 234, 2);
    // SS_NOTIFY: the label sees the mouse, so its tip can show a text cut short in full.
    LbStatus = control(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX | SS_NOTIFY,
                       kStatusId, 6, 150, 222, 16);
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

    // The tab order: Mirroring, Reversing, Execute, Preview, ("?", mouse only), Run GR, edit
    // box, "...".
    m_keys.add(ChkBxReflect);
    m_keys.add(ChkBxReverse);
    m_keys.add(BtExecute);
    m_keys.add(BtPreview);
    m_keys.add(BtAbout, false);
    m_keys.add(BTRunGR);
    m_keys.add(EdPath);
    m_keys.add(BtPath);
    m_lastFocus = m_keys.first();
}

void MainWindow::show(int showCommand) {
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

bool MainWindow::handleKey(const MSG& message) const {
    if (m_preview && m_preview->handleKey(message))
        return true;
    return m_keys.handle(m_window, message);
}

HWND MainWindow::boxOwner() const {
    return IsWindowVisible(m_window) ? m_window : nullptr;
}

void MainWindow::onCommand(int id, int notification) {
    // An open preview follows the name in the edit box and the check boxes.
    if (id == kPathEditId) {
        if (notification == EN_CHANGE)
            m_form.OptionsChanged();
        return;
    }
    if (notification == BN_SETFOCUS || notification == BN_KILLFOCUS) {
        const HWND button = GetDlgItem(m_window, id);
        if (button != ChkBxReflect && button != ChkBxReverse)
            showFocusedButton(button, notification == BN_SETFOCUS);
        return;
    }
    if (notification != BN_CLICKED)
        return;
    switch (id) {
    case kExecuteId:
        m_form.BtExecuteClick();
        break;
    case kAboutId:
        m_form.BtAboutClick();
        break;
    case kRunGRId:
        m_form.BTRunGRClick();
        break;
    case kPathId:
        m_form.BtPathClick();
        break;
    case kPreviewId:
        m_form.BtPreviewClick();
        break;
    case kReflectId:
    case kReverseId:
        m_form.OptionsChanged();
        break;
    default:
        break;
    }
}

void MainWindow::onDropFiles(HDROP drop) {
    std::vector<std::string> names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first: a long path is taken whole, never cut at MAX_PATH.
        std::wstring name(static_cast<std::size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        if (!name.empty())
            names.push_back(narrow(name));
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
            onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_GETMINMAXINFO: {
        // The width is fixed; the height is the user's.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = limits->ptMaxTrackSize.x = m_style.scale(kWidth);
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
    return narrow(text);
}

void MainWindow::setPathText(const std::string& text) {
    SetWindowTextW(EdPath, widen(text).c_str());
}

bool MainWindow::mirroringChecked() const {
    return SendMessageW(ChkBxReflect, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindow::reversingChecked() const {
    return SendMessageW(ChkBxReverse, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setExecuteEnabled(bool enabled) {
    // A disabled button loses the keyboard; it gets it back when it is enabled again.
    if (!enabled)
        m_executeHadFocus = GetFocus() == BtExecute;
    EnableWindow(BtExecute, enabled ? TRUE : FALSE);
    if (enabled && m_executeHadFocus && GetActiveWindow() == m_window)
        SetFocus(BtExecute);
}

int MainWindow::showWarning(const std::string& text) {
    return warningOk(boxOwner(), widen(text));
}

Answer MainWindow::askOverwrite(const std::string& text) {
    return static_cast<Answer>(win32::askOverwrite(boxOwner(), widen(text)));
}

void MainWindow::showError(const std::string& text) {
    win32::showError(boxOwner(), widen(config::kProgramName), widen(text));
}

bool MainWindow::runOpenDialog(OpenDialogState& state) {
    OpenFileRun run;
    run.filter = widen(OpenDialogState::kFilter);
    run.filterIndex = state.FilterIndex;
    run.initialFolder = widen(state.InitialDir);
    run.fileName = widen(state.FileName);
    state.Files.clear();
    if (!runOpenFileDialog(boxOwner(), run))
        return false;
    for (const std::wstring& file : run.files)
        state.Files.push_back(narrow(file));
    state.FileName = narrow(run.fileName);
    state.FilterIndex = run.filterIndex;
    return true;
}

void MainWindow::shellExecute(const std::string& verb, const std::string& target) {
    win32::shellExecute(m_window, widen(verb), widen(target));
}

void MainWindow::showAboutBox() {
    m_aboutBox->showModal();
}

void MainWindow::setStatusText(const std::string& text) {
    std::wstring wide = widen(text);
    SetWindowTextW(LbStatus, wide.c_str());
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(LbStatus);
    tool.lpszText = wide.data();
    SendMessageW(m_statusTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::showPreview(const PreviewPage& page) {
    if (!m_preview)
        m_preview = std::make_unique<PreviewWindow>(m_style, m_window, m_form);
    if (!m_preview->isOpen()) { // placed as it opens; then where the user leaves it
        RECT execute{};
        GetWindowRect(BtExecute, &execute);
        m_preview->placeBesideOwner(execute);
    }
    m_preview->showPage(page);
}

PreviewPictureSize MainWindow::previewPictureSize() const {
    const double labelScale = m_style.dpi() / 96.0;
    return {m_preview ? m_preview->pictureSide() : m_style.scale(kLargestPreviewPicture),
            labelScale};
}

void MainWindow::runInBackground(std::function<void()> work, std::function<void()> done) {
    auto* finished = new std::function<void()>(std::move(done));
    ++m_working;
    std::thread([this, window = m_window, work = std::move(work), finished] {
        work();
        if (!window ||
            !PostMessageW(window, kWorkDone, 0, reinterpret_cast<LPARAM>(finished)))
            delete finished; // the window is gone
        --m_working;
    }).detach();
}

} // namespace mc::win32
