#pragma once
// The window procedure both forms share: it finds the form object behind a window and hands
// it the message. An error that leaves a form's handler ends here and is shown in the error
// box, as an error that reaches the application; the program goes on.

#include <windows.h>

#include <exception>

namespace mc::win32 {

// Shows an error that left a handler: the program's error box without an owner.
void reportUncaught(const std::exception& error) noexcept;

// The window procedure of a form class: Form::handleMessage(UINT, WPARAM, LPARAM) handles the
// messages of the window that Form::attach(HWND) gave it.
template <typename Form>
LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->attach(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window's last message: the form forgets it, so nothing is done to it later.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->attach(nullptr);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return form->handleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        reportUncaught(error); // C++ errors must not unwind through the system's frames
        return 0;
    }
}

// Registers a window class whose windows are handled by formProcedure<Form>; the Form object
// is passed as the last argument of CreateWindowExW.
template <typename Form>
void registerFormClass(const wchar_t* className, HICON bigIcon, HICON smallIcon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = formProcedure<Form>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    windowClass.hIcon = bigIcon;
    windowClass.hIconSm = smallIcon;
    RegisterClassExW(&windowClass);
}

} // namespace mc::win32
