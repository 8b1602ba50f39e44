/*
 * Passes a file or address to the Windows shell in one call.
 */
#include "shell_execute.h"

#include <windows.h>

#include <shellapi.h>

namespace mc::win32 {

void shellExecute(void* ownerWindow, const std::wstring& verb, const std::wstring& target) {
    // Null, not an empty string, requests the default verb.
    ShellExecuteW(static_cast<HWND>(ownerWindow), verb.empty() ? nullptr : verb.c_str(),
                  target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace mc::win32
