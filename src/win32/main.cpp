// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks. The native Windows program.

#include "form_style.h"
#include "main_window.h"
#include "platform/utf16.h"
#include "text/language.h"

#include "window/command_line.h"
#include "window/paths.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The arguments after the program's name, as the shell split them.
std::vector<std::string> commandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.push_back(mc::platform::narrow(argv[i]));
        LocalFree(argv);
    }
    return arguments;
}

// A line on standard error: the handle the program was started with, else the console of the
// program that started it (a window program has none of its own); nowhere when neither is.
void printError(const std::string& line) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err == nullptr || err == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The folder of the program's own file, without a final "\"; empty when it cannot be told.
std::string programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2); // cut short: a longer path
    }
    return mc::paths::withoutFinalSeparator(mc::paths::pathPart(mc::platform::narrow(name)));
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // A single-threaded apartment: a screen reader's objects of the controls are handed out
    // through COM (accessible_names.h), as are the shell's dialogs.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    mc::text::useSystemLanguage();

    const std::vector<std::string> arguments = commandLineArguments();
    if (const std::optional<std::string> option = mc::unknownOption(arguments)) {
        printError(mc::unknownOptionText(*option));
        return mc::kUnknownOptionStatus;
    }
    // Names on the command line are made full here, before the settings file is read.
    const std::vector<std::string> names =
        mc::enterCommandLine(arguments, mc::menuStartFolder(programFolder(), ""));

    const mc::win32::FormStyle style;
    // First the main window, whose creation reads the settings file (and on a first start
    // asks for the game) before anything shows; it creates the About box, hidden.
    mc::win32::MainWindow mainWindow(style);
    mainWindow.show(showCommand);
    mainWindow.openNames(names); // the preview, if any, beside the window shown

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (mainWindow.handleKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
