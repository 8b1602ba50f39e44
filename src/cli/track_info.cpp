#include "track_info.h"

#include "track/lmap.h"
#include "track/track_file.h"
#include "text/message.h"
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
    using text::tr;
    // Numbers as the file holds them, without separators: a dump, not a sentence.
    const auto n = [](auto value) { return std::to_string(value); };
    // Each field by its record name and what it is for.
    const auto line = [&](const std::string& text) { out << "  " << text << '\n'; };
    line(t.Version == layout::kVersionNoHeader
             ? tr("Version format {version} (no header)", {{"version", hex(t.Version, 4)}})
             : tr("Version format {version}", {{"version", hex(t.Version, 4)}}));
    line(tr("TrailerOffset {value}", {{"value", n(t.TrailerOffset)}}));
    line(tr("Attr1 world size {value}", {{"value", n(unsigned{t.Attr1})}}));
    line(tr("Attr2 water level {value}", {{"value", n(unsigned{t.Attr2})}}));
    line(tr("Attr3 view angle {value}", {{"value", n(t.Attr3)}}));
    line(tr("Attr4 rotation {value}", {{"value", n(t.Attr4)}}));
    line(tr("Attr5 zoom {value}", {{"value", n(unsigned{t.Attr5})}}));
    line(tr("Attr6 start/finish line setting {value}", {{"value", n(unsigned{t.Attr6})}}));
    line(tr("LMap cell map {count} items", {{"count", n(t.LMapCount)}}));
    // Only a map that does not cover its 262144 cells exactly gets a line of its own: only
    // mirroring codes the map anew, and so mends it.
    const std::uint64_t coverage = cellMapCoverage(t.LMap, t.LMapCount);
    if (coverage != layout::kGridCells) {
        const std::initializer_list<text::Arg> cells = {{"covered", n(coverage)},
                                                        {"cells", n(layout::kGridCells)}};
        line(coverage < layout::kGridCells
                 ? tr("LMap coverage {covered} of {cells} cells (mirroring pads it with 0; "
                      "otherwise written as stored)",
                      cells)
                 : tr("LMap coverage {covered} of {cells} cells (mirroring cuts it; otherwise "
                      "written as stored)",
                      cells));
    }
    line(tr("HMap height map {count} bytes", {{"count", n(t.HMapSize)}}));
    line(tr("Placements objects {count} (the first six: starting grid)",
            {{"count", n(t.PlacementCount)}}));
    line(tr("Markers pit crews {count}", {{"count", n(unsigned{t.MarkerCount})}}));
    line(tr("Gates checkpoints {count} (the last: start/finish line)",
            {{"count", n(unsigned{t.GateCount})}}));
    line(tr("PathA racing line {count} points", {{"count", n(t.PathACount)}}));
    line(tr("PathB pit lane line {count} points", {{"count", n(t.PathBCount)}}));
    line(tr("ShortText author \"{text}\"", {{"text", escapedText(t.ShortText)}}));
    line(tr("Comment author's comment \"{text}\"", {{"text", escapedText(t.Comment)}}));
    line(tr("FinalValue track length {value} ({hex})",
            {{"value", n(t.FinalValue)}, {"hex", hex(t.FinalValue, 8)}}));
}

} // namespace mc
