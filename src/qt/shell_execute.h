#pragma once
// Starting a file or web address through the Windows shell. No Qt here, so the Windows
// build of the core compiles it too.

#include <string>

namespace mc {

#ifdef _WIN32
// ShellExecuteW with the owner window, the verb (empty: the file's default action), no
// parameters, no working directory and SW_SHOWNORMAL. The result is ignored.
void shellExecuteWindows(void* ownerWindow, const std::wstring& verb, const std::wstring& target);
#endif

} // namespace mc
