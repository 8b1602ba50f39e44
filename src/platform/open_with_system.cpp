/*
 * Passes a file or address to the Windows shell, turning the UTF-8 arguments into UTF-16 first.
 */
#include "platform/open_with_system.h"

#include "platform/utf16.h"

#include <windows.h>

#include <shellapi.h>

namespace mc::platform {

void openWithSystem(void* ownerWindow, const std::string& verb, const std::string& target) {
    const std::wstring wideVerb = widen(verb);
    // The temporary from widen(target) lives until the call returns, so its pointer stays valid
    // throughout.
    ShellExecuteW(static_cast<HWND>(ownerWindow), wideVerb.empty() ? nullptr : wideVerb.c_str(),
                  widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace mc::platform
