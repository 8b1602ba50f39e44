#pragma once
// What a conversion makes of a cell map whose runs do not cover exactly the map's 262144
// cells, in words for the user. Mirroring decodes the map and codes all its cells again, so
// it mends such a map: cells not covered become 0, cells past the map are dropped. Without
// mirroring the map is written as the file stores it.

#include "conversion_options.h"

#include <cstdint>
#include <string>

namespace mc {

// A count as the language writes it: 262144 gives "262,144" (in German "262.144").
std::string groupedNumber(std::uint64_t value);

// Empty for a map that covers exactly 262144 cells. Otherwise, for a track of `version`
// converted with `options`: "the cell map covers 4,196 of 262,144 cells; " and what the
// conversion makes of it: "converted padded with 0" or "converted cut to 262,144" when
// mirroring, "written as stored" when the track is written without mirroring, nothing more
// when nothing would be written.
std::string cellMapNote(std::uint64_t coverage, const ConversionOptions& options,
                        std::uint16_t version);

} // namespace mc
