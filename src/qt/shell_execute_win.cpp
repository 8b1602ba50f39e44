#include "shell_execute.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shellapi.h>
#include <windows.h>

namespace mc {

void shellExecuteWindows(void* ownerWindow, const std::wstring& verb, const std::wstring& target) {
    ShellExecuteW(static_cast<HWND>(ownerWindow), verb.empty() ? nullptr : verb.c_str(),
                  target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace mc
#endif
