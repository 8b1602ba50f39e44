// Mirroring, reversing and both, each compared as a whole record with one written out by
// hand, so that a field changed without reason fails as surely as a field left unchanged.

#include "convert/mirror.h"
#include "convert/reverse.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mc {
namespace {

// Each item is appended as often as its pair says, so {0x0034, 1}, {0xFFF0, 64}, {0x03D0, 1} give
// 66 items. The low four bits of an item are the cell value and the upper twelve the run length:
// 0x0034 is three cells of 4.
TRLELMap items(std::initializer_list<std::pair<std::uint16_t, int>> pieces) {
    TRLELMap out;
    for (const auto& [item, times] : pieces)
        out.insert(out.end(), static_cast<std::size_t>(times), item);
    return out;
}

// The field starts zeroed and the text is copied without its terminator, so "short" fills bytes 0
// to 4 and 'z' stands at 20 behind zeros. The text must be shorter than extraAt, and extraAt below
// N.
template <std::size_t N>
std::array<std::uint8_t, N> textField(const char* text, std::size_t extraAt, std::uint8_t extra) {
    std::array<std::uint8_t, N> field{};
    std::memcpy(field.data(), text, std::strlen(text));
    field[extraAt] = extra; // behind the first zero: kept as it is
    return field;
}

// Every list holds a few entries, all values distinct where a mix-up could hide.
TGRTrack input() {
    TGRTrack t;
    t.Version = 0x103;
    t.TrailerOffset = 0x01020304;
    t.Attr1 = 1;
    t.Attr2 = 2;
    t.Attr3 = 3;
    t.Attr4 = -300;
    t.Attr5 = 5;
    t.Attr6 = 6;
    // Cells (0..2, 0) hold 4, every other cell 0: 3 + 64 * 4095 + 61 = 262144.
    t.LMap = items({{0x0034, 1}, {0xFFF0, 64}, {0x03D0, 1}});
    t.LMapCount = 66;
    // Ten entries, not a multiple of three, so that mirroring leaves a lone last one.
    t.HMap = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    t.HMapSize = 10;
    // Angles lie on both sides of 31415 and beyond 62830, and x runs past 1024, because the
    // expected arithmetic changes or wraps there.
    t.Placements = {{10, 0, 100, 0},        {11, 512, 101, 31415}, {12, 1024, 102, 62830},
                    {13, 1025, 103, 65535}, {14, 100, 104, 1},     {15, 900, 105, 31414},
                    {16, 300, 106, 1000}};
    t.PlacementCount = 7;
    t.Markers = {{0, 200, 0}, {1024, 201, 31415}, {7, 202, 62829}};
    t.MarkerCount = 3;
    t.Gates = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    t.GateCount = 4;
    t.PathA = {{1, 11}, {2, 12}, {3, 13}};
    t.PathACount = 3;
    t.PathB = {{4, 14}, {5, 15}};
    t.PathBCount = 2;
    t.ShortText = textField<30>("short", 20, 'z');
    t.Comment = textField<500>("comment", 400, 'y');
    t.FinalValue = 0xDEADBEEF;
    return t;
}

TGRTrack mirrored() {
    TGRTrack t = input();
    t.Attr4 = 300;
    // Cells (509..511, 0) hold 4: 509 + 3 + 63 * 4095 + 3647 = 262144.
    t.LMap = items({{0x1FD0, 1}, {0x0034, 1}, {0xFFF0, 63}, {0xE3F0, 1}});
    t.LMapCount = 66;
    // Each group of three is turned round; the leftover tenth entry stays.
    t.HMap = {3, 2, 1, 6, 5, 4, 9, 8, 7, 10};
    // x becomes 1024 - x in 16 bits, so 1025 wraps to 0xFFFF. An angle below 31415 is taken from
    // 31415, any other from 94245: 1000 gives 30415, 65535 gives 28710.
    t.Placements = {{10, 1024, 100, 31415},   {11, 512, 101, 62830}, {12, 0, 102, 31415},
                    {13, 0xFFFF, 103, 28710}, {14, 924, 104, 31414}, {15, 124, 105, 1},
                    {16, 724, 106, 30415}};
    t.Markers = {{1024, 200, 31415}, {0, 201, 62830}, {1017, 202, 31416}};
    t.Gates = {{1023, 2, 1021, 4}, {1019, 6, 1017, 8}, {1015, 10, 1013, 12}, {1011, 14, 1009, 16}};
    t.PathA = {{1023, 11}, {1022, 12}, {1021, 13}};
    t.PathB = {{1020, 14}, {1019, 15}};
    return t;
}

// LMap, HMap and Attr4 are not set here, so reversing is expected to leave them as they were.
TGRTrack reversed() {
    TGRTrack t = input();
    // The first six change places end for end and turn by 31415, added to smaller angles and
    // subtracted from the others: 1 gives 31416, 65535 gives 34120. The seventh keeps its place
    // and angle.
    t.Placements = {{15, 900, 105, 62829},  {14, 100, 104, 31416}, {13, 1025, 103, 34120},
                    {12, 1024, 102, 31415}, {11, 512, 101, 0},     {10, 0, 100, 31415},
                    {16, 300, 106, 1000}};
    t.Markers = {{0, 200, 31415}, {1024, 201, 0}, {7, 202, 31414}};
    // Only the first three trade places; the fourth stays last.
    t.Gates = {{9, 10, 11, 12}, {5, 6, 7, 8}, {1, 2, 3, 4}, {13, 14, 15, 16}};
    t.PathA = {{3, 13}, {2, 12}, {1, 11}};
    t.PathB = {{5, 15}, {4, 14}};
    return t;
}

// Built on mirrored(), so the half turn starts from the mirrored angle: item 13 goes from 65535 to
// 28710 and then to 60125.
TGRTrack mirroredThenReversed() {
    TGRTrack t = mirrored();
    t.Placements = {{15, 124, 105, 31416}, {14, 924, 104, 62829}, {13, 0xFFFF, 103, 60125},
                    {12, 0, 102, 0},       {11, 512, 101, 31415}, {10, 1024, 100, 0},
                    {16, 724, 106, 30415}};
    t.Markers = {{1024, 200, 0}, {0, 201, 31415}, {1017, 202, 1}};
    t.Gates = {{1015, 10, 1013, 12}, {1019, 6, 1017, 8}, {1023, 2, 1021, 4}, {1011, 14, 1009, 16}};
    t.PathA = {{1021, 13}, {1022, 12}, {1023, 11}};
    t.PathB = {{1019, 15}, {1020, 14}};
    return t;
}

struct TransformCase {
    const char* name;
    void (*apply)(TGRTrack&);
    TGRTrack (*expected)();
};

const TransformCase kCases[] = {
    {"Mirror", [](TGRTrack& t) { MirrorTrack(t); }, mirrored},
    {"Reverse", [](TGRTrack& t) { ReverseTrack(t); }, reversed},
    {"MirrorThenReverse",
     [](TGRTrack& t) {
         MirrorTrack(t);
         ReverseTrack(t);
     },
     mirroredThenReversed},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TransformCase.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class TransformRecordTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformRecordTest, GivesTheRecordWrittenByHand) {
    TGRTrack t = input();
    GetParam().apply(t);
    const TGRTrack expected = GetParam().expected();
    // Field by field first, so that a failure names the field; then the whole record.
    EXPECT_EQ(t.Attr3, expected.Attr3);
    EXPECT_EQ(t.Attr4, expected.Attr4);
    EXPECT_EQ(t.LMap, expected.LMap);
    EXPECT_EQ(t.HMap, expected.HMap);
    EXPECT_EQ(t.Placements, expected.Placements);
    EXPECT_EQ(t.Markers, expected.Markers);
    EXPECT_EQ(t.Gates, expected.Gates);
    EXPECT_EQ(t.PathA, expected.PathA);
    EXPECT_EQ(t.PathB, expected.PathB);
    // EXPECT checks carry on after a failure, so this message holds only when those above passed.
    EXPECT_TRUE(t == expected) << "a field outside the lists above differs";
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Transforms, TransformRecordTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace mc
