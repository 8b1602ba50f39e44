/*
 * Runs the system's open-file dialog on the caller's OpenFileRun, which supplies the starting
 * state and takes back the result. The names come back in one shared buffer that chosenFiles
 * splits. Cancel returns false, while a failure of the dialog throws.
 */
#include "open_file_dialog.h"

#include "dialog_buffers.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

namespace mc::win32 {

namespace {

// Room for some hundreds of full names at once.
constexpr std::size_t kNameBufferSize = 65536;

} // namespace

bool runOpenFileDialog(HWND owner, OpenFileRun& run) {
    // Cleared before anything can fail, so neither Cancel nor an exception leaves an earlier
    // choice behind.
    run.files.clear();
    const std::wstring filter = filterList(run.filter);
    std::wstring names(kNameBufferSize, L'\0');
    // Copies at most 65534 characters, so at least two of the buffer's zeros remain to end the
    // name.
    std::copy_n(run.fileName.begin(), std::min(run.fileName.size(), kNameBufferSize - 2),
                names.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(run.filterIndex, 1));
    dialog.lpstrFile = names.data();
    dialog.nMaxFile = static_cast<DWORD>(names.size());
    dialog.lpstrInitialDir = run.initialFolder.empty() ? nullptr : run.initialFolder.c_str();
    // OFN_NOCHANGEDIR is left out on purpose: the working directory follows the choice.
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY |
                   OFN_ENABLESIZING;

    if (!GetOpenFileNameW(&dialog)) {
        const DWORD failure = CommDlgExtendedError();
        if (failure == 0)
            return false; // cancelled
        if (failure == FNERR_BUFFERTOOSMALL)
            throw OpenFileError("Too many files chosen at once for the file dialog: choose fewer");
        throw OpenFileError("The file dialog failed (error " + std::to_string(failure) + ")");
    }
    run.files = chosenFiles(names);
    // An empty list counts as Cancel: the filter and the name keep their former values.
    if (run.files.empty())
        return false;
    run.filterIndex = static_cast<int>(dialog.nFilterIndex);
    run.fileName = run.files.front();
    return true;
}

} // namespace mc::win32
