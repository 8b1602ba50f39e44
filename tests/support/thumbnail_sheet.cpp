// Writes thumbnails side by side on one sheet, each with its name under it, for docs/ and for
// looking at the pictures as a file manager shows them.
//   thumbnail_sheet dense SIZE OUTPUT.png    the three dense tracks (RandomLines, WorstCase,
//                                            Zigzag) at SIZE pixels
//   thumbnail_sheet typical OUTPUT.png       the typical circuit at 128, 256 and 512 pixels
// docs/dense-thumbnails-128.png: build/dev/tests/thumbnail_sheet dense 128
// docs/dense-thumbnails-128.png
#include "sample_tracks.h"

#include "picture/label_text.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace mc;

constexpr Rgba kSheet{236, 236, 232, 255};
constexpr Rgba kCaption{40, 40, 44, 255};

// The width starts with one gap and adds one behind each panel: pictures 128, 256 and 512 pixels
// wide give 12 + 140 + 268 + 524 = 944. The height is the top gap, the tallest picture and a
// caption strip, so 12 + 512 + 22 = 546 if the tallest has 512 rows. Shorter pictures hang from
// the top edge, and the captions line up under the tallest one.
Image sheetOf(const std::vector<std::pair<Image, std::string>>& panels) {
    constexpr int gap = 12, caption = 22;
    int width = gap, height = 0;
    for (const auto& [picture, name] : panels) {
        width += picture.width + gap;
        height = std::max(height, picture.height);
    }
    Image sheet(width, gap + height + caption, kSheet);
    int x0 = gap;
    for (const auto& [picture, name] : panels) {
        // Copies row by row because a sheet row is longer than a picture row; both hold 4 bytes
        // per pixel. The copy replaces the sheet's pixels, alpha included, and blends nothing.
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(&sheet.pixels[(static_cast<std::size_t>(y + gap) *
                                           static_cast<std::size_t>(sheet.width) +
                                       static_cast<std::size_t>(x0)) *
                                      4],
                        &picture.pixels[static_cast<std::size_t>(y) *
                                        static_cast<std::size_t>(picture.width) * 4],
                        static_cast<std::size_t>(picture.width) * 4);
        const LabelText title = makeLabelText(name, 13, 0);
        // Centres the title under its picture; one wider than the picture gets a negative offset
        // and sticks out equally on both sides. Subtracting the title's own baseline puts it 16
        // pixels below the tallest picture, 6 above the sheet's lower edge.
        paintLabelText(sheet, title, x0 + (picture.width - title.width) / 2,
                       gap + height + 16 - title.baseline, kCaption, kSheet);
        x0 += picture.width + gap;
    }
    return sheet;
}

int usage() {
    std::cerr << "usage: thumbnail_sheet dense SIZE OUTPUT.png\n"
                 "       thumbnail_sheet typical OUTPUT.png\n";
    return 2;
}

} // namespace

// The mode word and the argument count must match together: "typical" with a size in between has
// four arguments and ends in the usage text with exit code 2. A sheet that cannot be written gives
// 1.
int main(int argc, char** argv) {
    std::vector<std::pair<Image, std::string>> panels;
    std::string output;
    if (argc == 4 && std::string_view(argv[1]) == "dense") {
        int size = 0;
        const std::string_view text = argv[2];
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), size);
        // The end pointer must reach the end of the text, or "128px" would pass as 128; a number
        // too large for int is reported in ec.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || size < 1 ||
            size > kMaxPictureSize)
            return usage();
        const std::pair<TGRTrack, const char*> tracks[] = {
            {bench::randomLinesTrack(), "RandomLines"},
            {bench::worstCaseTrack(), "WorstCase"},
            {bench::zigzagTrack(), "Zigzag"}};
        for (const auto& [track, name] : tracks)
            panels.emplace_back(renderThumbnail(track, size), name);
        output = argv[3];
    } else if (argc == 3 && std::string_view(argv[1]) == "typical") {
        const TGRTrack track = bench::circuitTrack(1);
        for (const int size : {128, 256, 512})
            panels.emplace_back(renderThumbnail(track, size), std::to_string(size) + " px");
        output = argv[2];
    } else {
        return usage();
    }
    try {
        writePng(sheetOf(panels), output);
    } catch (const std::exception& e) {
        std::cerr << "thumbnail_sheet: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
