/*
 * Turns dropped names into a list of tracks without duplicates, expanding each folder one level
 * deep. Every item is first made absolute, since duplicates are found by comparing full names.
 * Files named themselves and files found in folders are gathered separately, and the overlap is
 * settled at the end, so the order of the drop does not matter for it.
 */
#include "window/dropped_tracks.h"

#include "platform/fs_path.h"
#include "window/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

namespace mc {

namespace fs = std::filesystem;

bool hasTrackExtension(const std::string& name) {
    constexpr std::string_view kExtension = ".trk";
    // A bare ".trk" has no name before the extension and is refused.
    if (name.size() <= kExtension.size())
        return false;
    const std::string_view end = std::string_view(name).substr(name.size() - kExtension.size());
    return std::equal(end.begin(), end.end(), kExtension.begin(), [](char a, char b) {
        // The cast is needed because tolower is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

namespace {

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The .trk files directly in `folder`, sorted by name; an unreadable folder gives none.
std::vector<std::string> tracksIn(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // The error-code forms do not throw: if listing fails midway, the loop ends and the tracks
    // found so far are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::utf8FromPath(it->path());
        if (hasTrackExtension(name) && isFile(it->path()))
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

DroppedTracks collectDroppedTracks(const std::vector<std::string>& dropped) {
    DroppedTracks result;
    std::set<std::string> seen;
    std::set<std::string> folders;
    std::set<std::string> named;
    // The name goes into its set even when already seen, so a track met both ways is recorded both
    // ways, yet listed once.
    const auto take = [&](const std::string& name, bool inFolder) {
        if (seen.insert(name).second) {
            result.files.push_back(name);
            folders.insert(paths::pathPart(name));
        }
        (inFolder ? result.foundInFolder : named).insert(name);
    };
    for (const std::string& item : dropped) {
        const std::string name = paths::absolute(item);
        const fs::path path = platform::pathFromUtf8(name);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            for (const std::string& track : tracksIn(path))
                take(track, true);
        } else if (hasTrackExtension(name) && isFile(path)) {
            take(name, false);
        } else {
            // A folder without tracks does not come here, so it is not counted as ignored.
            ++result.ignored;
        }
    }
    // Counts distinct parent folders: A/x.trk, A/y.trk and B/z.trk give 2.
    result.folders = folders.size();
    // A track named itself counts as named, also when its folder was dropped with it.
    for (const std::string& name : named)
        result.foundInFolder.erase(name);
    return result;
}

} // namespace mc
