#include "track_info.h"

#include "track/track_file.h"

#include <cstdio>

namespace mc {

std::string escapedText(std::span<const std::uint8_t> field)
{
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
            if (b >= 0x20 && b < 0x7F) {
                out += static_cast<char>(b);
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

std::string hex(unsigned long value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

} // namespace

void printTrackInfo(std::ostream& out, const TGRTrack& t)
{
    out << "  format version:  " << hex(t.Version, 4)
        << (t.Version == layout::kVersionNoHeader ? " (no header)" : "") << '\n'
        << "  trailer offset:  " << t.TrailerOffset << '\n'
        << "  header values:   Attr1 " << unsigned{t.Attr1} << ", Attr2 " << unsigned{t.Attr2} << ", Attr3 "
        << t.Attr3 << ", Attr4 " << t.Attr4 << ", Attr5 " << unsigned{t.Attr5} << ", Attr6 "
        << unsigned{t.Attr6} << '\n'
        << "  cell map items:  " << t.LMapCount << '\n'
        << "  height map:      " << t.HMapSize << " bytes\n"
        << "  placements:      " << t.PlacementCount << '\n'
        << "  markers:         " << unsigned{t.MarkerCount} << '\n'
        << "  gates:           " << unsigned{t.GateCount} << '\n'
        << "  path A points:   " << t.PathACount << '\n'
        << "  path B points:   " << t.PathBCount << '\n'
        << "  short text:      \"" << escapedText(t.ShortText) << "\"\n"
        << "  comment:         \"" << escapedText(t.Comment) << "\"\n"
        << "  final value:     " << t.FinalValue << " (" << hex(t.FinalValue, 8) << ")\n";
}

} // namespace mc
