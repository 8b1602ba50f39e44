#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <filesystem>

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
TGRTrack expectedAfterLoad(const LayoutCase& c) {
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
    std::vector<std::uint8_t> file() const {
        FixtureOptions opt;
        opt.withHeader = GetParam().withHeader;
        opt.headerVersion = GetParam().headerVersion;
        opt.tail = {0xAB, 0xCD, 0xEF};
        return buildTrackFile(sampleTrack(), opt);
    }
};

TEST_P(LayoutTest, LoadsEveryField) {
    const auto bytes = file();
    EXPECT_EQ(parseTrack(bytes), expectedAfterLoad(GetParam()));
}

TEST_P(LayoutTest, EveryTruncationIsAReadError) {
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

TEST_P(LayoutTest, RoundTripsThroughTheWriter) {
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

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         ::testing::Values(LayoutCase{"NoHeader", false, 0, 0x100},
                                           LayoutCase{"V0000", true, 0x0000, 0x0000},
                                           LayoutCase{"V0101", true, 0x0101, 0x0101},
                                           LayoutCase{"V0102", true, 0x0102, 0x0102},
                                           LayoutCase{"V0103", true, 0x0103, 0x0103},
                                           LayoutCase{"V0104", true, 0x0104, 0x0104},
                                           LayoutCase{"V0105", true, 0x0105, 0x0105},
                                           LayoutCase{"V0106", true, 0x0106, 0x0106}),
                         [](const auto& param) { return std::string(param.param.name); });

// The fixed offsets, checked on hand-made bytes rather than the fixture builder.
TEST(LoadTrackTest, FileWithoutHeaderTakesFieldsFromOffsetZero) {
    const std::vector<std::uint8_t> bytes = {
        0x78, 0x56, 0x34, 0x12,             // TrailerOffset
        0xA1, 0xA2, 0x33, 0x03, 0xFE, 0xFF, // Attr1..Attr4
        0x01, 0x00, 0x57, 0x00,             // LMapCount 1, item at offset 12
        0x00, 0x00,                         // HMapSize
        0,    0,    0,    0,    0,          // Placement, Marker, Gate, PathA, PathB counts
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

TEST(LoadTrackTest, OldHeaderReadsLikeNoHeaderButForTheVersion) {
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

TEST(LoadTrackTest, Version105TakesFieldsFromTheirOffsets) {
    std::vector<std::uint8_t> bytes = {
        0x05, 0x01, 0x47, 0x52,             // version 0x105, "GR"
        0x78, 0x56, 0x34, 0x12,             // TrailerOffset
        0xA1, 0xA2, 0x33, 0x03, 0xFE, 0xFF, // Attr1..Attr4
        0x15, 0x16,                         // Attr5, Attr6 at 14 and 15
        0x01, 0x00, 0x00, 0x00,             // LMapCount, 4 bytes at 16
        0x57, 0x00,                         // the item at 20
        0x00, 0x00,                         // HMapSize
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // Placement (2), Marker, Gate, PathA (2) counts
        0x00,                               // PathB count
        0xAA, 0xBB,                         // reserved word
    };
    bytes.push_back('S');
    bytes.insert(bytes.end(), 29, 0); // ShortText
    bytes.push_back('C');
    bytes.insert(bytes.end(), 499, 0);                   // Comment
    bytes.insert(bytes.end(), {0xCC, 0xDD});             // reserved word
    bytes.insert(bytes.end(), {0x34, 0x92, 0x78, 0x56}); // FinalValue, 4 bytes
    const TGRTrack t = parseTrack(bytes);
    EXPECT_EQ(t.Version, 0x105);
    EXPECT_EQ(t.TrailerOffset, 0x12345678u);
    EXPECT_EQ(t.Attr4, -2);
    EXPECT_EQ(t.Attr5, 0x15);
    EXPECT_EQ(t.Attr6, 0x16);
    EXPECT_EQ(t.LMapCount, 1);
    EXPECT_EQ(t.LMap, TRLELMap{0x0057});
    EXPECT_EQ(t.ShortText[0], 'S');
    EXPECT_EQ(t.Comment[0], 'C');
    EXPECT_EQ(t.Comment[1], 0);
    EXPECT_EQ(t.FinalValue, 0x56789234u);
}

std::vector<std::uint8_t> headerWithCount(std::uint32_t count, std::size_t fileSize) {
    std::vector<std::uint8_t> bytes(fileSize, 0);
    bytes[0] = 0x05;
    bytes[1] = 0x01;
    bytes[2] = 0x47;
    bytes[3] = 0x52;
    for (int i = 0; i < 4; ++i)
        bytes[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    return bytes;
}

TEST(LoadTrackTest, ImpossibleCountsFailWithoutLargeAllocation) {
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

TEST(LoadTrackTest, PeakAllocationStaysNearTheFileSize) {
    TGRTrack track = sampleTrack();
    track.LMap.assign(200'000, 0x0011);
    track.LMapCount = 200'000;
    const auto bytes = buildTrackFile(track, {});
    test::TempDir dir;
    test::writeBytes(dir / "big.trk", bytes);
    TGRTrack loaded;
    test::AllocationProbe probe;
    LoadTrack(loaded, dir / "big.trk");
    // The record made from the file and a read buffer of 64 KiB: the file is never held
    // beside the record.
    EXPECT_LE(probe.peakAboveStart(), bytes.size() + 96 * 1024);
    EXPECT_EQ(loaded.LMapCount, 200'000);
}

TEST(LoadTrackTest, OldFileAfterAWideCountGetsItsOwnCount) {
    TGRTrack wide = sampleTrack();
    wide.LMap.assign(70'000, 0x0010);
    wide.LMapCount = 70'000;
    TGRTrack record = parseTrack(buildTrackFile(wide, {}));
    ASSERT_EQ(record.LMapCount, 70'000);

    FixtureOptions old;
    old.headerVersion = 0x102;
    record = parseTrack(buildTrackFile(test::shortCellMapTrack(), old));
    EXPECT_EQ(record.LMapCount, 4);
    EXPECT_EQ(record.LMap.size(), 4u);
}

TEST(LoadTrackTest, ZeroCountsGiveEmptyLists) {
    TGRTrack empty;
    const TGRTrack t = parseTrack(buildTrackFile(empty, {}));
    EXPECT_TRUE(t.LMap.empty());
    EXPECT_TRUE(t.HMap.empty());
    EXPECT_TRUE(t.Placements.empty());
    EXPECT_TRUE(t.PathB.empty());
}

TEST(LoadTrackTest, ShorterThanFourBytesFailsAtOnce) {
    const std::vector<std::uint8_t> bytes = {0x05, 0x01, 0x47};
    EXPECT_THROW(parseTrack(bytes), TrackError);
}

TEST(LoadTrackTest, MissingFileIsAnOpenErrorNamingTheFile) {
    test::TempDir dir;
    TGRTrack t = sampleTrack();
    const TGRTrack before = t;
    try {
        LoadTrack(t, dir / "missing.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + (dir / "missing.trk").string() + " kann nicht geöffnet werden");
    }
    EXPECT_EQ(t, before);
}

TEST(LoadTrackTest, FolderIsAnOpenError) {
    test::TempDir dir;
    TGRTrack t;
    try {
        LoadTrack(t, dir.path());
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
    }
}

TEST(LoadTrackTest, FailedLoadLeavesTheRecordAsItWas) {
    test::TempDir dir;
    auto bytes = buildTrackFile(sampleTrack(), {});
    bytes.resize(bytes.size() - 1);
    test::writeBytes(dir / "cut.trk", bytes);
    TGRTrack t;
    t.Attr1 = 99;
    EXPECT_THROW(LoadTrack(t, dir / "cut.trk"), TrackError);
    EXPECT_EQ(t.Attr1, 99);
}

// Where a cut or impossible file fails, as the messages name it. Offsets in the sample
// track as version 0x105: header 0..15, cell map count 16 and items 20..27, height map 28..39,
// placements 40..105, markers 106..124, gates 125..157, path A 158..179, path B 180..188,
// texts 189..722, FinalValue 723..726.
TEST(LoadTrackTest, FailureNamesWhereTheFileEnds) {
    struct Case {
        std::size_t length;
        TrackErrorReason reason;
        TrackPart part;
    };
    const Case cases[] = {
        {2, TrackErrorReason::EndsInside, TrackPart::Header},
        {15, TrackErrorReason::EndsInside, TrackPart::Header},
        {18, TrackErrorReason::EndsInside, TrackPart::CellMap},
        {24, TrackErrorReason::CountBeyondFile, TrackPart::CellMap},
        {29, TrackErrorReason::EndsInside, TrackPart::HeightMap},
        {35, TrackErrorReason::CountBeyondFile, TrackPart::HeightMap},
        {100, TrackErrorReason::CountBeyondFile, TrackPart::Placements},
        {106, TrackErrorReason::EndsInside, TrackPart::Markers},
        {150, TrackErrorReason::CountBeyondFile, TrackPart::Gates},
        {170, TrackErrorReason::CountBeyondFile, TrackPart::PathA},
        {185, TrackErrorReason::CountBeyondFile, TrackPart::PathB},
        {200, TrackErrorReason::EndsInside, TrackPart::Texts},
        {725, TrackErrorReason::EndsInside, TrackPart::FinalValue},
    };
    const auto bytes = buildTrackFile(test::shortCellMapTrack(), {});
    ASSERT_EQ(bytes.size(), 727u);
    test::TempDir dir;
    for (const auto& c : cases) {
        test::writeBytes(dir / "cut.trk",
                         std::vector<std::uint8_t>(
                             bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.length)));
        TGRTrack t;
        try {
            LoadTrack(t, dir / "cut.trk");
            ADD_FAILURE() << c.length;
        } catch (const TrackError& e) {
            EXPECT_EQ(e.kind(), TrackErrorKind::Read) << c.length;
            EXPECT_EQ(e.reason(), c.reason) << c.length;
            EXPECT_EQ(e.part(), c.part) << c.length;
            EXPECT_EQ(e.file(), dir / "cut.trk");
            EXPECT_STREQ(e.what(), "Stream-Lesefehler");
        }
    }
}

TEST(LoadTrackTest, NegativeCellMapCountIsNamed) {
    try {
        parseTrack(headerWithCount(0x80000000u, 100), "neg.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.reason(), TrackErrorReason::NegativeCount);
        EXPECT_EQ(e.part(), TrackPart::CellMap);
        EXPECT_EQ(e.file(), "neg.trk");
    }
}

#ifndef _WIN32
// Sparse files: large on paper, no room on disk.
void makeSparse(const std::filesystem::path& path, const std::vector<std::uint8_t>& head,
                std::uintmax_t size) {
    test::writeBytes(path, head);
    std::filesystem::resize_file(path, size);
}

TEST(LoadTrackTest, HugeFileIsReadFieldByFieldWithLittleMemory) {
    // 64 GiB of zeros: a file without header whose counts are all 0, so only its first
    // bytes are read.
    test::TempDir dir;
    makeSparse(dir / "zeros.trk", {}, std::uintmax_t{64} << 30);
    TGRTrack t;
    test::AllocationProbe probe;
    LoadTrack(t, dir / "zeros.trk");
    EXPECT_LT(probe.peakAboveStart(), 128u * 1024);
    EXPECT_EQ(t.Version, 0x100);
    EXPECT_EQ(t.LMapCount, 0);
}

TEST(LoadTrackTest, TrackThatDoesNotFitInMemoryIsRefusedNamingTheFile) {
    // The longest cell map a file may hold, 262144 items (512 KiB), in a sparse file large
    // enough to hold them, on a machine that cannot give 256 KiB at once.
    test::TempDir dir;
    makeSparse(dir / "huge.trk", headerWithCount(262144, 20), std::uintmax_t{8} << 30);
    TGRTrack t = sampleTrack();
    test::AllocationProbe probe;
    probe.failAbove(std::size_t{256} << 10);
    try {
        LoadTrack(t, dir / "huge.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Read);
        EXPECT_EQ(e.reason(), TrackErrorReason::NotEnoughMemory);
        EXPECT_EQ(e.part(), TrackPart::CellMap);
        EXPECT_EQ(e.file(), dir / "huge.trk");
        EXPECT_STREQ(e.what(), "Zu wenig Arbeitsspeicher");
    }
    EXPECT_EQ(t, sampleTrack());
}
// A count no encoder writes is refused at once, whatever the file behind it holds: nothing
// is allocated for it and nothing of the rest is read.
TEST(LoadTrackTest, MoreCellMapItemsThanCellsAreRefusedAtOnce) {
    struct Case {
        std::uint32_t count;
        std::uintmax_t fileSize;
    };
    const Case cases[] = {
        {0x7FFFFFFF, std::uintmax_t{64} << 30}, // 64 GiB, enough for every item declared
        {0x3FFFFFF0, std::uintmax_t{2} << 30},  // 2 GiB, not quite enough
        {262145, std::uintmax_t{1} << 20},      // one item more than the map has cells
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        makeSparse(dir / "long.trk", headerWithCount(c.count, 20), c.fileSize);
        TGRTrack t = sampleTrack();
        test::AllocationProbe probe;
        try {
            LoadTrack(t, dir / "long.trk");
            ADD_FAILURE() << c.count;
        } catch (const TrackError& e) {
            EXPECT_EQ(e.kind(), TrackErrorKind::Read) << c.count;
            EXPECT_EQ(e.reason(), TrackErrorReason::TooManyCellMapItems) << c.count;
            EXPECT_EQ(e.part(), TrackPart::CellMap) << c.count;
            EXPECT_EQ(e.file(), dir / "long.trk");
        }
        EXPECT_LT(probe.peakAboveStart(), 128u * 1024) << c.count;
        EXPECT_EQ(t, sampleTrack());
    }
}

#endif

// The longest list an encoder writes, one item for every cell, still loads.
TEST(LoadTrackTest, OneItemForEveryCellLoads) {
    // Header 20 bytes, the items, then every other count 0: height map 2, placements 2,
    // markers 1, gates 1, paths 2 + 1, reserved 2, texts 530, reserved 2, FinalValue 4.
    auto bytes = headerWithCount(262144, 20 + 2 * 262144 + 547);
    for (std::size_t i = 0; i < 262144; ++i)
        bytes[20 + 2 * i] = static_cast<std::uint8_t>(0x10 + i % 2); // length 1, values 0 and 1
    const TGRTrack t = parseTrack(bytes, "full.trk");
    ASSERT_EQ(t.LMapCount, 262144);
    EXPECT_EQ(t.LMap.front(), 0x10);
    EXPECT_EQ(t.LMap.back(), 0x11);
    EXPECT_EQ(t.HMapSize, 0);
}

} // namespace
} // namespace mc
