#pragma once
// Starting a file or web address through the Windows shell.

#include <string>

namespace mc::win32 {

// ShellExecuteW with the owner window, the verb (empty: the file's default action), no
// parameters, no working directory and SW_SHOWNORMAL. The result is ignored: a failure of the
// shell is not reported.
void shellExecute(void* ownerWindow, const std::wstring& verb, const std::wstring& target);

} // namespace mc::win32
