#include "shell_execute.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// shellapi.h builds on the types windows.h declares: a block of its own, so sorting the
// includes keeps it second.
#include <shellapi.h>

namespace mc {

void shellExecuteWindows(void* ownerWindow, const std::wstring& verb, const std::wstring& target) {
    ShellExecuteW(static_cast<HWND>(ownerWindow), verb.empty() ? nullptr : verb.c_str(),
                  target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace mc
#endif
