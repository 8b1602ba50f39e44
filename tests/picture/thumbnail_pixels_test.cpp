#include "thumbnail/thumbnail_pixels.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Bgra = std::array<std::uint8_t, 4>;

// Grass (cell value 2) and ice (cell value 8) as a 32-bit bitmap holds them: blue first.
constexpr Bgra kGrass{64, 148, 92, 255};
constexpr Bgra kIce{238, 212, 170, 255};

// A track of two halves and nothing on them: cells 0..255 of every row grass, 256..511 ice,
// coded by hand (an item is the value plus 16 times its run), no height map, no lists.
Bytes halvesTrack() {
    TGRTrack t;
    t.Version = 0x105;
    for (int row = 0; row < 512; ++row) {
        t.LMap.push_back(2 + 16 * 256);
        t.LMap.push_back(8 + 16 * 256);
    }
    t.LMapCount = 1024;
    return test::buildTrackFile(t, {});
}

Bytes sampleBytes() {
    return test::buildTrackFile(test::sampleTrack(), {});
}

Bgra pixel(const Thumbnail& t, int x, int y) {
    const auto i = static_cast<std::size_t>((y * t.side + x) * 4);
    return {t.bgra[i], t.bgra[i + 1], t.bgra[i + 2], t.bgra[i + 3]};
}

struct SizeCase {
    int asked;
    int side; // what comes back
};

// Square, the size asked for, but never larger than Explorer's largest thumbnail (2560).
TEST(ThumbnailPixelsTest, SquareOfTheSizeAskedForUpTo2560) {
    const Bytes bytes = halvesTrack();
    for (const SizeCase c : {SizeCase{1, 1}, SizeCase{128, 128}, SizeCase{256, 256},
                             SizeCase{2560, 2560}, SizeCase{2561, 2560}, SizeCase{100000, 2560}}) {
        SCOPED_TRACE("asked " + std::to_string(c.asked));
        const Thumbnail t = thumbnailFromBytes(bytes, c.asked);
        ASSERT_EQ(t.failure, ThumbnailFailure::None);
        EXPECT_EQ(t.side, c.side);
        ASSERT_EQ(t.bgra.size(), static_cast<std::size_t>(c.side * c.side * 4));
        // Opaque everywhere: the handler hands the bitmap over without its alpha.
        for (std::size_t i = 3; i < t.bgra.size(); i += 4)
            ASSERT_EQ(t.bgra[i], 255) << "byte " << i;
        if (c.side >= 128) {
            // Rows from the top, blue first; the left half grass, the right half ice.
            const int last = c.side - 1;
            EXPECT_EQ(pixel(t, 0, 0), kGrass);
            EXPECT_EQ(pixel(t, c.side / 2 - 2, last), kGrass);
            EXPECT_EQ(pixel(t, c.side / 2 + 1, 0), kIce);
            EXPECT_EQ(pixel(t, last, last), kIce);
        }
    }
}

// The first row is the picture's top: a track that is grass at the top and ice below.
TEST(ThumbnailPixelsTest, RowsRunFromTheTop) {
    TGRTrack t;
    t.Version = 0x105;
    // 128 rows of grass (65536 cells), then 384 rows of ice, a row's half (256 cells) an item.
    for (int half = 0; half < 2 * 512; ++half)
        t.LMap.push_back(static_cast<std::uint16_t>((half < 256 ? 2 : 8) + 16 * 256));
    t.LMapCount = 1024;
    const Thumbnail thumbnail = thumbnailFromBytes(test::buildTrackFile(t, {}), 256);
    ASSERT_EQ(thumbnail.failure, ThumbnailFailure::None);
    EXPECT_EQ(pixel(thumbnail, 10, 0), kGrass);
    EXPECT_EQ(pixel(thumbnail, 10, 63), kGrass);
    EXPECT_EQ(pixel(thumbnail, 10, 65), kIce);
}

TEST(ThumbnailPixelsTest, TypicalTrackGivesAThumbnail) {
    const Thumbnail t = thumbnailFromBytes(sampleBytes(), 256);
    EXPECT_EQ(t.failure, ThumbnailFailure::None);
    EXPECT_EQ(t.side, 256);
    EXPECT_EQ(t.bgra.size(), 262144u);
}

struct FailureCase {
    const char* what;
    Bytes bytes;
    int side;
    ThumbnailFailure failure;
};

TEST(ThumbnailPixelsTest, DamagedOrEmptyStreamsAndBadSizesFailWithoutPixels) {
    const Bytes good = sampleBytes();
    const Bytes cut20(good.begin(), good.begin() + 20);
    const Bytes cutInsideFinalValue(good.begin(), good.end() - 1); // the fixture has no trailer
    // Version 0x105 with a cell map count of 0x80000000 (negative).
    const Bytes negativeCount{0x05, 0x01, 'G', 'R', 0, 0, 0, 0, 0, 0,
                              0,    0,    0,   0,   0, 0, 0, 0, 0, 0x80};
    const FailureCase cases[] = {
        {"empty", {}, 256, ThumbnailFailure::EmptyStream},
        {"header only", {0x05, 0x01, 'G', 'R'}, 256, ThumbnailFailure::DamagedTrack},
        {"three bytes", {0x05, 0x01, 'G'}, 256, ThumbnailFailure::DamagedTrack},
        {"cut inside the cell map", cut20, 256, ThumbnailFailure::DamagedTrack},
        {"cut inside the last field", cutInsideFinalValue, 256, ThumbnailFailure::DamagedTrack},
        {"negative cell map count", negativeCount, 256, ThumbnailFailure::DamagedTrack},
        {"side 0", good, 0, ThumbnailFailure::BadSize},
        {"side -1", good, -1, ThumbnailFailure::BadSize},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Thumbnail t = thumbnailFromBytes(c.bytes, c.side);
        EXPECT_EQ(t.failure, c.failure);
        EXPECT_EQ(t.side, 0);
        EXPECT_TRUE(t.bgra.empty());
    }
    // The same file, whole, is a track.
    EXPECT_EQ(thumbnailFromBytes(good, 256).failure, ThumbnailFailure::None);
}

// A stream served in pieces of `piece` bytes, counting what it was asked for.
struct FakeStream {
    Bytes bytes;
    std::size_t piece = 4096;
    std::size_t at = 0;
    std::size_t asked = 0;
    bool failAtEnd = false;

    std::optional<std::size_t> readSome(std::span<std::uint8_t> out) {
        asked += out.size();
        const std::size_t n = std::min({piece, out.size(), bytes.size() - at});
        if (n == 0 && failAtEnd)
            return std::nullopt;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
        at += n;
        return n;
    }
    ReadSome reader() {
        return [this](std::span<std::uint8_t> out) { return readSome(out); };
    }
};

TEST(ThumbnailPixelsTest, StreamIsReadWholeInPieces) {
    FakeStream stream{sampleBytes(), 7};
    const auto read = readStreamBytes(stream.reader());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sampleBytes());
}

TEST(ThumbnailPixelsTest, EmptyStreamReadsAsNoBytes) {
    FakeStream stream;
    const auto read = readStreamBytes(stream.reader());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());
    EXPECT_EQ(thumbnailFromBytes(*read, 256).failure, ThumbnailFailure::EmptyStream);
}

TEST(ThumbnailPixelsTest, FailingStreamGivesNothing) {
    FakeStream stream{sampleBytes(), 100, 0, 0, true};
    EXPECT_FALSE(readStreamBytes(stream.reader()));
}

// A stream longer than 2 MiB (2097152 bytes) is read only that far; a track at its start,
// followed by anything, still gives its thumbnail, as the reader never looks behind its last
// field.
TEST(ThumbnailPixelsTest, OversizedStreamIsReadOnlyTo2MiB) {
    Bytes track = halvesTrack();
    Bytes oversized = track;
    oversized.resize(3 * 1024 * 1024, 0xAB);
    FakeStream stream{oversized, 1 << 20};
    const auto read = readStreamBytes(stream.reader());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2097152u);
    EXPECT_LE(stream.asked, 2097152u);
    EXPECT_TRUE(std::equal(read->begin(), read->end(), oversized.begin()));
    const Thumbnail fromStream = thumbnailFromBytes(*read, 128);
    ASSERT_EQ(fromStream.failure, ThumbnailFailure::None);
    EXPECT_EQ(fromStream.bgra, thumbnailFromBytes(track, 128).bgra);

    // Exactly 2 MiB is read whole, and the end is found without asking beyond.
    Bytes header{0x05, 0x01, 'G', 'R'}; // then a cell map count of 0xFFFFFFFF: negative
    header.resize(2097152, 0xFF);
    FakeStream exact{header, 1 << 20};
    const auto exactRead = readStreamBytes(exact.reader());
    ASSERT_TRUE(exactRead);
    EXPECT_EQ(exactRead->size(), 2097152u);
    EXPECT_LE(exact.asked, 2097152u);
    EXPECT_EQ(thumbnailFromBytes(*exactRead, 128).failure, ThumbnailFailure::DamagedTrack);
}

// The colour order of every 32-bit bitmap we make (the preview's pictures and the thumbnail).
TEST(RgbaToBgra, SwapsRedAndBlueOfEachPixel) {
    const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 250, 0, 17, 255};
    EXPECT_EQ(bgraFromRgba(rgba), (std::vector<std::uint8_t>{3, 2, 1, 4, 17, 0, 250, 255}));
    EXPECT_TRUE(bgraFromRgba({}).empty());
    const std::vector<std::uint8_t> cut{1, 2, 3, 4, 5, 6}; // a last pixel cut short
    EXPECT_EQ(bgraFromRgba(cut), (std::vector<std::uint8_t>{3, 2, 1, 4}));
}

} // namespace
} // namespace mc
