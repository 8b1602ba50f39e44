#pragma once
// Opening a file or a web address with the system: the Windows shell. Windows only (the Qt
// program elsewhere asks Qt, which asks the desktop).

#include <string>

namespace mc::platform {

// ShellExecuteW with the owner window (an HWND, or nullptr), the verb (empty: the file's
// default action), `target` (UTF-8), no parameters, no working directory and SW_SHOWNORMAL.
// The result is ignored: a failure of the shell is not reported.
void openWithSystem(void* ownerWindow, const std::string& verb, const std::string& target);

} // namespace mc::platform
