// Draws any bytes that load as a track: the first two bytes choose the picture (its size,
// 1..1024, whether overlays and legend are drawn, or the file manager's thumbnail), the rest
// is the track file. The track is mirrored and reversed, drawn and written as PNG into memory.

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mc;
    if (size < 2)
        return 0;
    const unsigned choice = data[0] | (unsigned{data[1]} << 8);
    PictureOptions options;
    options.size = 1 + static_cast<int>(choice % 1024);
    options.overlays = (choice & 0x400) != 0;
    options.legend = (choice & 0x800) != 0;
    TGRTrack track;
    try {
        track = parseTrack({data + 2, size - 2});
    } catch (const TrackError&) {
        return 0;
    }
    MirrorTrack(track);
    ReverseTrack(track);
    const Image image =
        (choice & 0x1000) != 0 ? renderThumbnail(track, options.size) : renderTrack(track, options);
    const std::vector<std::uint8_t> png = encodePng(image);
    if (png.size() < 8 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G')
        std::abort();
    return 0;
}
