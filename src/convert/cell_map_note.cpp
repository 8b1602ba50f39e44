/*
 * Builds the user's note on a cell map that covers too few or too many cells, with an ending that
 * follows the options and the version.
 */
#include "cell_map_note.h"

#include "text/message.h"
#include "track/layout.h"

namespace mc {

std::string groupedNumber(std::uint64_t value) {
    return text::number(value);
}

std::string cellMapNote(std::uint64_t coverage, const ConversionOptions& options,
                        std::uint16_t version) {
    constexpr std::uint64_t whole = layout::kGridCells;
    if (coverage == whole)
        return {};
    using text::tr;
    const std::initializer_list<text::Arg> counts = {{"covered", coverage}, {"cells", whole}};
    // Must come before the test below: a chosen recoding option also makes nothingToWrite false,
    // so in the other order a recoded map would be reported as written as stored.
    if (recodesCellMap(options))
        return coverage < whole
                   ? tr("the cell map covers {covered} of {cells} cells; converted padded with 0",
                        counts)
                   : tr("the cell map covers {covered} of {cells} cells; converted cut to {cells}",
                        counts);
    if (!nothingToWrite(options, version))
        return tr("the cell map covers {covered} of {cells} cells; written as stored", counts);
    return tr("the cell map covers {covered} of {cells} cells", counts);
}

} // namespace mc
