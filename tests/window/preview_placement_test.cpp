// Where the preview window opens: a table of screens, main window positions and scales,
// each worked out by hand.

#include "window/preview_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace mc {
namespace {

using Where = PreviewPlacement::Where;

// The main window where the program opens it (315, 138; 242 x 179 at 96 dpi), or at an edge
// of the screen, its other coordinate kept.
enum class At { Opened, LeftEdge, RightEdge, TopEdge, BottomEdge };

constexpr int kUnchecked = INT_MIN;

struct PlacementCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    double scale;
    At at;
    Where where;
    int pictureSide;
    int left = kUnchecked; // the frame's top left, where worked out
    int top = kUnchecked;
};

int scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

Rect mainFrame(const PlacementCase& c) {
    const int width = scaled(242, c.scale), height = scaled(179, c.scale);
    Rect frame{scaled(315, c.scale), scaled(138, c.scale), width, height};
    switch (c.at) {
    case At::Opened:
        break;
    case At::LeftEdge:
        frame.left = 0;
        break;
    case At::RightEdge:
        frame.left = c.screenWidth - width;
        break;
    case At::TopEdge:
        frame.top = 0;
        break;
    case At::BottomEdge:
        frame.top = c.screenHeight - height;
        break;
    }
    return frame;
}

// "Execute" (87, 86; 75 x 25) and the check boxes (40, 56 and 120, 56; 73 x 17) in the main
// window, in a client area that starts 4, 23 into the frame: the rectangle round them.
Rect keepIn(const Rect& main, double scale) {
    return {main.left + scaled(44, scale), main.top + scaled(79, scale), scaled(153, scale),
            scaled(55, scale)};
}

// A preview frame that needs 40 x 220 pixels at 96 dpi round its pictures.
PreviewFrameNeeds needsAt(double scale) {
    return {scaled(40, scale), scaled(220, scale), scale};
}

// Worked out by hand: the room on the right is the screen's width less the main window's right
// edge and the gap (8 pixels at 96 dpi), the picture side is half of that less 40, or the
// screen's height less 220, whichever is less, at most 512 and at least 256 (times the scale);
// where no side has room for 256, the first with room for 128.
const PlacementCase kCases[] = {
    {"Small100Opened", 1280, 800, 1.0, At::Opened, Where::Right, 337, 565, 138},
    {"Small100LeftEdge", 1280, 800, 1.0, At::LeftEdge, Where::Right, 495, 250, 85},
    {"Small100RightEdge", 1280, 800, 1.0, At::RightEdge, Where::Left, 495, 0, 85},
    {"Small100TopEdge", 1280, 800, 1.0, At::TopEdge, Where::Right, 337, 565, 0},
    {"Small100BottomEdge", 1280, 800, 1.0, At::BottomEdge, Where::Right, 337, 565, 243},
    // 186 on the right, 200 on the left ((473 - 12 - 60) / 2): less than 384, more than 192.
    {"Small150Opened", 1280, 800, 1.5, At::Opened, Where::Left, 200, 1, 207},
    {"Small150LeftEdge", 1280, 800, 1.5, At::LeftEdge, Where::Right, 422, 375, 48},
    {"Small150RightEdge", 1280, 800, 1.5, At::RightEdge, Where::Left, 422, 1, 48},
    {"Small150TopEdge", 1280, 800, 1.5, At::TopEdge, Where::Left, 200, 1, 0},
    {"Small150BottomEdge", 1280, 800, 1.5, At::BottomEdge, Where::Left, 200, 1, 270},
    // At 200% 267 on the left ((630 - 16 - 80) / 2), less than 512, more than 256.
    {"Small200Opened", 1280, 800, 2.0, At::Opened, Where::Left, 267, 0, 93},
    {"Small200LeftEdge", 1280, 800, 2.0, At::LeftEdge, Where::Right, 350, 500, 10},
    {"Small200RightEdge", 1280, 800, 2.0, At::RightEdge, Where::Left, 350, 0, 10},
    {"Small200TopEdge", 1280, 800, 2.0, At::TopEdge, Where::Left, 267, 0, 0},
    {"Small200BottomEdge", 1280, 800, 2.0, At::BottomEdge, Where::Left, 267, 0, 93},
    {"Large100Opened", 1920, 1080, 1.0, At::Opened, Where::Right, 512, 565, 138},
    {"Large100LeftEdge", 1920, 1080, 1.0, At::LeftEdge, Where::Right, 512, 250, 138},
    {"Large100RightEdge", 1920, 1080, 1.0, At::RightEdge, Where::Left, 512, 606, 138},
    {"Large100TopEdge", 1920, 1080, 1.0, At::TopEdge, Where::Right, 512, 565, 0},
    {"Large100BottomEdge", 1920, 1080, 1.0, At::BottomEdge, Where::Right, 512, 565, 348},
    {"Large150Opened", 1920, 1080, 1.5, At::Opened, Where::Right, 506, 848, 207},
    {"Large150LeftEdge", 1920, 1080, 1.5, At::LeftEdge, Where::Right, 742, 375, 8},
    {"Large150RightEdge", 1920, 1080, 1.5, At::RightEdge, Where::Left, 742, 1, 8},
    {"Large150TopEdge", 1920, 1080, 1.5, At::TopEdge, Where::Right, 506, 848, 0},
    {"Large150BottomEdge", 1920, 1080, 1.5, At::BottomEdge, Where::Right, 506, 848, 244},
    // 355 on the right ((1920 - 1114 - 16 - 80) / 2): shrunk rather than over the window.
    {"Large200Opened", 1920, 1080, 2.0, At::Opened, Where::Right, 355, 1130, 276},
    {"Large200LeftEdge", 1920, 1080, 2.0, At::LeftEdge, Where::Right, 640, 500, 0},
    {"Large200RightEdge", 1920, 1080, 2.0, At::RightEdge, Where::Left, 640, 60, 0},
    {"Large200TopEdge", 1920, 1080, 2.0, At::TopEdge, Where::Right, 355, 1130, 0},
    {"Large200BottomEdge", 1920, 1080, 2.0, At::BottomEdge, Where::Right, 355, 1130, 285},
};

class PreviewPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PreviewPlacementTable, BesideTheMainWindowInsideTheScreen) {
    const PlacementCase& c = GetParam();
    const Rect work{0, 0, c.screenWidth, c.screenHeight};
    const Rect main = mainFrame(c);
    const PreviewFrameNeeds needs = needsAt(c.scale);
    const PreviewPlacement placed = placePreview(main, keepIn(main, c.scale), needs, work);

    EXPECT_EQ(placed.where, c.where);
    EXPECT_EQ(placed.pictureSide, c.pictureSide);
    EXPECT_EQ(placed.frame.width, 2 * c.pictureSide + needs.extraWidth);
    EXPECT_EQ(placed.frame.height, c.pictureSide + needs.extraHeight);
    if (c.left != kUnchecked) {
        EXPECT_EQ(placed.frame.left, c.left);
        EXPECT_EQ(placed.frame.top, c.top);
    }
    EXPECT_TRUE(work.contains(placed.frame));
    if (c.where != Where::OverMainWindow) {
        EXPECT_FALSE(placed.frame.intersects(main));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PreviewPlacementTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PreviewPlacement, GoesBelowOrAboveWhenTheSidesHaveNoRoom) {
    // A screen as narrow as the main window: nothing beside it, room under or over it.
    const Rect work{0, 0, 600, 1400};
    const PreviewFrameNeeds needs{40, 220, 1.0};
    const Rect high{0, 100, 600, 179};
    const PreviewPlacement below = placePreview(high, keepIn(high, 1.0), needs, work);
    EXPECT_EQ(below.where, Where::Below);
    EXPECT_EQ(below.pictureSide, 280); // (600 - 40) / 2
    EXPECT_EQ(below.frame.top, 287);   // 100 + 179 + 8
    EXPECT_EQ(below.frame.left, 0);

    const Rect low{0, 1100, 600, 179};
    const PreviewPlacement above = placePreview(low, keepIn(low, 1.0), needs, work);
    EXPECT_EQ(above.where, Where::Above);
    EXPECT_EQ(above.frame.top, 1100 - 8 - (280 + 220));
}

TEST(PreviewPlacement, PicturesShrinkBeforeThePreviewCoversTheMainWindow) {
    // 1100 x 720: two 256-pixel pictures fit neither beside nor under the main window (535
    // and 395 pixels of room), two of 247 on its right: (535 - 40) / 2.
    const Rect work{0, 0, 1100, 720};
    const Rect main{315, 138, 242, 179};
    const PreviewPlacement placed = placePreview(main, keepIn(main, 1.0), {40, 220, 1.0}, work);
    EXPECT_EQ(placed.where, Where::Right);
    EXPECT_EQ(placed.pictureSide, 247);
    EXPECT_EQ(placed.frame, (Rect{565, 138, 534, 467}));
}

TEST(PreviewPlacement, CoveringTheMainWindowKeepsExecuteAndTheCheckBoxesInView) {
    // 640 x 600, the main window at 200, 100: 75 and 76 on its sides, 93 under it, none over
    // it. Two 256-pixel pictures (552 x 476) hide the controls (at 244..397 x 179..234)
    // wherever they lie, and so do 224, 192 and 160; 128 (296 x 348) fits under them, at
    // 242..600 at most: lowest, where it covers least of the main window, and leftmost.
    const Rect work{0, 0, 640, 600};
    const Rect main{200, 100, 242, 179};
    const Rect keep = keepIn(main, 1.0);
    EXPECT_EQ(keep, (Rect{244, 179, 153, 55}));
    const PreviewPlacement placed = placePreview(main, keep, {40, 220, 1.0}, work);
    EXPECT_EQ(placed.where, Where::OverMainWindow);
    EXPECT_EQ(placed.pictureSide, 128);
    EXPECT_EQ(placed.frame, (Rect{0, 252, 296, 348}));
    EXPECT_FALSE(placed.frame.intersects(keep));
}

TEST(PreviewPlacement, ATooSmallScreenGetsTheLeastPreviewOverAsLittleAsItCan) {
    // 600 x 480: no size down to 128 leaves the controls in view; the least size that fits
    // the screen (two of 256) lies inside it.
    const Rect work{0, 0, 600, 480};
    const Rect main{180, 150, 242, 179};
    const PreviewPlacement placed = placePreview(main, keepIn(main, 1.0), {40, 220, 1.0}, work);
    EXPECT_EQ(placed.where, Where::OverMainWindow);
    EXPECT_EQ(placed.pictureSide, 256);
    EXPECT_TRUE(work.contains(placed.frame));
}

TEST(PreviewPlacement, WorkAreaOffTheOriginIsKept) {
    // A second screen to the left of the first, with a panel at its top.
    const Rect work{-1920, 40, 1920, 1040};
    const Rect main{-400, 200, 242, 179};
    const PreviewPlacement placed = placePreview(main, keepIn(main, 1.0), {40, 220, 1.0}, work);
    EXPECT_EQ(placed.where, Where::Left);
    EXPECT_EQ(placed.pictureSide, 512);
    EXPECT_EQ(placed.frame.left, -400 - 8 - 1064);
    EXPECT_EQ(placed.frame.top, 200);
}

} // namespace
} // namespace mc
