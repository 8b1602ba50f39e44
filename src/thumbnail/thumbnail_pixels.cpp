/*
 * Collects a track stream in memory up to a fixed limit, and turns track bytes into an opaque
 * square BGRA picture. Parsing, drawing and the channel swap run in sequence inside one guarded
 * block, so a caller gets either pixels or a failure value.
 */
#include "thumbnail_pixels.h"

#include "picture/track_picture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <algorithm>
#include <new>

namespace mc {

std::optional<std::vector<std::uint8_t>> readStreamBytes(const ReadSome& readSome) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64 * 1024;
    while (bytes.size() < kThumbnailReadLimit) {
        const std::size_t start = bytes.size();
        // The last request shrinks to what the limit leaves; with full chunks, 2 MiB takes 32
        // reads.
        const std::size_t want = std::min(kChunk, kThumbnailReadLimit - start);
        bytes.resize(start + want);
        const std::optional<std::size_t> got = readSome(std::span(bytes).subspan(start, want));
        if (!got)
            return std::nullopt;
        // Trims the unfilled tail, so the next read continues right behind the bytes that arrived
        // and the zero read at the end leaves no padding.
        bytes.resize(start + std::min(*got, want));
        if (*got == 0)
            break;
    }
    return bytes;
}

namespace {

Thumbnail failed(ThumbnailFailure failure) {
    Thumbnail t;
    t.failure = failure;
    return t;
}

} // namespace

Image thumbnailPicture(const TGRTrack& track, int side) {
    return renderThumbnail(track, std::min(side, kLargestThumbnail));
}

Thumbnail thumbnailFromBytes(std::span<const std::uint8_t> bytes, int maxSide) noexcept {
    // Checked here because thumbnailPicture only caps the side from above: 3000 becomes 2560, but
    // -1 would pass through.
    if (maxSide <= 0)
        return failed(ThumbnailFailure::BadSize);
    if (bytes.empty())
        return failed(ThumbnailFailure::EmptyStream);
    try {
        const TGRTrack track = parseTrack(bytes);
        const Image image = thumbnailPicture(track, maxSide);
        Thumbnail t;
        t.side = image.width;
        t.bgra = bgraFromRgba(image.pixels);
        for (std::size_t i = 3; i < t.bgra.size(); i += 4)
            t.bgra[i] = 255; // opaque: handed over as an RGB bitmap
        return t;
    } catch (const TrackError& e) {
        // Lack of memory can arrive as a TrackError or as bad_alloc; both must give the same
        // failure.
        return failed(e.reason() == TrackErrorReason::NotEnoughMemory
                          ? ThumbnailFailure::OutOfMemory
                          : ThumbnailFailure::DamagedTrack);
    } catch (const std::bad_alloc&) {
        return failed(ThumbnailFailure::OutOfMemory);
    } catch (...) {
        return failed(ThumbnailFailure::DamagedTrack);
    }
}

} // namespace mc
