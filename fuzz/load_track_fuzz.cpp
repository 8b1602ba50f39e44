// Loads any bytes as a track; whatever loads must write, load again to the same record, and
// write to the same bytes; mirroring and reversing must not fail on it either.

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mc;
    TGRTrack track;
    try {
        track = parseTrack({data, size});
    } catch (const TrackError&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = serializeTrack(track);
    TGRTrack again = parseTrack(written);
    // Writing makes the header afresh; everything else must come back as it was.
    TGRTrack expected = track;
    expected.Version = 0x105;
    expected.TrailerOffset = static_cast<std::uint32_t>(written.size() - layout::kTrailerSize);
    if (!(again == expected))
        std::abort();
    if (serializeTrack(again) != written)
        std::abort();

    MirrorTrack(again);
    ReverseTrack(again);
    const std::vector<std::uint8_t> transformed = serializeTrack(again);
    if (transformed.size() < layout::kWrittenFixedBytes + layout::kTrailerSize)
        std::abort();
    return 0;
}
