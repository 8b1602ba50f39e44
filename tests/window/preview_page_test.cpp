// A preview page's pictures: "before" is the track as loaded, "after" the track mirrored first
// and then reversed, as ticked, each drawn at the size asked for without a legend.

#include "window/track_preview.h"

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "picture/track_picture.h"
#include "platform/fs_path.h"
#include "track/track_file.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(PreviewPageTest, AfterIsTheTrackMirroredThenReversedAsTicked) {
    test::TempDir dir;
    TGRTrack source = test::sampleTrack();
    const auto file = dir / "Oval.trk";
    test::writeBytes(file, test::buildTrackFile(source, {}));
    TGRTrack loaded;
    LoadTrack(loaded, file);

    PictureOptions options;
    options.size = 200;
    options.legend = false;
    options.labelScale = 1.5;
    const Image plain = renderTrack(loaded, options);

    const struct {
        bool mirroring;
        bool reversing;
        const char* title;
    } cases[] = {{false, false, "After: no option ticked"},
                 {true, false, "After: mirrored"},
                 {false, true, "After: reversed"},
                 {true, true, "After: mirrored and reversed"}};
    for (const auto& c : cases) {
        TGRTrack expected = loaded;
        if (c.mirroring)
            MirrorTrack(expected);
        if (c.reversing)
            ReverseTrack(expected);
        PreviewRequest request;
        request.fileName = platform::utf8FromPath(file);
        request.count = 1;
        request.options.mirror = c.mirroring;
        request.options.reverse = c.reversing;
        request.pictureSize = 200;
        request.labelScale = 1.5;
        const PreviewPage page = makePreviewPage(request);
        EXPECT_EQ(page.error, "") << c.title;
        EXPECT_EQ(page.afterTitle, c.title);
        EXPECT_EQ(page.before, plain) << c.title;
        EXPECT_EQ(page.after, renderTrack(expected, options)) << c.title;
    }
    // Mirrored, the pictures differ from the plain one, and mirrored only differs from
    // reversed only: a swap of the options shows.
    {
        TGRTrack mirrored = loaded, reversed = loaded;
        MirrorTrack(mirrored);
        ReverseTrack(reversed);
        EXPECT_NE(renderTrack(mirrored, options), plain);
        EXPECT_NE(renderTrack(mirrored, options), renderTrack(reversed, options));
    }
}

// A cell map that does not cover the whole map is said on the format version's line, with
// what Execute would make of it under the options ticked; a page drawn again for other
// options says it anew. A whole map adds nothing.
TEST(PreviewPageTest, ACellMapThatIsNotWholeIsSaidOnTheVersionLine) {
    test::TempDir dir;
    const auto shortFile = dir / "Short.trk";
    const auto wholeFile = dir / "Whole.trk";
    test::writeBytes(shortFile, test::buildTrackFile(test::shortCellMapTrack(), {}));
    test::writeBytes(wholeFile, test::buildTrackFile(test::sampleTrack(), {}));
    PreviewRequest request;
    request.fileName = platform::utf8FromPath(shortFile);
    request.count = 1;
    request.pictureSize = 64;
    request.options.mirror = true;
    const PreviewPage page = makePreviewPage(request);
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.cellMapCoverage, 4196u);
    EXPECT_EQ(previewVersionLine(page),
              "0x105; the cell map covers 4,196 of 262,144 cells; converted padded with 0");

    const struct {
        bool mirror;
        bool reverse;
        const char* line;
    } redrawn[] = {
        {false, true, "0x105; the cell map covers 4,196 of 262,144 cells; written as stored"},
        {false, false, "0x105; the cell map covers 4,196 of 262,144 cells"},
        {true, true, "0x105; the cell map covers 4,196 of 262,144 cells; converted padded with 0"},
    };
    for (const auto& c : redrawn) {
        request.options = {.mirror = c.mirror, .reverse = c.reverse};
        EXPECT_EQ(previewVersionLine(drawingPreviewPage(request, page)), c.line);
        EXPECT_EQ(previewVersionLine(makePreviewPage(request)), c.line);
    }

    request.fileName = platform::utf8FromPath(wholeFile);
    const PreviewPage whole = makePreviewPage(request);
    EXPECT_EQ(whole.cellMapNote, "");
    EXPECT_EQ(previewVersionLine(whole), "0x105");
    // Another track's page drawn: nothing of the short map's note stays.
    EXPECT_EQ(previewVersionLine(drawingPreviewPage(request, page)), "");
}

} // namespace
} // namespace mc
