#include "message_boxes.h"

#include "overwrite_answer.h"

#include "platform/utf16.h"

#include "window/form_layout.h"

#include <commctrl.h>

#include <span>
#include <vector>

namespace mc::win32 {

namespace {

struct BoxButton {
    int id;            // the task dialog's button id
    std::wstring text; // caption, with its access key
};

static_assert(kIdCancel == IDCANCEL && kIdYes == IDYES && kIdNo == IDNO);

// What a box saw besides the button it returned.
struct BoxRun {
    bool closeBox = false; // closed through the title bar (or Alt+F4), not a button or Escape
};

constexpr UINT_PTR kSubclassId = 1;

LRESULT CALLBACK watchClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        reinterpret_cast<BoxRun*>(data)->closeBox = true;
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, watchClose, kSubclassId);
    return DefSubclassProc(window, message, wParam, lParam);
}

void centreOnScreen(HWND window) {
    RECT box{};
    GetWindowRect(window, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    SetWindowPos(window, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK boxEvents(HWND window, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    if (notification == TDN_CREATED) {
        centreOnScreen(window);
        SetWindowSubclass(window, watchClose, kSubclassId, static_cast<DWORD_PTR>(data));
    }
    return S_OK;
}

// Runs a task dialog with the given buttons; Escape and the close box end it with IDCANCEL.
// Returns the id of the button that ended it, or 0 when the task dialog cannot be shown
// (common controls 6 missing): the caller falls back to a plain message box then.
int runBox(HWND owner, const wchar_t* title, PCWSTR icon, const std::wstring& text,
           std::span<const BoxButton> buttons, int defaultId, BoxRun& run, UINT width = 0) {
    TASKDIALOG_BUTTON taskButtons[8]{};
    for (std::size_t i = 0; i < buttons.size() && i < std::size(taskButtons); ++i)
        taskButtons[i] = {buttons[i].id, buttons[i].text.c_str()};

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.hInstance = GetModuleHandleW(nullptr);
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title;
    config.pszMainIcon = icon;
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = taskButtons;
    config.nDefaultButton = defaultId;
    config.cxWidth = width; // in dialog units; 0: the dialog's own choice
    config.pfCallback = boxEvents;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&run);

    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return 0;
    return pressed;
}

std::wstring warningTitle() {
    return platform::widen(form::kWarningTitle);
}

BoxButton okButton() {
    return {IDCANCEL, platform::widen(form::kOkCaption)};
}

} // namespace

WarningAnswer warningOk(HWND owner, const std::wstring& text) {
    // OK is both the default and the cancel button: Enter and Escape answer OK; only the
    // close box, seen by the window's system command, answers 2.
    const std::wstring title = warningTitle();
    const BoxButton buttons[] = {okButton()};
    BoxRun run;
    const int pressed = runBox(owner, title.c_str(), TD_WARNING_ICON, text, buttons, IDCANCEL, run);
    if (pressed == 0)
        return MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING) == IDOK
                   ? WarningAnswer::Ok
                   : WarningAnswer::Closed;
    return run.closeBox ? WarningAnswer::Closed : WarningAnswer::Ok;
}

Answer askOverwrite(HWND owner, const std::wstring& text) {
    const std::wstring title = warningTitle();
    // The button that answers as Escape does carries IDCANCEL, so the three agree; some task
    // dialogs (wine's) honour Escape only when a button carries that id.
    std::vector<BoxButton> buttons;
    int defaultId = IDCANCEL;
    for (std::size_t i = 0; i < form::kOverwriteButtons.size(); ++i) {
        const form::AnswerButton& answer = form::kOverwriteButtons[i];
        buttons.push_back({overwriteButtonId(i), platform::widen(answer.caption)});
        if (answer.answer == form::kOverwriteDefault)
            defaultId = buttons.back().id;
    }
    BoxRun run;
    // Wide enough for the five buttons in one row.
    constexpr UINT kWidth = 300;
    const int pressed =
        runBox(owner, title.c_str(), TD_WARNING_ICON, text, buttons, defaultId, run, kWidth);
    if (pressed ==
        0) // without the task dialog: Yes, No and Cancel at least, never a silent replace
        return overwriteAnswer(
            MessageBoxW(owner, text.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONWARNING));
    // Escape and the close box end it with IDCANCEL: the Escape answer.
    return overwriteAnswer(pressed);
}

void showError(HWND owner, const std::wstring& title, const std::wstring& text) {
    const BoxButton buttons[] = {okButton()};
    BoxRun run;
    if (runBox(owner, title.c_str(), TD_ERROR_ICON, text, buttons, IDCANCEL, run) == 0)
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace mc::win32
