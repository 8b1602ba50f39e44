// The texts of a track as the preview shows them.

#include "window/track_preview.h"

#include "platform/fs_path.h"
#include "support/track_fixture.h"
#include "text/windows_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace mc {
namespace {

struct TextCase {
    const char* name;
    std::vector<std::uint8_t> field;
    const char* utf8;
};

const TextCase kTexts[] = {
    {"Plain", {'O', 'v', 'a', 'l'}, "Oval"},
    {"StopsAtTheFirstZero", {'O', 'v', 0, 'x', 'y'}, "Ov"},
    {"EmptyField", {0, 'x'}, ""},
    {"LatinLetters", {'J', 0xF6, 'r', 'g', ' ', 0xDF, 0xC4}, "J\xC3\xB6rg \xC3\x9F\xC3\x84"},
    {"EuroAndDashes", {0x80, ' ', 0x96, ' ', 0x97}, "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x94"},
    {"QuotesAndTrademark",
     {0x84, 'a', 0x93, 0x99},
     "\xE2\x80\x9E"
     "a\xE2\x80\x9C\xE2\x84\xA2"},
    {"UnassignedByteKeepsItsCodePoint", {0x81, 0x9D}, "\xC2\x81\xC2\x9D"},
    {"LineBreaksKept", {'a', '\r', '\n', 'b'}, "a\r\nb"},
};

class TrackText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrackText, IsShownAsUtf8) {
    EXPECT_EQ(text::windowsTextToUtf8(GetParam().field), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackText, ::testing::ValuesIn(kTexts),
                         [](const auto& p) { return std::string(p.param.name); });

// The caption over the converted picture and the output line, for every option and for
// versions on both sides of the written one: on the drawn page, and on the page shown while
// a change of the options draws (from the version read for the page before).
TEST(PreviewTexts, FollowTheOptionsAndTheVersion) {
    constexpr ConversionOptions none{}, m{.mirror = true}, r{.reverse = true},
        mr{.mirror = true, .reverse = true};
    struct Case {
        std::uint16_t version;
        ConversionOptions options;
        const char* afterTitle;
        const char* output;
    };
    const char* const kNothing = "nothing to write: already version 0x105 and no option ticked";
    const Case cases[] = {
        {0x100, none, "After: upgraded to 0x105", "\u2192 T U.trk"},
        {0x100, m, "After: upgraded to 0x105, mirrored", "\u2192 T MU.trk"},
        {0x100, r, "After: upgraded to 0x105, reversed", "\u2192 T RU.trk"},
        {0x100, mr, "After: upgraded to 0x105, mirrored and reversed", "\u2192 T MRU.trk"},
        {0x104, none, "After: upgraded to 0x105", "\u2192 T U.trk"},
        {0x104, m, "After: upgraded to 0x105, mirrored", "\u2192 T MU.trk"},
        {0x104, r, "After: upgraded to 0x105, reversed", "\u2192 T RU.trk"},
        {0x104, mr, "After: upgraded to 0x105, mirrored and reversed", "\u2192 T MRU.trk"},
        {0x105, none, "After: no option ticked", kNothing},
        {0x105, m, "After: mirrored", "\u2192 T M.trk"},
        {0x105, r, "After: reversed", "\u2192 T R.trk"},
        {0x105, mr, "After: mirrored and reversed", "\u2192 T MR.trk"},
        {0x106, none, "After: no option ticked", kNothing},
        {0x106, m, "After: mirrored", "\u2192 T M.trk"},
        {0x106, r, "After: reversed", "\u2192 T R.trk"},
        {0x106, mr, "After: mirrored and reversed", "\u2192 T MR.trk"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " mirror " << c.options.mirror
                                        << " reverse " << c.options.reverse);
        test::FixtureOptions layout;
        layout.headerVersion = c.version;
        layout.withHeader = c.version > 0x100;
        test::writeBytes(dir / "T.trk", test::buildTrackFile(test::sampleTrack(), layout));
        PreviewRequest request{platform::utf8FromPath(dir / "T.trk"), 0, 1};
        request.pictureSize = 8;
        // The page before, drawn with the other options.
        request.options = {.mirror = !c.options.mirror, .reverse = !c.options.reverse};
        const PreviewPage shown = makePreviewPage(request);
        ASSERT_TRUE(shown.error.empty()) << shown.error;
        request.options = c.options;
        const PreviewPage drawing = drawingPreviewPage(request, shown);
        EXPECT_EQ(drawing.afterTitle, c.afterTitle);
        EXPECT_EQ(drawing.output, c.output);
        const PreviewPage drawn = makePreviewPage(request);
        EXPECT_EQ(drawn.afterTitle, c.afterTitle);
        EXPECT_EQ(drawn.output, c.output);
    }
}

// The pictures' names for a screen reader follow the decision Execute acts on: the output's
// name where it writes one, the track alone where it writes nothing; on the drawn page and on
// the page shown while it draws.
TEST(PreviewTexts, ThePicturesAreNamedAfterTheTrackAndItsOutput) {
    struct Case {
        std::uint16_t version;
        ConversionOptions options;
        const char* afterName;
    };
    const Case cases[] = {
        {0x105, {.mirror = true}, "T M.trk as Execute would write it"},
        {0x105, {.mirror = true, .reverse = true}, "T MR.trk as Execute would write it"},
        {0x104, {}, "T U.trk as Execute would write it"},
        {0x105, {}, "T.trk: Execute would write nothing"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterName);
        test::FixtureOptions layout;
        layout.headerVersion = c.version;
        test::writeBytes(dir / "T.trk", test::buildTrackFile(test::sampleTrack(), layout));
        PreviewRequest request{platform::utf8FromPath(dir / "T.trk"), 0, 1};
        request.pictureSize = 8;
        request.options = c.options;
        const PreviewPage drawn = makePreviewPage(request);
        ASSERT_TRUE(drawn.error.empty()) << drawn.error;
        EXPECT_EQ(drawn.beforeName, "T.trk as it is");
        EXPECT_EQ(drawn.afterName, c.afterName);
        const PreviewPage drawing = drawingPreviewPage(request, drawn);
        EXPECT_EQ(drawing.beforeName, "T.trk as it is");
        EXPECT_EQ(drawing.afterName, c.afterName);
    }
}

} // namespace
} // namespace mc
