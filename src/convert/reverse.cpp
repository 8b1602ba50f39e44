#include "reverse.h"

#include <algorithm>

namespace mc {

namespace {

constexpr std::size_t kStartPlacements = 6; // the group of placements that reversing turns

template <typename T> void reverseFirst(std::vector<T>& list, std::size_t n) {
    n = std::min(n, list.size());
    std::reverse(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace

std::uint16_t turnAngle(std::uint16_t a) {
    return static_cast<std::uint16_t>((std::uint32_t{a} + layout::kHalfTurn) % layout::kFullTurn);
}

void ReverseTrack(TGRTrack& track) {
    reverseFirst(track.PathA, track.PathACount);
    reverseFirst(track.PathB, track.PathBCount);
    for (std::size_t i = 0; i < track.MarkerCount; ++i)
        track.Markers[i].Angle = turnAngle(track.Markers[i].Angle);

    const std::size_t group = std::min(kStartPlacements, track.Placements.size());
    for (std::size_t i = 0; i < group; ++i)
        track.Placements[i].Angle = turnAngle(track.Placements[i].Angle);
    reverseFirst(track.Placements, group);

    // The last gate stays last; the ones before it run the other way.
    if (track.GateCount > 1)
        reverseFirst(track.Gates, std::size_t{track.GateCount} - 1);
}

} // namespace mc
