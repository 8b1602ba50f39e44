#pragma once
// The options of a conversion, as the window's check boxes and the command line's flags give
// them, and the rules about what a conversion writes with them. Whoever converts, names an
// output or previews one asks here.

#include "mirror.h"
#include "reverse.h"
#include "text/message.h"
#include "track/track.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mc {

// Which options are chosen: one field for each row of kConversionOptions.
struct ConversionOptions {
    bool mirror = false;
    bool reverse = false;

    // Whether any transformation is chosen.
    constexpr bool any() const noexcept;

    friend constexpr bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

// One option, everything about it in one row: everyone who converts, names, previews, shows a
// check box or reads a flag walks kConversionOptions.
struct ConversionOption {
    bool ConversionOptions::*chosen; // its field in ConversionOptions
    // The letter the output's name carries when it was applied, in the table's order and
    // before the upgrade's "U".
    char letter;
    // The transformation, applied in place in the table's order.
    void (*transform)(TGRTrack& track);
    // Whether the transformation decodes the cell map and codes all its cells again, and so
    // mends a map whose runs do not cover exactly the map's cells.
    bool recodesCellMap;
    std::string_view checkBox; // the name of its check box in the main form
    std::string_view flags;    // its command-line flags, as CLI11 takes them
    std::string_view flagHelp; // what --help says of them (a message: shown through tr())
    std::string_view
        done; // what was done, in the preview's and the status line's words (a message)
};

// The options in the order they are applied and their letters stand: mirroring always comes
// before reversing, so that with both an angle of 0 ends as 0.
inline constexpr std::array kConversionOptions{
    ConversionOption{&ConversionOptions::mirror, 'M', &MirrorTrack, true, "ChkBxReflect",
                     "-m,--mirror", text::mark("mirror the tracks left to right"),
                     text::mark("mirrored")},
    ConversionOption{&ConversionOptions::reverse, 'R', &ReverseTrack, false, "ChkBxReverse",
                     "-r,--reverse", text::mark("turn the tracks to be driven the other way"),
                     text::mark("reversed")},
};

constexpr bool ConversionOptions::any() const noexcept {
    for (const ConversionOption& option : kConversionOptions)
        if (this->*option.chosen)
            return true;
    return false;
}

// Whether a track stored in `version` is upgraded by being written: every write stores the
// current version, and versions above it count as current.
bool needsUpgrade(std::uint16_t version) noexcept;

// Whether converting a track of `version` with `options` writes nothing: no option chosen
// and the track already current.
bool nothingToWrite(const ConversionOptions& options, std::uint16_t version) noexcept;

// The letters the output's name carries for what was done: "M" for mirroring, "R" for
// reversing, "U" for an upgrade, in that order ("MRU"); empty when nothing is written.
std::string outputLetters(const ConversionOptions& options, std::uint16_t version);

// Whether a chosen option recodes the cell map (ConversionOption::recodesCellMap).
bool recodesCellMap(const ConversionOptions& options) noexcept;

// What the chosen options do, in the preview's words: "mirrored", "reversed", "mirrored and
// reversed" (more than two: "a, b and c"); empty when none is chosen.
std::string optionsText(const ConversionOptions& options);

} // namespace mc
