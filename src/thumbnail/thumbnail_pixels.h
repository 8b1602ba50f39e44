#pragma once
// The one thumbnail of a track, for every program that shows one: its limits, its picture,
// and its pixels as a 32-bit bitmap holds them. circuiteer --thumbnail (the file managers'
// thumbnailer) and Explorer's handler (win32/thumbnail) call it; the handler only hands the
// pixels over to the system.

#include "picture/image.h"
#include "track/track.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace mc {

// A stream is read this far and no further. The largest track the reader takes (every list
// full, 262144 cell map items) has 1,381,400 bytes before its trailer, and the reader never
// looks behind them; the limit keeps a stream of gigabytes from being read whole.
inline constexpr std::size_t kThumbnailReadLimit = 2 * 1024 * 1024;

// The sides a thumbnail is drawn at, in pixels: below 16 a track is a few smudges. Explorer's
// largest thumbnails are 2560 pixels a side; a larger request gets this size.
inline constexpr int kSmallestThumbnail = 16;
inline constexpr int kLargestThumbnail = 2560;
// The largest the freedesktop file managers ask for: 128 ("normal"), 256 ("large"), 512 and
// 1024 ("x-large", "xx-large"). circuiteer --thumbnail takes sizes up to this one.
inline constexpr int kLargestFileManagerThumbnail = 1024;

// Reads a stream through `readSome`, which fills the start of the span it is given and
// returns how many bytes it put there, 0 at the end of the stream, or nothing when reading
// fails. Asks for nothing beyond kThumbnailReadLimit. Nothing when a read failed.
using ReadSome = std::function<std::optional<std::size_t>(std::span<std::uint8_t>)>;
std::optional<std::vector<std::uint8_t>> readStreamBytes(const ReadSome& readSome);

enum class ThumbnailFailure {
    None,
    EmptyStream,  // no bytes at all
    DamagedTrack, // the bytes are no track the reader takes
    BadSize,      // a side of 0 pixels or less was asked for
    OutOfMemory,  // the picture does not fit in memory
};

struct Thumbnail {
    ThumbnailFailure failure = ThumbnailFailure::None;
    int side = 0; // width and height in pixels
    // Rows from the top, 4 bytes a pixel as a 32-bit bitmap holds them: blue, green, red, and
    // 255. The surfaces cover the whole picture, so it is opaque: the handler hands it over
    // as an RGB bitmap.
    std::vector<std::uint8_t> bgra;
};

// The thumbnail's picture of `track`: square, `side` pixels a side but at most
// kLargestThumbnail, without the legend, with the numbers from 128 pixels up (renderThumbnail).
Image thumbnailPicture(const TGRTrack& track, int side);

// The thumbnail of the track in `bytes` (as read from its file, of which only the start up to
// its last field is used), square, `maxSide` pixels a side but at most kLargestThumbnail.
// Never throws: every failure is a ThumbnailFailure, with no pixels.
Thumbnail thumbnailFromBytes(std::span<const std::uint8_t> bytes, int maxSide) noexcept;

} // namespace mc
