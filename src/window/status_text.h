#pragma once
// The status line under the controls: what the last Execute or drop did, in one line.

#include <cstddef>
#include <string>
#include <vector>

#include "window/dropped_tracks.h"

namespace mc {

// What one Execute did, file by file.
struct ExecuteReport {
    std::size_t chosen = 0;             // the tracks Execute set out to convert
    std::vector<std::string> written{}; // the outputs written, as bare file names, in order
    std::size_t kept = 0;               // outputs that existed and were left as they were
    std::size_t current = 0;            // already version 0x105, no option ticked: nothing due
    std::string failed{};               // the bare name of the file whose error stopped Execute
    bool cancelled = false;             // the overwrite question was cancelled
    std::size_t left = 0;               // tracks not reached after a cancel or an error
    // Why no track was chosen: none ever was, or the last batch emptied the list.
    enum class EmptyList { NeverChosen, Converted, Cancelled };
    EmptyList emptyList = EmptyList::NeverChosen;
};

// The status line names at most this many outputs, then "and N more".
inline constexpr std::size_t kNamedOutputs = 20;

// "2 written, 1 kept, 1 failed (Hill.trk) — Oval MR.trk, Hill MR.trk", with ". Cancelled: 2
// tracks left" (or ". Cancelled" at the last one) after a cancel, ". Stopped: 2 tracks left"
// after an error before the last; "Nothing to do: ..." when no track was chosen or none needed
// converting. Of the outputs written it names the first kNamedOutputs.
std::string executeStatusText(const ExecuteReport& report);

// The status line after a drop: how many tracks were taken, or why none.
std::string dropStatusText(const DroppedTracks& drop);
// The status line after a start with names on the command line: the same, in its words.
std::string namesStatusText(const DroppedTracks& named);

} // namespace mc
