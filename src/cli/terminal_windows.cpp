/*
 * Takes a standard handle for a terminal only if GetConsoleMode succeeds on it; a null or invalid
 * handle counts as none.
 */
#include "terminal.h"
#include "terminal_windows.h"

#include <windows.h>

namespace mc {

bool isTerminal(void* handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

bool standardInputIsTerminal() {
    return isTerminal(GetStdHandle(STD_INPUT_HANDLE));
}

bool standardErrorIsTerminal() {
    return isTerminal(GetStdHandle(STD_ERROR_HANDLE));
}

} // namespace mc
