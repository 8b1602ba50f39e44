#pragma once
// Which tracks a drop onto the main window chooses: each dropped .trk file (the extension in
// any case), and the .trk files lying directly in each dropped folder, sorted by name.
// Anything else dropped is counted and left out.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace mc {

struct DroppedTracks {
    std::vector<std::string> files; // full names (UTF-8), each once, in the drop's order
    std::size_t ignored = 0;        // dropped items that are neither a .trk file nor a folder
    std::size_t folders = 0;        // how many folders the chosen tracks lie in
    // Those of `files` taken as the .trk files of a dropped folder, not named themselves.
    std::set<std::string> foundInFolder{};
};

DroppedTracks collectDroppedTracks(const std::vector<std::string>& dropped);

// True for a name ending in ".trk", in any case.
bool hasTrackExtension(const std::string& name);

} // namespace mc
