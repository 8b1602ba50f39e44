// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks. The native Windows program.

#include "form_style.h"
#include "main_window.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    const mc::win32::FormStyle style;
    // First the main window, whose creation reads the settings file (and on a first start
    // asks for the game) before anything shows; it creates the About box, hidden.
    mc::win32::MainWindow mainWindow(style);
    mainWindow.show(showCommand);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (mainWindow.handleKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
