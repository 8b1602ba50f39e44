/*
 * Reads a stream into memory up to a fixed limit, then parses those bytes as a track and draws
 * them as BGRA pixels. The two steps share no state, so a caller keeps the bytes and may draw from
 * them repeatedly. No exception leaves the drawing step: its outcome is in the result's `failure`.
 */
#include "thumbnail_pixels.h"

#include "picture/track_picture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <algorithm>
#include <new>

namespace mc::win32 {

std::optional<std::vector<std::uint8_t>> readStreamBytes(const ReadSome& readSome) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64 * 1024;
    while (bytes.size() < kThumbnailReadLimit) {
        const std::size_t start = bytes.size();
        const std::size_t want = std::min(kChunk, kThumbnailReadLimit - start);
        // The buffer grows before the read and shrinks to what arrived. A short read does not end
        // the loop, only a read of 0 does: 100,000 bytes may come as 65,536, then 34,464, then 0.
        bytes.resize(start + want);
        const std::optional<std::size_t> got = readSome(std::span(bytes).subspan(start, want));
        if (!got)
            return std::nullopt;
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

Thumbnail thumbnailFromBytes(std::span<const std::uint8_t> bytes, int maxSide) noexcept {
    if (maxSide <= 0)
        return failed(ThumbnailFailure::BadSize);
    if (bytes.empty())
        return failed(ThumbnailFailure::EmptyStream);
    try {
        const TGRTrack track = parseTrack(bytes);
        const Image image = renderThumbnail(track, std::min(maxSide, kLargestThumbnail));
        Thumbnail t;
        t.side = image.width;
        t.bgra.resize(image.pixels.size());
        // Swaps red and blue, since a 32-bit DIB stores blue first, and makes every pixel opaque.
        for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
            t.bgra[i] = image.pixels[i + 2];
            t.bgra[i + 1] = image.pixels[i + 1];
            t.bgra[i + 2] = image.pixels[i];
            t.bgra[i + 3] = 255;
        }
        return t;
    } catch (const TrackError& e) {
        return failed(e.reason() == TrackErrorReason::NotEnoughMemory
                          ? ThumbnailFailure::OutOfMemory
                          : ThumbnailFailure::DamagedTrack);
    } catch (const std::bad_alloc&) {
        return failed(ThumbnailFailure::OutOfMemory);
    } catch (...) {
        return failed(ThumbnailFailure::DamagedTrack);
    }
}

} // namespace mc::win32
