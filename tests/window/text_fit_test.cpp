// Names, folders and comments fitted to a width, as both windows show them.

#include "window/form_layout.h"
#include "window/text_fit.h"
#include "window/track_preview.h"

#include "platform/fs_path.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace mc {
namespace {

// Each character (not byte) 1 pixel wide.
int characters(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TEST(ElidedInMiddle, KeepsBothEndsAndCutsTheMiddle) {
    const struct {
        const char* text;
        int width;
        const char* shown;
    } cases[] = {
        {"Hillside.trk", 12, "Hillside.trk"}, // fits exactly
        {"Hillside.trk", 13, "Hillside.trk"},
        {"Hillside.trk", 11, "Hills\u2026e.trk"}, // one below: ten characters and "…"
        {"Hillside.trk", 6, "Hil\u2026rk"},
        {"Hillside.trk", 2, "H\u2026"},
        {"Hillside.trk", 1, "\u2026"},
        {"Hillside.trk", 0, "\u2026"},                   // at least the ellipsis
        {"Gr\u00FC\u00DFe.trk", 7, "Gr\u00FC\u2026trk"}, // never inside a character
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elidedInMiddle(c.text, c.width, characters), c.shown)
            << c.text << " in " << c.width;
}

TEST(FitTopRow, NameFirstThenTheFolderInWhatIsLeft) {
    const Rect row{10, 4, 30, 16};
    const struct {
        const char* name;
        const char* folder;
        const char* shownName;
        Rect nameRect;
        const char* shownFolder;
        Rect folderRect;
    } cases[] = {
        // Both whole: the folder starts a gap after the name.
        {"Oval.trk", "/tracks/", "Oval.trk", {10, 4, 8, 16}, "/tracks/", {20, 4, 20, 16}},
        // The folder elided in the middle in what is left.
        {"Oval.trk",
         "/home/user/games/GeneRally/Tracks/",
         "Oval.trk",
         {10, 4, 8, 16},
         "/home/user\u2026y/Tracks/",
         {20, 4, 20, 16}},
        // A name as wide as the row: no room for a folder.
        {"A-very-long-track-name-abc.trk",
         "/t/",
         "A-very-long-track-name-abc.trk",
         {10, 4, 30, 16},
         "",
         {}},
        // Wider: the name elided, the folder left out.
        {"A-very-long-track-name-abcdef.trk",
         "/t/",
         "A-very-long-tra\u2026ame-abcdef.trk",
         {10, 4, 30, 16},
         "",
         {}},
        // Left exactly the gap: the folder shows in it (elided); one less: left out.
        {"abcdefghijklmnopqrstuv.trk",
         "/tracks/",
         "abcdefghijklmnopqrstuv.trk",
         {10, 4, 26, 16},
         "/\u2026",
         {38, 4, 2, 16}},
        {"abcdefghijklmnopqrstuvw.trk",
         "/tracks/",
         "abcdefghijklmnopqrstuvw.trk",
         {10, 4, 27, 16},
         "",
         {}},
    };
    for (const auto& c : cases) {
        const TopRow fitted = fitTopRow(row, 2, c.name, c.folder, characters, characters);
        EXPECT_EQ(fitted.name, c.shownName) << c.name;
        EXPECT_EQ(fitted.nameRect, c.nameRect) << c.name;
        EXPECT_EQ(fitted.folder, c.shownFolder) << c.name;
        if (!fitted.folder.empty())
            EXPECT_EQ(fitted.folderRect, c.folderRect) << c.name;
    }
}

TEST(FitComment, BreaksAtBlanksUpToTheMostLines) {
    EXPECT_EQ(fitComment("A small test track", 30, characters),
              std::vector<std::string>{"A small test track"});
    EXPECT_EQ(fitComment("aaa bbb ccc", 7, characters),
              (std::vector<std::string>{"aaa bbb", "ccc"}));
    // Nine lines' worth: eight shown, the last cut short.
    const std::string nine = "a1 a2 a3 a4 a5 a6 a7 a8 a9";
    const std::vector<std::string> lines = fitComment(nine, 3, characters);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(form::kPreviewDesign.maxCommentLines));
    EXPECT_EQ(lines.front(), "a1");
    EXPECT_EQ(lines.back(), "a8\u2026");
    // Eight lines' worth: all of them.
    EXPECT_EQ(fitComment("a1 a2 a3 a4 a5 a6 a7 a8", 3, characters).back(), "a8");
}

// The layout gives the comment the lines it needs, from the pictures' height, and lines as
// high as the front end's font.
TEST(PreviewLayoutLines, CommentAndLinesFollowWhatTheFrontEndMeasures) {
    form::PreviewMeasures m;
    const form::PreviewLayout design = form::layPreview(m);
    EXPECT_EQ(design.LbComment.height, 3 * 16);
    const struct {
        int commentLines;
        int lineHeight;
        int commentHeight;
    } cases[] = {
        {0, 0, 3 * 16}, {1, 0, 3 * 16},  {3, 0, 3 * 16},  {4, 0, 4 * 16},  {8, 0, 8 * 16},
        {9, 0, 8 * 16}, {0, 15, 3 * 16}, {0, 17, 3 * 17}, {5, 20, 5 * 20},
    };
    for (const auto& c : cases) {
        m.commentLines = c.commentLines;
        m.lineHeight = c.lineHeight;
        const form::PreviewLayout l = form::layPreview(m);
        EXPECT_EQ(l.LbComment.height, c.commentHeight) << c.commentLines << " " << c.lineHeight;
        EXPECT_EQ(l.LbAuthor.height, std::max(16, c.lineHeight));
        // Everything lies in the client area; the pictures gave up what the lines took.
        EXPECT_LE(l.LbComment.top + l.LbComment.height, m.clientHeight - 8);
        const int extra =
            l.LbComment.height - design.LbComment.height + (std::max(16, c.lineHeight) - 16) * 4;
        EXPECT_EQ(l.Before.height, design.Before.height - extra)
            << c.commentLines << " " << c.lineHeight;
        const form::PreviewRoom room =
            form::previewRoomAroundPictures(1.0, 0, c.lineHeight, c.commentLines);
        EXPECT_EQ(room.height, m.clientHeight - l.Before.height);
    }
}

TEST(PreviewPageTexts, CounterAndTopRowAreDecidedOnce) {
    EXPECT_EQ(previewPosition(0, 0), "0 / 0");
    EXPECT_EQ(previewPosition(0, 1), "1 / 1");
    EXPECT_EQ(previewPosition(1, 5), "2 / 5");
    EXPECT_EQ(emptyPreviewPage().position, "0 / 0");
    EXPECT_FALSE(previewShowsPictures(emptyPreviewPage()));
    PreviewPage page;
    page.fileName = "/tracks/a\nb/Hill\x1Bside.trk";
    EXPECT_EQ(previewNameText(page), "Hill\\x1Bside.trk");
    EXPECT_EQ(previewFolderText(page), "/tracks/a\\nb/");
    EXPECT_EQ(previewWholeName(page), "/tracks/a\\nb/Hill\\x1Bside.trk");
    EXPECT_TRUE(previewShowsPictures(page));
}

// A track's texts and its output's name, each shown in one line.
TEST(PreviewPageTexts, ControlCharactersAreShownEscaped) {
    test::TempDir dir;
    TGRTrack track = test::sampleTrack();
    const char author[] = "Tab\there";
    const char comment[] = "Line one\r\nLine two\x7F";
    track.ShortText.fill(0);
    track.Comment.fill(0);
    std::memcpy(track.ShortText.data(), author, sizeof author - 1);
    std::memcpy(track.Comment.data(), comment, sizeof comment - 1);
    // (A control character in a file name is shown escaped as well: previewNameText above;
    // Windows takes none in a name.)
    test::writeBytes(dir / "Esc.trk", test::buildTrackFile(track, {}));
    PreviewRequest request{platform::utf8FromPath(dir / "Esc.trk"), 0, 1};
    request.pictureSize = 8;
    request.options.mirror = true;
    const PreviewPage page = makePreviewPage(request);
    ASSERT_TRUE(page.error.empty()) << page.error;
    EXPECT_EQ(page.author, "Tab\\there");
    EXPECT_EQ(page.comment, "Line one\\r\\nLine two\\x7F");
    EXPECT_EQ(page.output, "\u2192 Esc M.trk");
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// A name wider than the room beside the buttons takes a row of its own above them.
TEST(PreviewLayoutLines, ALongNameTakesARowOfItsOwn) {
    form::PreviewMeasures m;
    const form::PreviewLayout design = form::layPreview(m);
    const int beside = design.LbFile.width; // 640 - 8 - 75 - 64 - 75 - 16
    EXPECT_EQ(beside, 402);
    for (const int width : {0, beside - 1, beside}) {
        m.nameWidth = width;
        EXPECT_EQ(form::layPreview(m), design) << width;
    }
    m.nameWidth = beside + 1;
    const form::PreviewLayout own = form::layPreview(m);
    EXPECT_EQ(own.LbFile, (Rect{8, 8, 624, 16}));
    EXPECT_EQ(own.BtNext.top, 8 + 16);
    EXPECT_EQ(own.BtPrevious.top, 8 + 16);
    EXPECT_EQ(own.LbPosition.top, 8 + 16 + 4);
    EXPECT_EQ(own.Before.top, design.Before.top + 16);
    EXPECT_EQ(own.Before.height, design.Before.height - 16);
    EXPECT_EQ(own.LbComment, design.LbComment); // the details keep their place
}

} // namespace
} // namespace mc
