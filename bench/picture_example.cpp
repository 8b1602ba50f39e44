// Writes the example picture of the README: a generated circuit as it is, mirrored, and
// reversed, side by side. Usage: picture_example OUTPUT.png
#include "sample_tracks.h"

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "picture/label_text.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"

#include <cstring>
#include <exception>
#include <iostream>

// Returns 2 for wrong usage, 1 when writing the picture throws, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: picture_example OUTPUT.png\n";
        return 2;
    }
    using namespace mc;
    const TGRTrack source = bench::circuitTrack(3);
    TGRTrack mirrored = source;
    MirrorTrack(mirrored);
    // Starts from the source again, not from the mirrored track, so each panel shows a single
    // conversion.
    TGRTrack reversed = source;
    ReverseTrack(reversed);

    constexpr int gap = 12, caption = 28;
    // Three panels need four gaps, one on each side and two between, which adds 48 pixels to the
    // width. The height adds 28 for the caption and 12 below.
    Image sheet(3 * kPictureSize + 4 * gap, kPictureSize + caption + gap, {236, 236, 232, 255});
    const std::pair<const TGRTrack*, const char*> panels[] = {
        {&source, "As built"}, {&mirrored, "Mirrored"}, {&reversed, "Reversed"}};
    for (int i = 0; i < 3; ++i) {
        const Image picture = renderTrack(*panels[i].first);
        // Panel 0 starts at x = 12 and panel 1 at 24 + kPictureSize.
        const int x0 = gap + i * (kPictureSize + gap);
        // Copied row by row because a sheet row is longer than a panel row. Pixels take 4 bytes,
        // and the panel must fit within kPictureSize or it would run into its neighbour.
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(&sheet.pixels[(static_cast<std::size_t>(y + caption) *
                                           static_cast<std::size_t>(sheet.width) +
                                       static_cast<std::size_t>(x0)) *
                                      4],
                        &picture.pixels[static_cast<std::size_t>(y) *
                                        static_cast<std::size_t>(picture.width) * 4],
                        static_cast<std::size_t>(picture.width) * 4);
        const LabelText title = makeLabelText(panels[i].second, 17, 0);
        // Half the spare width on the left centres the title, and subtracting its baseline puts
        // that at row 20 for every caption. The last colour equals the sheet's fill.
        paintLabelText(sheet, title, x0 + (kPictureSize - title.width) / 2, 20 - title.baseline,
                       {40, 40, 44, 255}, {236, 236, 232, 255});
    }
    try {
        writePng(sheet, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "picture_example: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
