#include "cell_map_note.h"

#include "track/layout.h"

namespace mc {

std::string groupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string cellMapNote(std::uint64_t coverage, const ConversionOptions& options,
                        std::uint16_t version) {
    constexpr std::uint64_t whole = layout::kGridCells;
    if (coverage == whole)
        return {};
    std::string note =
        "the cell map covers " + groupedNumber(coverage) + " of " + groupedNumber(whole) + " cells";
    if (recodesCellMap(options))
        note += coverage < whole ? "; converted padded with 0"
                                 : "; converted cut to " + groupedNumber(whole);
    else if (!nothingToWrite(options, version))
        note += "; written as stored";
    return note;
}

} // namespace mc
