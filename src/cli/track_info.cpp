#include "track_info.h"

#include "track/lmap.h"
#include "track/track_file.h"
#include "text/windows_text.h"

#include <cstdio>

namespace mc {

std::string escapedText(std::span<const std::uint8_t> field) {
    std::string out;
    for (const std::uint8_t b : textOf(field)) {
        switch (b) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            // Letters beyond ASCII as the game wrote them, in Windows-1252; control characters
            // (the bytes the code page leaves unassigned among them) as their byte.
            if (const char32_t c = text::windows1252Character(b);
                (c >= 0x20 && c < 0x7F) || c >= 0xA0) {
                text::appendUtf8(out, c);
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            }
        }
    }
    return out;
}

namespace {

std::string hex(unsigned long value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

} // namespace

void printTrackInfo(std::ostream& out, const TGRTrack& t) {
    // Each field by its record name and what it is for.
    out << "  Version format " << hex(t.Version, 4)
        << (t.Version == layout::kVersionNoHeader ? " (no header)" : "") << '\n'
        << "  TrailerOffset " << t.TrailerOffset << '\n'
        << "  Attr1 world size " << unsigned{t.Attr1} << '\n'
        << "  Attr2 water level " << unsigned{t.Attr2} << '\n'
        << "  Attr3 view angle " << t.Attr3 << '\n'
        << "  Attr4 rotation " << t.Attr4 << '\n'
        << "  Attr5 zoom " << unsigned{t.Attr5} << '\n'
        << "  Attr6 start/finish line setting " << unsigned{t.Attr6} << '\n'
        << "  LMap cell map " << t.LMapCount << " items\n";
    // Only a map that does not cover its 262144 cells exactly gets a line of its own: only
    // mirroring codes the map anew, and so mends it.
    const std::uint64_t coverage = cellMapCoverage(t.LMap, t.LMapCount);
    if (coverage != layout::kGridCells)
        out << "  LMap coverage " << coverage << " of " << layout::kGridCells
            << " cells (mirroring "
            << (coverage < layout::kGridCells ? "pads it with 0" : "cuts it")
            << "; otherwise written as stored)\n";
    out << "  HMap height map " << t.HMapSize << " bytes\n"
        << "  Placements objects " << t.PlacementCount << " (the first six: starting grid)\n"
        << "  Markers pit crews " << unsigned{t.MarkerCount} << '\n'
        << "  Gates checkpoints " << unsigned{t.GateCount} << " (the last: start/finish line)\n"
        << "  PathA racing line " << t.PathACount << " points\n"
        << "  PathB pit lane line " << t.PathBCount << " points\n"
        << "  ShortText author \"" << escapedText(t.ShortText) << "\"\n"
        << "  Comment author's comment \"" << escapedText(t.Comment) << "\"\n"
        << "  FinalValue track length " << t.FinalValue << " (" << hex(t.FinalValue, 8) << ")\n";
}

} // namespace mc
