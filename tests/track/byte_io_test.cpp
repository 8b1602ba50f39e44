#include "track/byte_io.h"

#include <gtest/gtest.h>

#include <limits>

namespace mc {
namespace {

TEST(ByteReaderTest, ReadsLittleEndian)
{
    const std::vector<std::uint8_t> bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
    ByteReader in(bytes);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.u32(), 0x12345678u);
    EXPECT_EQ(in.i32(), -1);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_THROW(in.u8(), EndOfData);
}

TEST(ByteReaderTest, RequireNeverOverflows)
{
    const std::vector<std::uint8_t> bytes(16);
    ByteReader in(bytes);
    EXPECT_NO_THROW(in.require(8, 2));
    EXPECT_THROW(in.require(9, 2), EndOfData);
    EXPECT_THROW(in.require(std::numeric_limits<std::size_t>::max() / 2 + 1, 2), EndOfData);
}

TEST(ByteWriterTest, WritesLittleEndian)
{
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.u16(0x0105);
    out.u32(567);
    out.i16(-2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x05, 0x01, 0x37, 0x02, 0x00, 0x00, 0xFE, 0xFF}));
}

struct RecordingSink : ByteSink {
    std::vector<std::vector<std::uint8_t>> chunks;
    void put(std::span<const std::uint8_t> data) override { chunks.emplace_back(data.begin(), data.end()); }
};

TEST(ByteWriterTest, HandsChunksToTheSinkAndTheRestAtFinish)
{
    std::vector<std::uint8_t> buffer;
    RecordingSink sink;
    ByteWriter out(buffer, &sink, 4);
    out.u16(0x0201);
    EXPECT_TRUE(sink.chunks.empty());
    out.u32(0x06050403); // the buffer reaches 4 bytes half way: those are handed on
    out.u8(7);
    EXPECT_EQ(sink.chunks.size(), 1u);
    out.finish();
    EXPECT_EQ(sink.chunks, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3, 4}, {5, 6, 7}}));
    EXPECT_TRUE(buffer.empty());
}

} // namespace
} // namespace mc
