#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include "allocation_probe.h"

namespace mc {
namespace {

using test::buildTrackFile;
using test::FixtureOptions;
using test::sampleTrack;

struct LayoutCase {
    const char* name;
    bool withHeader;
    std::uint16_t headerVersion;
    std::uint16_t expectedVersion;
};

// What a load of the sample written in that layout must give.
TGRTrack expectedAfterLoad(const LayoutCase& c)
{
    TGRTrack t = sampleTrack();
    t.Version = c.expectedVersion;
    const unsigned layoutVersion = c.withHeader ? c.headerVersion : 0x100;
    if (layoutVersion < 0x105) {
        t.Attr5 = 105;
        t.Attr6 = 1;
    }
    if (layoutVersion < 0x102) {
        t.ShortText.fill(0);
        t.Comment.fill(0);
        t.FinalValue &= 0xFFFF; // two bytes, widened without sign
    }
    return t;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    std::vector<std::uint8_t> file() const
    {
        FixtureOptions opt;
        opt.withHeader = GetParam().withHeader;
        opt.headerVersion = GetParam().headerVersion;
        opt.tail = {0xAB, 0xCD, 0xEF};
        return buildTrackFile(sampleTrack(), opt);
    }
};

TEST_P(LayoutTest, LoadsEveryField)
{
    const auto bytes = file();
    EXPECT_EQ(parseTrack(bytes), expectedAfterLoad(GetParam()));
}

TEST_P(LayoutTest, EveryTruncationIsAReadError)
{
    auto bytes = file();
    bytes.resize(bytes.size() - 3); // drop the tail: the file now ends with FinalValue
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::span<const std::uint8_t> prefix(bytes.data(), length);
        try {
            parseTrack(prefix, "cut.trk");
            ADD_FAILURE() << "a file cut to " << length << " bytes loaded";
        } catch (const TrackError& e) {
            EXPECT_EQ(e.kind(), TrackErrorKind::Read) << length;
            EXPECT_STREQ(e.what(), "Stream-Lesefehler");
            EXPECT_EQ(e.file(), "cut.trk");
        }
    }
    EXPECT_NO_THROW(parseTrack(bytes));
}

TEST_P(LayoutTest, RoundTripsThroughTheWriter)
{
    const auto bytes = file();
    TGRTrack loaded = parseTrack(bytes);
    signComment(loaded.Comment);
    const auto written = serializeTrack(loaded);
    TGRTrack again = parseTrack(written);

    TGRTrack expected = expectedAfterLoad(GetParam());
    expected.Version = 0x105;
    expected.TrailerOffset = static_cast<std::uint32_t>(written.size() - 9625);
    signComment(expected.Comment);
    EXPECT_EQ(again, expected);
    // Writing the reloaded track gives the same bytes: the signature is not added twice.
    EXPECT_EQ(serializeTrack(again), written);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(LayoutCase{"NoHeader", false, 0, 0x100}, LayoutCase{"V0000", true, 0x0000, 0x0000},
                      LayoutCase{"V0101", true, 0x0101, 0x0101}, LayoutCase{"V0102", true, 0x0102, 0x0102},
                      LayoutCase{"V0103", true, 0x0103, 0x0103}, LayoutCase{"V0104", true, 0x0104, 0x0104},
                      LayoutCase{"V0105", true, 0x0105, 0x0105}, LayoutCase{"V0106", true, 0x0106, 0x0106}),
    [](const auto& param) { return std::string(param.param.name); });

// The fixed offsets, checked on hand-made bytes rather than the fixture builder.
TEST(LoadTrackTest, FileWithoutHeaderTakesFieldsFromOffsetZero)
{
    const std::vector<std::uint8_t> bytes = {
        0x78, 0x56, 0x34, 0x12,             // TrailerOffset
        0xA1, 0xA2, 0x33, 0x03, 0xFE, 0xFF, // Attr1..Attr4
        0x01, 0x00, 0x57, 0x00,             // LMapCount 1, item at offset 12
        0x00, 0x00,                         // HMapSize
        0, 0, 0, 0, 0,                      // Placement, Marker, Gate, PathA, PathB counts
        0x34, 0x92,                         // FinalValue, two bytes
    };
    const TGRTrack t = parseTrack(bytes);
    EXPECT_EQ(t.Version, 0x100);
    EXPECT_EQ(t.TrailerOffset, 0x12345678u);
    EXPECT_EQ(t.Attr1, 0xA1);
    EXPECT_EQ(t.Attr2, 0xA2);
    EXPECT_EQ(t.Attr3, 0x0333);
    EXPECT_EQ(t.Attr4, -2);
    EXPECT_EQ(t.LMap, TRLELMap{0x0057});
    EXPECT_EQ(t.FinalValue, 0x9234u); // widened without sign
}

TEST(LoadTrackTest, OldHeaderReadsLikeNoHeaderButForTheVersion)
{
    const TGRTrack track = sampleTrack();
    FixtureOptions none;
    none.withHeader = false;
    auto bytes = buildTrackFile(track, none);
    const TGRTrack withoutHeader = parseTrack(bytes);
    bytes.insert(bytes.begin(), {0x01, 0x01, 0x47, 0x52});
    TGRTrack withHeader = parseTrack(bytes);
    EXPECT_EQ(withHeader.Version, 0x101);
    withHeader.Version = 0x100;
    EXPECT_EQ(withHeader, withoutHeader);
}

TEST(LoadTrackTest, OffsetsOfVersion105)
{
    TGRTrack track = sampleTrack();
    const auto bytes = buildTrackFile(track, {});
    EXPECT_EQ(bytes[14], track.Attr5);
    EXPECT_EQ(bytes[15], track.Attr6);
    EXPECT_EQ(bytes[16], track.LMap.size());
    EXPECT_EQ(bytes[20], track.LMap[0] & 0xFF);
}

std::vector<std::uint8_t> headerWithCount(std::uint32_t count, std::size_t fileSize)
{
    std::vector<std::uint8_t> bytes(fileSize, 0);
    bytes[0] = 0x05;
    bytes[1] = 0x01;
    bytes[2] = 0x47;
    bytes[3] = 0x52;
    for (int i = 0; i < 4; ++i)
        bytes[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    return bytes;
}

TEST(LoadTrackTest, ImpossibleCountsFailWithoutLargeAllocation)
{
    for (const std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 41u}) {
        const auto bytes = headerWithCount(count, 100);
        test::AllocationProbe probe;
        try {
            parseTrack(bytes, "huge.trk");
            ADD_FAILURE() << "count " << count << " loaded";
        } catch (const TrackError& e) {
            EXPECT_EQ(e.kind(), TrackErrorKind::Read);
        }
        EXPECT_LT(probe.largest(), 1024u) << count;
        EXPECT_LT(probe.peakAboveStart(), 64u * 1024) << count;
    }
}

TEST(LoadTrackTest, PeakAllocationStaysNearTheFileSize)
{
    TGRTrack track = sampleTrack();
    track.LMap.assign(200'000, 0x0011);
    track.LMapCount = 200'000;
    const auto bytes = buildTrackFile(track, {});
    test::TempDir dir;
    test::writeBytes(dir / "big.trk", bytes);
    TGRTrack loaded;
    test::AllocationProbe probe;
    LoadTrack(loaded, dir / "big.trk");
    // The file's bytes and the record made from them, and little else.
    EXPECT_LE(probe.peakAboveStart(), 2 * bytes.size() + 64 * 1024);
    EXPECT_EQ(loaded.LMapCount, 200'000);
}

TEST(LoadTrackTest, OldFileAfterAWideCountGetsItsOwnCount)
{
    TGRTrack wide = sampleTrack();
    wide.LMap.assign(70'000, 0x0010);
    wide.LMapCount = 70'000;
    TGRTrack record = parseTrack(buildTrackFile(wide, {}));
    ASSERT_EQ(record.LMapCount, 70'000);

    FixtureOptions old;
    old.headerVersion = 0x102;
    record = parseTrack(buildTrackFile(sampleTrack(), old));
    EXPECT_EQ(record.LMapCount, 4);
    EXPECT_EQ(record.LMap.size(), 4u);
}

TEST(LoadTrackTest, ZeroCountsGiveEmptyLists)
{
    TGRTrack empty;
    const TGRTrack t = parseTrack(buildTrackFile(empty, {}));
    EXPECT_TRUE(t.LMap.empty());
    EXPECT_TRUE(t.HMap.empty());
    EXPECT_TRUE(t.Placements.empty());
    EXPECT_TRUE(t.PathB.empty());
}

TEST(LoadTrackTest, ShorterThanFourBytesFailsAtOnce)
{
    const std::vector<std::uint8_t> bytes = {0x05, 0x01, 0x47};
    EXPECT_THROW(parseTrack(bytes), TrackError);
}

TEST(LoadTrackTest, MissingFileIsAnOpenErrorNamingTheFile)
{
    test::TempDir dir;
    TGRTrack t = sampleTrack();
    const TGRTrack before = t;
    try {
        LoadTrack(t, dir / "missing.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
        EXPECT_EQ(std::string(e.what()), "Datei " + (dir / "missing.trk").string() + " kann nicht geöffnet werden");
    }
    EXPECT_EQ(t, before);
}

TEST(LoadTrackTest, FolderIsAnOpenError)
{
    test::TempDir dir;
    TGRTrack t;
    try {
        LoadTrack(t, dir.path());
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
    }
}

TEST(LoadTrackTest, FailedLoadLeavesTheRecordAsItWas)
{
    test::TempDir dir;
    auto bytes = buildTrackFile(sampleTrack(), {});
    bytes.resize(bytes.size() - 1);
    test::writeBytes(dir / "cut.trk", bytes);
    TGRTrack t;
    t.Attr1 = 99;
    EXPECT_THROW(LoadTrack(t, dir / "cut.trk"), TrackError);
    EXPECT_EQ(t.Attr1, 99);
}

} // namespace
} // namespace mc
