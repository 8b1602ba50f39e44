#pragma once
// The system's open-file dialog, run on the state the window keeps between its runs.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mc::win32 {

struct OpenFileRun {
    // In: how the dialog starts. Out (after OK): the filter chosen and the first name.
    std::wstring filter; // "Description|Pattern|..."
    int filterIndex = 1; // counted from 1
    std::wstring initialFolder;
    std::wstring fileName; // pre-filled into the name box
    // Out: the full names chosen, in the dialog's order; empty after Cancel.
    std::vector<std::wstring> files;
};

// A choice that the dialog could not hand over (too many names for its buffer, or another
// failure of the dialog itself). The message names the reason.
class OpenFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Several files, explorer style, existing files only, no read-only box, resizable. The
// dialog is not asked to restore the working directory: after OK it is the folder of the
// chosen files. Returns true for OK, false for Cancel; throws OpenFileError when the dialog
// fails.
bool runOpenFileDialog(HWND owner, OpenFileRun& run);

} // namespace mc::win32
