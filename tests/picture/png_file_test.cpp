/*
 * Encodes small pictures and reads them back with the test support's own decoder, comparing pixels
 * rather than compressed bytes. Where the format itself matters, the signature and the colour type
 * byte are checked directly. The file tests then look at the directory too, after success and
 * after failure.
 */
#include "picture/png_file.h"

#include "support/png_reader.h"
#include "support/track_fixture.h"
#include "track/track_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mc {
namespace {

// Holds a half and a fully transparent pixel, so a lost alpha channel shows up. Index 4 lands at
// column 1, row 1.
Image sample() {
    Image image(3, 2);
    const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255},     {0, 0, 255, 255},
                            {1, 2, 3, 255},   {250, 251, 252, 128}, {0, 0, 0, 0}};
    for (int i = 0; i < 6; ++i)
        image.set(i % 3, i / 3, colours[i]);
    return image;
}

TEST(PngFileTest, EncodedPictureDecodesToTheSamePixels) {
    const std::vector<std::uint8_t> bytes = encodePng(sample());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(test::decodePng(bytes), sample());
}

// An opaque picture is stored without its alpha channel (colour type 2, RGB), one with any
// pixel not opaque keeps it (colour type 6); both decode to the same pixels.
TEST(PngFileTest, OpaquePictureIsStoredAsRgbAndReadsBackOpaque) {
    Image opaque(5, 3);
    for (int i = 0; i < 15; ++i)
        opaque.set(i % 5, i / 5,
                   {static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(255 - 9 * i),
                    static_cast<std::uint8_t>(i * i), 255});
    Image oneSeeThrough = opaque;
    // The very last pixel, one step below opaque: a check for opacity must look at every pixel and
    // accept nothing under 255.
    oneSeeThrough.set(4, 2, {9, 8, 7, 254});
    constexpr std::size_t kColourType = 25; // signature 8, chunk length and name 8, size 8, depth 1
    const std::vector<std::uint8_t> rgb = encodePng(opaque);
    const std::vector<std::uint8_t> rgba = encodePng(oneSeeThrough);
    ASSERT_GT(rgb.size(), kColourType);
    ASSERT_GT(rgba.size(), kColourType);
    EXPECT_EQ(rgb[kColourType], 2);
    EXPECT_EQ(rgba[kColourType], 6);
    EXPECT_EQ(test::decodePng(rgb), opaque);
    EXPECT_EQ(test::decodePng(rgba), oneSeeThrough);
}

TEST(PngFileTest, WrittenFileReadsBack) {
    test::TempDir dir;
    writePng(sample(), dir / "a.png");
    EXPECT_EQ(test::decodePng(test::readBytes(dir / "a.png")), sample());
    // The picture alone remains, with no temporary file beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.png"});
}

TEST(PngFileTest, UnwritableTargetFailsWithTheFileAndLeavesNothing) {
    test::TempDir dir;
    // The parent directory does not exist, so the file cannot be created.
    const auto target = dir / "missing" / "a.png";
    try {
        writePng(sample(), target);
        FAIL() << "no error";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.file(), target);
    }
    // The missing directory must not have been made on the way either.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(PngFileTest, EmptyPictureIsRefused) {
    EXPECT_THROW(encodePng(Image()), std::runtime_error);
}

} // namespace
} // namespace mc
