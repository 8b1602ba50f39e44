// Pictures that show the track: the numbers and cars of the typical circuit leave nearly all
// of its racing line in view, and the three densest tracks the format holds, which differ only
// in their racing line, make thumbnails that differ in their shape.

#include "picture/track_picture.h"

#include "sample_tracks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace mc {
namespace {

constexpr Rgba kRacingLine{255, 168, 0, 255};

// The share of the racing line's own pixels (its colour, as drawn without numbers, and
// without the starting grid's cars unless `keepCars`) that the numbers of `options`, and the
// cars unless kept, change.
double coveredShareOfLine(const TGRTrack& track, const PictureOptions& options,
                          bool keepCars = false) {
    TGRTrack bare = track;
    for (std::size_t i = 0; i < 6 && i < bare.Placements.size() && !keepCars; ++i)
        bare.Placements[i].X = bare.Placements[i].Y = 65535; // off the map
    PictureOptions plain = options;
    plain.labels = false;
    const Image line = renderTrack(bare, plain), full = renderTrack(track, options);
    long ofLine = 0, covered = 0;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (line.at(x, y) == kRacingLine) {
                ++ofLine;
                covered += !(full.at(x, y) == line.at(x, y));
            }
    EXPECT_GT(ofLine, 0);
    return ofLine > 0 ? static_cast<double>(covered) / static_cast<double>(ofLine) : 1.0;
}

TEST(ThumbnailShapeTest, NumbersAndCarsCoverLessThanATenthOfTheTypicalRacingLine) {
    const TGRTrack track = bench::circuitTrack(1);
    struct Case {
        int size;
        double labelScale;
        bool legend;
    };
    // Thumbnails, the least and the largest preview at 96 dpi and on a screen of twice the
    // density, and the picture circuiteer writes with its legend.
    const Case cases[] = {{128, 1.0, false}, {256, 1.0, false},  {512, 1.0, false},
                          {256, 2.0, false}, {1024, 2.0, false}, {512, 1.0, true}};
    for (const auto& c : cases) {
        const double share = coveredShareOfLine(track, {c.size, true, c.legend, c.labelScale});
        std::printf("typical circuit, %d pixels at label scale %.1f: %.1f %% of the racing "
                    "line covered by numbers and cars\n",
                    c.size, c.labelScale, 100 * share);
        EXPECT_LT(share, 0.1) << c.size << " pixels, label scale " << c.labelScale;
        // The numbers themselves keep off the line altogether.
        EXPECT_EQ(coveredShareOfLine(track, {c.size, true, c.legend, c.labelScale}, true), 0.0)
            << c.size << " pixels, label scale " << c.labelScale;
    }
}

// How far apart two pictures of one size are in their shape: both seen as a grid of 16 x 16
// blocks (each the mean colour of its pixels), the share of the blocks whose colours differ
// by more than 40 (red, green and blue differences summed).
double shapeDifference(const Image& a, const Image& b) {
    constexpr int kBlocks = 16;
    int differing = 0;
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            long sum[2][3] = {};
            const int x0 = bx * a.width / kBlocks, x1 = (bx + 1) * a.width / kBlocks;
            const int y0 = by * a.height / kBlocks, y1 = (by + 1) * a.height / kBlocks;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int k = 0; k < 2; ++k) {
                        const Rgba c = (k == 0 ? a : b).at(x, y);
                        sum[k][0] += c.r;
                        sum[k][1] += c.g;
                        sum[k][2] += c.b;
                    }
            const long n = static_cast<long>(x1 - x0) * (y1 - y0);
            long d = 0;
            for (int i = 0; i < 3; ++i)
                d += std::labs(sum[0][i] - sum[1][i]);
            differing += d > 40 * n;
        }
    return static_cast<double>(differing) / (kBlocks * kBlocks);
}

TEST(ThumbnailShapeTest, TheDenseTracksAreToldApartByTheirShape) {
    const TGRTrack tracks[] = {bench::randomLinesTrack(), bench::worstCaseTrack(),
                               bench::zigzagTrack()};
    const char* names[] = {"RandomLines", "WorstCase", "Zigzag"};
    for (const int size : {128, 256}) {
        std::vector<Image> thumbnails;
        for (const auto& t : tracks)
            thumbnails.push_back(renderThumbnail(t, size));
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                const double d = shapeDifference(thumbnails[static_cast<std::size_t>(i)],
                                                 thumbnails[static_cast<std::size_t>(j)]);
                std::printf("%d pixels: %s and %s differ in %.1f %% of their blocks\n", size,
                            names[i], names[j], 100 * d);
                EXPECT_GE(d, 0.25) << size << ": " << names[i] << " and " << names[j];
            }
    }
}

} // namespace
} // namespace mc
