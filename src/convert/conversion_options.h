#pragma once
// The options of a conversion, as the window's check boxes and the command line's flags give
// them, and the rules about what a conversion writes with them. Whoever converts, names an
// output or previews one asks here.

#include <cstdint>
#include <string>

namespace mc {

// Mirroring always comes before reversing when both are chosen.
struct ConversionOptions {
    bool mirror = false;
    bool reverse = false;

    // Whether any transformation is chosen.
    constexpr bool any() const noexcept { return mirror || reverse; }

    friend constexpr bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

// Whether a track stored in `version` is upgraded by being written: every write stores the
// current version, and versions above it count as current.
bool needsUpgrade(std::uint16_t version) noexcept;

// Whether converting a track of `version` with `options` writes nothing: no option chosen
// and the track already current.
bool nothingToWrite(const ConversionOptions& options, std::uint16_t version) noexcept;

// The letters the output's name carries for what was done: "M" for mirroring, "R" for
// reversing, "U" for an upgrade, in that order ("MRU"); empty when nothing is written.
std::string outputLetters(const ConversionOptions& options, std::uint16_t version);

} // namespace mc
