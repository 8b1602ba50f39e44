/*
 * Checks that the byte reader and writer use little-endian order, that reads beyond the end throw,
 * and that a writer can either append to a vector or pass its bytes on to a sink in chunks.
 * RecordingSink keeps each chunk it is given, so the tests can compare what left the buffer with
 * what was written.
 */
#include "track/byte_io.h"

#include <gtest/gtest.h>

#include <limits>

namespace mc {
namespace {

TEST(ByteReaderTest, ReadsLittleEndian) {
    const std::vector<std::uint8_t> bytes = {0x34, 0x12, 0x78, 0x56, 0x34,
                                             0x12, 0xFF, 0xFF, 0xFF, 0xFF};
    ByteReader in(bytes);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.u32(), 0x12345678u);
    EXPECT_EQ(in.i32(), -1);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_THROW(in.u8(), EndOfData);
}

TEST(ByteReaderTest, RequireNeverOverflows) {
    const std::vector<std::uint8_t> bytes(16);
    ByteReader in(bytes);
    EXPECT_NO_THROW(in.require(8, 2));
    EXPECT_THROW(in.require(9, 2), EndOfData);
    // Half the maximum plus one, times 2, wraps to 0, so a check that simply multiplied would let
    // this pass.
    EXPECT_THROW(in.require(std::numeric_limits<std::size_t>::max() / 2 + 1, 2), EndOfData);
}

TEST(ByteWriterTest, WritesLittleEndian) {
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.u16(0x0105);
    // 567 is 0x0237, hence the bytes 37 02 00 00.
    out.u32(567);
    out.i16(-2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x05, 0x01, 0x37, 0x02, 0x00, 0x00, 0xFE, 0xFF}));
}

struct RecordingSink : ByteSink {
    std::vector<std::vector<std::uint8_t>> chunks;
    void put(std::span<const std::uint8_t> data) override {
        // Copies the bytes, since the span only refers to memory that the caller owns.
        chunks.emplace_back(data.begin(), data.end());
    }
};

TEST(ByteWriterTest, HandsChunksToTheSinkAndTheRestAtFinish) {
    std::vector<std::uint8_t> buffer;
    RecordingSink sink;
    ByteWriter out(buffer, &sink, 4);
    out.u16(0x0201);
    EXPECT_TRUE(sink.chunks.empty());
    out.u32(0x06050403); // the buffer reaches 4 bytes half way: those are handed on
    out.u8(7);
    // The position counts all 2 + 4 + 1 bytes, including the four that have already left the
    // buffer.
    EXPECT_EQ(out.position(), 7u);
    out.finish();
    EXPECT_EQ(sink.chunks, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3, 4}, {5, 6, 7}}));
    EXPECT_TRUE(buffer.empty());
}

TEST(ByteWriterTest, WritesListsOfWordsLittleEndian) {
    const std::vector<std::uint16_t> words = {0x0105, 0xFFF3, 0x0010};
    {
        std::vector<std::uint8_t> bytes = {0xAA};
        ByteWriter out(bytes);
        out.u16s(words);
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xAA, 0x05, 0x01, 0xF3, 0xFF, 0x10, 0x00}));
    }
    // Through a sink with chunks of 4 bytes: every byte arrives once, in order, and the
    // position counts them all.
    std::vector<std::uint8_t> buffer;
    RecordingSink sink;
    ByteWriter out(buffer, &sink, 4);
    // This single byte shifts the words to odd offsets, so 0xFFF3 straddles the 4-byte mark: F3 is
    // the fourth byte, FF the fifth.
    out.u8(0xAA);
    out.u16s(words);
    out.u16s({});
    out.u8(0xBB);
    EXPECT_EQ(out.position(), 8u);
    out.finish();
    std::vector<std::uint8_t> all;
    // Joining the chunks leaves their boundaries open and checks only content and order.
    for (const auto& chunk : sink.chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(all, (std::vector<std::uint8_t>{0xAA, 0x05, 0x01, 0xF3, 0xFF, 0x10, 0x00, 0xBB}));
}

} // namespace
} // namespace mc
