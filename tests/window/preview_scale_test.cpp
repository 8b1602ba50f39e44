// The preview's sizes that follow the screen, against numbers worked out by hand.

#include "window/preview_scale.h"

#include "window/form_layout.h"

#include "picture/track_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mc {
namespace {

TEST(PreviewScale, LabelScaleIsThePixelRatioTimesTheDpiScaleNeverBelowTheDesign) {
    const struct {
        double pixelRatio;
        double dpi;
        double expected;
    } cases[] = {
        {1.0, 96, 1.0},   {1.5, 96, 1.5}, {1.0, 144, 1.5},  {2.0, 120, 2.5},
        {1.0, 120, 1.25}, {1.0, 72, 1.0}, {1.25, 48, 1.25}, {1.0, 192, 2.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(previewLabelScale(c.pixelRatio, c.dpi), c.expected)
            << c.pixelRatio << " at " << c.dpi << " dpi";
    EXPECT_DOUBLE_EQ(dpiScale(96), 1.0);
    EXPECT_DOUBLE_EQ(dpiScale(95), 1.0);
    EXPECT_DOUBLE_EQ(dpiScale(168), 1.75);
}

// As wide as the legend's place in the narrowest window (280 less two margins of 8, less 3),
// 261 pixels at 96 dpi, at most the largest picture.
TEST(PreviewScale, LegendIsAsWideAsItsPlaceInTheNarrowestWindowAtMostTheLargestPicture) {
    const struct {
        double labelScale;
        int width;
    } cases[] = {{1.0, 261}, {1.25, 326},  {1.3, 339},   {1.5, 391},
                 {2.5, 652}, {16.0, 4176}, {31.0, 8091}, {32.0, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(previewLegendWidth(c.labelScale), c.width) << c.labelScale;
    const Image legend = previewLegend(1.5);
    EXPECT_EQ(legend.width, 391);
    EXPECT_GT(legend.height, 0);
    EXPECT_GT(previewLegend(2.0).height, previewLegend(1.0).height);
}

// However small the window is made or placed, the legend's place is as wide as the strip:
// neither window shrinks it, so its text keeps its 9 points, above the least readable 8.
// Qt lays out in layout pixels with a device pixel ratio; Win32 in the screen's pixels (ratio
// 1) at the dpi's scale.
TEST(PreviewScale, TheLegendIsNeverShrunkToFitTheNarrowestWindow) {
    const struct {
        double pixelRatio;
        double dpi;
    } screens[] = {{1.0, 96}, {1.0, 120}, {1.0, 144}, {1.0, 168}, {1.0, 192},
                   {2.0, 96}, {1.5, 96},  {1.25, 96}, {2.0, 120}, {1.0, 110}};
    const form::PreviewDesign& d = form::kPreviewDesign;
    for (const auto& c : screens) {
        const double scale = dpiScale(c.dpi);
        const Image legend = previewLegend(previewLabelScale(c.pixelRatio, c.dpi));
        const int height = previewLegendHeight(legend, c.pixelRatio);
        for (int extra = 0; extra <= 3; ++extra) {
            const int width = static_cast<int>(std::lround(d.minClientWidth * scale)) + extra;
            const int clientHeight = static_cast<int>(std::lround(d.minClientHeight * scale));
            const form::PreviewLayout l = form::layPreview({width, clientHeight, scale, height, 0});
            // The strip's own size in layout pixels fits its place.
            EXPECT_LE(legend.width / c.pixelRatio, l.Legend.width)
                << c.pixelRatio << " at " << c.dpi << " dpi, client " << width;
            EXPECT_GE(l.Legend.height * c.pixelRatio, legend.height);
        }
    }
    EXPECT_GE(kLegendTextPoints, kLeastLegendTextPoints);
}

TEST(PreviewScale, LegendHeightInLayoutPixelsRoundsUp) {
    Image legend;
    legend.width = 10;
    legend.height = 45;
    EXPECT_EQ(previewLegendHeight(legend, 1.0), 45);
    EXPECT_EQ(previewLegendHeight(legend, 1.5), 30);
    legend.height = 46;
    EXPECT_EQ(previewLegendHeight(legend, 1.5), 31); // 30.67: the whole strip shows
    EXPECT_EQ(previewLegendHeight(legend, 2.0), 23);
}

TEST(PreviewScale, FrameNeedsAreTheRoomRoundThePicturesAndTheFrame) {
    const PreviewFrameNeeds needs = previewFrameNeeds(1.25, 50, 10, 40);
    EXPECT_EQ(needs.extraWidth, 40);   // 3 margins of 10, the frame's 10
    EXPECT_EQ(needs.extraHeight, 309); // 69 + 50 + 10 + 140, the frame's 40
    EXPECT_DOUBLE_EQ(needs.scale, 1.25);
    const PreviewFrameNeeds plain = previewFrameNeeds(1.0, 40, 8, 31);
    EXPECT_EQ(plain.extraWidth, 32);
    EXPECT_EQ(plain.extraHeight, 246);
}

TEST(PreviewScale, TheLeastPreviewTheUserCanMakeHoldsTheShrunkPictures) {
    // The placement rule may open it with two 128-pixel pictures; the window allows that.
    EXPECT_EQ(kShrunkPreviewPicture, 128);
    EXPECT_EQ(form::kPreviewDesign.minClientWidth,
              2 * kShrunkPreviewPicture + form::previewRoomAroundPictures(1.0, 0).width);
}

TEST(PreviewScale, AResizeSettlesAfterAFifthOfASecond) {
    EXPECT_EQ(kPreviewResizeSettleMs, 200);
}

} // namespace
} // namespace mc
