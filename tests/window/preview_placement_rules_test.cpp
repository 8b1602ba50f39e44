// Where the preview opens, rule by rule: the sides in their order when several have room, the
// least size at its bound, the fallback that keeps "Execute" in view, and the work area rather
// than the screen. Every frame below is worked out by hand; the preview needs 40 x 220 pixels
// round its pictures at 96 dpi, and the gap beside the main window is 8.

#include "window/preview_placement.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

using Where = PreviewPlacement::Where;

constexpr PreviewFrameNeeds kNeeds{40, 220, 1.0};

// "Execute" where the main window has it: 91, 109 into the frame, 75 x 25.
Rect executeOf(const Rect& main) {
    return {main.left + 91, main.top + 109, 75, 25};
}

struct SideCase {
    const char* what;
    Rect main;
    Where where;
    Rect frame;
};

// A 3000 x 2000 work area: room for the largest preview (1064 x 732) on several sides.
TEST(PreviewPlacementRules, TriesRightThenLeftThenBelowThenAbove) {
    const Rect work{0, 0, 3000, 2000};
    const SideCase cases[] = {
        // All four sides have room: on the right, level with the main window.
        {"all four", {1200, 800, 242, 179}, Where::Right, {1450, 800, 1064, 732}},
        // At the right edge: left, below and above have room; left, 8 from it.
        {"left, below, above", {2758, 800, 242, 179}, Where::Left, {1686, 800, 1064, 732}},
        // As wide as the work area: below and above have room; below, 8 under it, at the left.
        {"below, above", {0, 800, 3000, 179}, Where::Below, {0, 987, 1064, 732}},
        // As wide, at the bottom: only above.
        {"above", {0, 1821, 3000, 179}, Where::Above, {0, 1081, 1064, 732}},
    };
    for (const SideCase& c : cases) {
        const PreviewPlacement placed = placePreview(c.main, executeOf(c.main), kNeeds, work);
        EXPECT_EQ(placed.where, c.where) << c.what;
        EXPECT_EQ(placed.frame, c.frame) << c.what;
        EXPECT_EQ(placed.pictureSide, 512) << c.what;
    }
}

// The least preview, two 256-pixel pictures, is 552 x 476. With the main window at 315, 138
// (242 x 179, its right edge at 557) it fits on the right when the work area is 557 + 8 + 552
// = 1117 wide with 256-pixel pictures; one pixel narrower, they shrink.
TEST(PreviewPlacementRules, TheLeastSizeFitsExactly) {
    const Rect main{315, 138, 242, 179};
    const PreviewPlacement fits = placePreview(main, executeOf(main), kNeeds, {0, 0, 1117, 800});
    EXPECT_EQ(fits.where, Where::Right);
    EXPECT_EQ(fits.pictureSide, 256);
    EXPECT_EQ(fits.frame, (Rect{565, 138, 552, 476}));

    // One pixel narrower, no side has room for 256-pixel pictures (right: 551 wide, so
    // (551 - 40) / 2 = 255; below: 800 - 317 - 8 - 220 = 255), so the pictures shrink on the
    // first side in order that takes 255: the right, 550 x 475, still level with the main
    // window. Nothing is covered.
    const PreviewPlacement narrower =
        placePreview(main, executeOf(main), kNeeds, {0, 0, 1116, 800});
    EXPECT_EQ(narrower.where, Where::Right);
    EXPECT_EQ(narrower.pictureSide, 255);
    EXPECT_EQ(narrower.frame, (Rect{565, 138, 550, 475}));

    // Below: the main window's bottom at 317, so 317 + 8 + 476 = 801 high is just enough in
    // a work area too narrow for either side (600 wide: 600 - 557 - 8 = 35 on the right).
    const Rect wide{0, 138, 557, 179};
    const PreviewPlacement below = placePreview(wide, executeOf(wide), kNeeds, {0, 0, 600, 801});
    EXPECT_EQ(below.where, Where::Below);
    EXPECT_EQ(below.pictureSide, 256);
    EXPECT_EQ(below.frame, (Rect{0, 325, 552, 476}));
    // One pixel lower, below has room for 255-pixel pictures only: shrunk there, 550 x 475,
    // at the work area's left, rather than over the main window.
    const PreviewPlacement lower = placePreview(wide, executeOf(wide), kNeeds, {0, 0, 600, 800});
    EXPECT_EQ(lower.where, Where::Below);
    EXPECT_EQ(lower.pictureSide, 255);
    EXPECT_EQ(lower.frame, (Rect{0, 325, 550, 475}));
}

// Room for exactly the least size is room: the right side, with room for 256-pixel pictures
// and no more, comes before the left one with room for larger ones. Main window at 700, 138
// (242 x 179, its right edge at 942) in a 1502 x 800 work area: 1502 - 950 = 552 on the right
// ((552 - 40) / 2 = 256), 700 - 8 = 692 on the left ((692 - 40) / 2 = 326).
TEST(PreviewPlacementRules, ExactlyTheLeastSizeOnTheRightComesBeforeMoreOnTheLeft) {
    const Rect main{700, 138, 242, 179};
    const PreviewPlacement placed = placePreview(main, executeOf(main), kNeeds, {0, 0, 1502, 800});
    EXPECT_EQ(placed.where, Where::Right);
    EXPECT_EQ(placed.pictureSide, 256);
    EXPECT_EQ(placed.frame, (Rect{950, 138, 552, 476}));
}

// Nowhere beside the main window: over it, at the least size, clear of "Execute" where it can
// be, then over as little of the main window as it can, then as far to the top left.
TEST(PreviewPlacementRules, CoveringTheMainWindowLeavesExecuteInView) {
    // Main window 300..700 x 100..400 in a 1000 x 700 work area: 292 pixels of room on each
    // side, too little. The least frame, 552 x 476, can stand at x 0..448, y 0..224.
    const Rect work{0, 0, 1000, 700};
    const Rect main{300, 100, 400, 300};
    // "Execute" at the bottom left of the main window (310..385, 370..395): a frame at the
    // bottom left (0, 224), which covers the least of the main window (252 x 176), would hide
    // it; clear of it only from x = 393 (385 + 8) on, and least at x = 448 (252 x 176 again).
    const Rect execute{310, 370, 75, 25};
    const PreviewPlacement placed = placePreview(main, execute, kNeeds, work);
    EXPECT_EQ(placed.where, Where::OverMainWindow);
    EXPECT_EQ(placed.pictureSide, 256);
    EXPECT_EQ(placed.frame, (Rect{448, 224, 552, 476}));

    // "Execute" at the bottom right (615..690) instead: only frames at x = 0 are clear of it,
    // and the lowest of them covers the least.
    const Rect executeRight{615, 370, 75, 25};
    const PreviewPlacement left = placePreview(main, executeRight, kNeeds, work);
    EXPECT_EQ(left.frame, (Rect{0, 224, 552, 476}));
}

// The work area, not the screen: a panel of 40 pixels at the top and at the bottom of an
// 800-pixel screen leaves 40..760. The main window at its bottom (581..760): the preview on
// its right, 337-pixel pictures (720 - 220 = 500 high, (1280 - 565 - 40) / 2 = 337 wide), its
// frame 557 high, raised to end at 760, not at 800.
TEST(PreviewPlacementRules, StaysInsideTheWorkArea) {
    const Rect work{0, 40, 1280, 720};
    const Rect main{315, 581, 242, 179};
    const PreviewPlacement placed = placePreview(main, executeOf(main), kNeeds, work);
    EXPECT_EQ(placed.where, Where::Right);
    EXPECT_EQ(placed.pictureSide, 337);
    EXPECT_EQ(placed.frame, (Rect{565, 203, 714, 557}));

    // At the top of the work area (40): the frame starts there, not at the screen's 0.
    const Rect high{315, 40, 242, 179};
    EXPECT_EQ(placePreview(high, executeOf(high), kNeeds, work).frame, (Rect{565, 40, 714, 557}));

    // Too small for the least preview (a work area of 500 x 400 at 100, 60): the frame takes
    // what there is, the lesser of (500 - 40) / 2 = 230 and 400 - 220 = 180, and stays inside
    // it.
    const Rect small{100, 60, 500, 400};
    const Rect inside{150, 100, 242, 179};
    const PreviewPlacement squeezed = placePreview(inside, executeOf(inside), kNeeds, small);
    EXPECT_EQ(squeezed.where, Where::OverMainWindow);
    EXPECT_EQ(squeezed.pictureSide, 180);
    EXPECT_TRUE(small.contains(squeezed.frame));
}

} // namespace
} // namespace mc
