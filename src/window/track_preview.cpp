#include "window/track_preview.h"

#include "platform/fs_path.h"
#include "window/error_text.h"
#include "window/paths.h"

#include "convert/converter.h"
#include "picture/track_picture.h"
#include "track/track_file.h"

#include <array>
#include <cstdio>
#include <exception>

namespace mc {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves unassigned keep their own code point,
// as Windows maps them.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string versionText(std::uint16_t version) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(version));
    return text;
}

std::string afterTitle(bool mirroring, bool reversing) {
    if (mirroring && reversing)
        return "After: mirrored and reversed";
    if (mirroring)
        return "After: mirrored";
    if (reversing)
        return "After: reversed";
    return "After: no option ticked";
}

} // namespace

std::string windowsTextToUtf8(std::span<const std::uint8_t> field) {
    std::string out;
    for (const std::uint8_t byte : textOf(field))
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
    return out;
}

PreviewPage emptyPreviewPage() {
    PreviewPage page;
    page.position = "0 / 0";
    page.error = "No track chosen: name one in the box or choose some with \"...\"";
    return page;
}

PreviewPage makePreviewPage(const std::string& fileName, std::size_t index, std::size_t count,
                            bool mirroring, bool reversing) {
    PreviewPage page;
    page.fileName = fileName;
    page.index = index;
    page.count = count;
    page.afterTitle = afterTitle(mirroring, reversing);
    page.position = std::to_string(index + 1) + " / " + std::to_string(count);
    try {
        TGRTrack track;
        LoadTrack(track, platform::pathFromUtf8(fileName));
        page.author = windowsTextToUtf8(track.ShortText);
        page.comment = windowsTextToUtf8(track.Comment);
        page.version = versionText(track.Version);
        page.before = renderTrack(track);
        transformTrack(track, mirroring, reversing);
        page.after = renderTrack(track);
    } catch (const std::exception& e) {
        page.error = errorBoxText(e.what());
        page.author.clear();
        page.comment.clear();
        page.version.clear();
        page.before = {};
        page.after = {};
    }
    return page;
}

} // namespace mc
