#pragma once
// What the open-file dialog keeps between its runs. The window relies on each item; a front
// end's dialog reads the first three when it opens and fills the rest when it closes with OK.

#include <string>
#include <string_view>
#include <vector>

namespace mc {

// One entry of the dialog's filter list: the text shown and the pattern of names it shows.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct OpenDialogState {
    // "description|pattern" pairs: entry 1 = track files, entry 2 = the game's executable only.
    static constexpr std::string_view kFilter =
        "GeneRallyTracks Files (*.trk)|*.trk|GeneRally|GeneRally.exe";
    static constexpr int kTrackFilter = 1;
    static constexpr int kGameFilter = 2;

    // The entry the dialog starts with, counted from 1; after OK the entry selected then.
    int FilterIndex = kTrackFilter;
    // The folder the dialog opens in, kept without a final separator; empty: the system's choice.
    std::string InitialDir;
    // The name pre-filled into the dialog's name box; after OK the first chosen name.
    std::string FileName;
    // Full names (UTF-8) chosen in the last run, in the dialog's order. Every run empties it
    // first; only a run closed with OK fills it.
    std::vector<std::string> Files;
};

// kFilter as a list, in order (entry n is element n - 1).
std::vector<FileFilter> fileFilters();

} // namespace mc
