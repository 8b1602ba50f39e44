#include "track/file_reader.h"

#include "track/byte_io.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mc {
namespace {

// A source that grows after it was opened: the bytes left are counted against the size it
// had then, so once the reads have gone past that size nothing is left, and no count passes.
TEST(FileReaderTest, SourceThatGrowsWhileItIsReadHasNothingLeftPastItsSize) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a source is opened with writing denied to others: it cannot grow";
#endif
    test::TempDir dir;
    test::writeBytes(dir / "growing.trk", std::vector<std::uint8_t>(20, 0x11));
    InputFile file(dir / "growing.trk");
    {
        std::ofstream more(dir / "growing.trk", std::ios::binary | std::ios::app);
        const std::vector<char> bytes(200, 0x22);
        more.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    FileReader in(file);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(in.u32(), 0x11111111u);
    EXPECT_EQ(in.remaining(), 0u);
    in.u32(); // bytes 20..23, written after the file was opened
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_NO_THROW(in.require(0, 2));
    EXPECT_THROW(in.require(1, 1), EndOfData);
    EXPECT_THROW(in.require(0x7FFFFFFF, 2), EndOfData);
}

} // namespace
} // namespace mc
