/*
 * Tells whether standard input is a terminal, through the console mode on Windows and isatty
 * elsewhere.
 */
#include "terminal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace mc {

#ifdef _WIN32
bool isTerminal(void* handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console handle.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

bool standardInputIsTerminal() {
    return isTerminal(GetStdHandle(STD_INPUT_HANDLE));
}
#else
bool isTerminal(int fd) {
    return isatty(fd) == 1;
}

bool standardInputIsTerminal() {
    return isTerminal(STDIN_FILENO);
}
#endif

} // namespace mc
