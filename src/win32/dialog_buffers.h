#pragma once
// The character buffers that the Windows open-file dialog takes and fills. No Windows headers
// here, so the rules are tested on every system.

#include <string>
#include <string_view>
#include <vector>

namespace mc::win32 {

// The dialog's filter text "Description|Pattern|Description|Pattern" as the dialog reads it:
// every "|" a terminating zero, the whole list ended by an empty string.
std::wstring filterList(std::wstring_view pipeSeparated);

// The names that the dialog wrote into its buffer. One chosen file is a full name followed by
// an empty string; several are the folder, then each bare name, then an empty string. A
// buffer without any terminating zero yields nothing.
std::vector<std::wstring> chosenFiles(std::wstring_view buffer);

} // namespace mc::win32
