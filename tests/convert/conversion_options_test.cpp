// The rules about what a conversion writes, each case written out by hand: versions below
// 0x105 are upgraded, 0x105 and above count as current.

#include "convert/conversion_options.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

// The versions sit on both sides of the edge and at the ends of the 16-bit range: 0x104 is the
// last that needs upgrading, 0x105 the first that does not, and 0xFFFF shows that a large value is
// not taken for an old one.
TEST(ConversionOptionsTest, NeedsUpgradeBelowTheWrittenVersionOnly) {
    struct Case {
        std::uint16_t version;
        bool upgrade;
    };
    for (const Case& c :
         {Case{0x000, true}, Case{0x100, true}, Case{0x102, true}, Case{0x104, true},
          Case{0x105, false}, Case{0x106, false}, Case{0xFFFF, false}})
        EXPECT_EQ(needsUpgrade(c.version), c.upgrade) << std::hex << c.version;
}

TEST(ConversionOptionsTest, LettersAndNothingToWriteForEveryOptionAndVersion) {
    constexpr ConversionOptions none{}, m{.mirror = true}, r{.reverse = true},
        mr{.mirror = true, .reverse = true};
    struct Case {
        ConversionOptions options;
        std::uint16_t version;
        const char* letters;
        bool nothing;
    };
    // Four choices of options against four versions. The letters stand in the order M, R, U: both
    // options at 0x104 give MRU, at 0x105 only MR. Nothing is left to write only when no option is
    // chosen and the version is current, which is also when the letters are empty.
    const Case cases[] = {
        {none, 0x100, "U", false}, {m, 0x100, "MU", false},   {r, 0x100, "RU", false},
        {mr, 0x100, "MRU", false}, {none, 0x104, "U", false}, {m, 0x104, "MU", false},
        {r, 0x104, "RU", false},   {mr, 0x104, "MRU", false}, {none, 0x105, "", true},
        {m, 0x105, "M", false},    {r, 0x105, "R", false},    {mr, 0x105, "MR", false},
        {none, 0x106, "", true},   {m, 0x106, "M", false},    {r, 0x106, "R", false},
        {mr, 0x106, "MR", false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all sixteen rows share the two checks below.
        SCOPED_TRACE(testing::Message()
                     << "mirror " << c.options.mirror << " reverse " << c.options.reverse
                     << " version " << std::hex << c.version);
        EXPECT_EQ(outputLetters(c.options, c.version), c.letters);
        EXPECT_EQ(nothingToWrite(c.options, c.version), c.nothing);
    }
}

TEST(ConversionOptionsTest, AnyAndEquality) {
    EXPECT_FALSE(ConversionOptions{}.any());
    EXPECT_TRUE((ConversionOptions{.mirror = true}).any());
    EXPECT_TRUE((ConversionOptions{.reverse = true}).any());
    EXPECT_TRUE((ConversionOptions{.mirror = true, .reverse = true}).any());
    // The right side is filled by position, so this also pins mirror as the first field and
    // reverse as the second.
    EXPECT_EQ((ConversionOptions{.mirror = true}), (ConversionOptions{true, false}));
    EXPECT_NE((ConversionOptions{.mirror = true}), (ConversionOptions{.reverse = true}));
    // The two sides differ in reverse alone, so an equality that looked only at mirror would fail
    // here.
    EXPECT_NE((ConversionOptions{.mirror = true}),
              (ConversionOptions{.mirror = true, .reverse = true}));
    EXPECT_NE(ConversionOptions{}, (ConversionOptions{.reverse = true}));
}

// The rows as the window, the command line and the preview know them, typed here by hand.
TEST(ConversionOptionsTest, TheTableHoldsEachOptionOnceInTheOrderApplied) {
    // Ends the test on a mismatch, because the rows are then read by index and a shorter table
    // would be read past its end.
    ASSERT_EQ(kConversionOptions.size(), 2u);
    const ConversionOption& mirror = kConversionOptions[0];
    // A pointer to the member that switches this row on. The transform is likewise compared by
    // address, so a row paired with the wrong field or function is caught.
    EXPECT_EQ(mirror.chosen, &ConversionOptions::mirror);
    EXPECT_EQ(mirror.letter, 'M');
    EXPECT_EQ(mirror.transform, &MirrorTrack);
    EXPECT_TRUE(mirror.recodesCellMap);
    EXPECT_EQ(mirror.checkBox, "ChkBxReflect");
    EXPECT_EQ(mirror.flags, "-m,--mirror");
    EXPECT_EQ(mirror.flagHelp, "mirror the tracks left to right");
    EXPECT_EQ(mirror.done, "mirrored");
    const ConversionOption& reverse = kConversionOptions[1];
    EXPECT_EQ(reverse.chosen, &ConversionOptions::reverse);
    EXPECT_EQ(reverse.letter, 'R');
    EXPECT_EQ(reverse.transform, &ReverseTrack);
    EXPECT_FALSE(reverse.recodesCellMap);
    EXPECT_EQ(reverse.checkBox, "ChkBxReverse");
    EXPECT_EQ(reverse.flags, "-r,--reverse");
    EXPECT_EQ(reverse.flagHelp, "turn the tracks to be driven the other way");
    EXPECT_EQ(reverse.done, "reversed");
}

TEST(ConversionOptionsTest, OptionsTextAndCellMapRecodingForEveryChoice) {
    struct Case {
        ConversionOptions options;
        const char* text;
        bool recodes;
    };
    for (const Case& c : {Case{{}, "", false}, Case{{.mirror = true}, "mirrored", true},
                          Case{{.reverse = true}, "reversed", false},
                          Case{{.mirror = true, .reverse = true}, "mirrored and reversed", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(optionsText(c.options), c.text);
        // True as soon as one chosen option recodes the map: mirroring does, reversing does not,
        // so both together do.
        EXPECT_EQ(recodesCellMap(c.options), c.recodes);
    }
}

} // namespace
} // namespace mc
