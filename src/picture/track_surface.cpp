#include "track_surface.h"

#include "surface_colours.h"
#include "track/layout.h"
#include "track/lmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mc {

namespace {

constexpr int kSide = static_cast<int>(layout::kGridSide); // 512 cells

// Where the centre of each of the 512 cells of one axis falls between two samples of an
// n-sample height axis (sample i centred at (i + 0.5) * 512 / n cells), in integers so that
// a mirrored map gives exactly the mirrored weights.
struct HeightTap {
    int index = 0;    // first sample
    int fraction = 0; // weight of the next sample, 0..1023
};

std::vector<HeightTap> heightTaps(int n) {
    std::vector<HeightTap> taps(static_cast<std::size_t>(kSide));
    for (int c = 0; c < kSide; ++c) {
        const int at = (2 * c + 1) * n - kSide; // position in 1/1024 of a sample
        if (at <= 0)
            taps[static_cast<std::size_t>(c)] = {0, 0};
        else if (at >= 1024 * (n - 1))
            taps[static_cast<std::size_t>(c)] = {n - 2, 1024};
        else
            taps[static_cast<std::size_t>(c)] = {at / 1024, at % 1024};
    }
    return taps;
}

// Brightness of each cell, 256 = flat ground, from the height map.
std::vector<std::uint16_t> shading(const TGRTrack& track) {
    std::vector<std::uint16_t> shade(layout::kGridCells, 256);
    const std::size_t bytes = std::min<std::size_t>(track.HMapSize, track.HMap.size());
    int n = static_cast<int>(std::sqrt(static_cast<double>(bytes)));
    while (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) > bytes)
        --n;
    if (n < 2)
        return shade;
    const std::vector<HeightTap> taps = heightTaps(n);
    const auto h = [&](int row, int col) {
        return static_cast<std::int32_t>(track.HMap[static_cast<std::size_t>(row * n + col)]);
    };
    // Heights at the cell centres, scaled by 1024 * 1024: first along x for every sample row,
    // then along y.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(n * kSide));
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < kSide; ++c) {
            const HeightTap t = taps[static_cast<std::size_t>(c)];
            rows[static_cast<std::size_t>(j * kSide + c)] =
                h(j, t.index) * (1024 - t.fraction) + h(j, t.index + 1) * t.fraction;
        }
    std::vector<std::int32_t> height(layout::kGridCells);
    for (int y = 0; y < kSide; ++y) {
        const HeightTap t = taps[static_cast<std::size_t>(y)];
        const std::int32_t* a = &rows[static_cast<std::size_t>(t.index * kSide)];
        const std::int32_t* b = &rows[static_cast<std::size_t>((t.index + 1) * kSide)];
        for (int x = 0; x < kSide; ++x)
            height[static_cast<std::size_t>(y * kSide + x)] =
                a[x] * (1024 - t.fraction) + b[x] * t.fraction;
    }
    // Lambert light from the top of the picture, 45 degrees up; the x slope enters only
    // squared, so the shading is symmetric left to right. One height unit is taken as a
    // quarter of a cell, and the result is softened so that surfaces stay recognisable.
    constexpr double kUnitsPerStep = 1024.0 * 1024.0 * 2.0; // central difference over 2 cells
    constexpr double kHeightScale = 0.25;
    for (int y = 0; y < kSide; ++y) {
        const int up = std::max(y - 1, 0), down = std::min(y + 1, kSide - 1);
        for (int x = 0; x < kSide; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, kSide - 1);
            const auto at = [&](int row, int col) {
                return height[static_cast<std::size_t>(row * kSide + col)];
            };
            const double sx = (at(y, right) - at(y, left)) / kUnitsPerStep * kHeightScale;
            const double sy = (at(down, x) - at(up, x)) / kUnitsPerStep * kHeightScale;
            const double lit = (1 + sy) / std::sqrt(1 + sx * sx + sy * sy); // 1 on flat ground
            const double soft = std::clamp(1 + 0.55 * (lit - 1), 0.72, 1.22);
            shade[static_cast<std::size_t>(y * kSide + x)] =
                static_cast<std::uint16_t>(soft * 256 + 0.5); // positive: rounded
        }
    }
    return shade;
}

// The map at one pixel a cell, three ints (r, g, b) a cell.
std::vector<std::int32_t> surfaceLayer(const TGRTrack& track) {
    std::vector<std::uint8_t> cells(layout::kGridCells);
    decodeCells(track.LMap, track.LMapCount, CellStream(cells.data(), cells.size()));
    const std::vector<std::uint16_t> shade = shading(track);
    std::vector<std::int32_t> rgb(layout::kGridCells * 3);
    for (std::size_t i = 0; i < layout::kGridCells; ++i) {
        const Rgba c = surfaceColour(cells[i]);
        const std::int32_t s = shade[i];
        rgb[3 * i] = std::min(255, (c.r * s + 128) >> 8);
        rgb[3 * i + 1] = std::min(255, (c.g * s + 128) >> 8);
        rgb[3 * i + 2] = std::min(255, (c.b * s + 128) >> 8);
    }
    return rgb;
}

// Which cells an output pixel of one axis covers and by how much: pixel p spans
// [p * 512, (p + 1) * 512) and cell c spans [c * size, (c + 1) * size), so every pixel's
// weights add up to 512 and mirrored pixels get mirrored weights.
struct Tap {
    int cell = 0;
    int weight = 0;
};

std::vector<std::vector<Tap>> resampleTaps(int size) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(size));
    for (int p = 0; p < size; ++p) {
        const std::int64_t from = std::int64_t{p} * kSide, to = from + kSide;
        for (auto c = static_cast<int>(from / size); c < kSide && std::int64_t{c} * size < to;
             ++c) {
            const std::int64_t overlap =
                std::min(to, std::int64_t{c + 1} * size) - std::max(from, std::int64_t{c} * size);
            if (overlap > 0)
                taps[static_cast<std::size_t>(p)].push_back({c, static_cast<int>(overlap)});
        }
    }
    return taps;
}

// The side of the square height map: the largest n with n * n within its bytes.
int heightSide(const TGRTrack& track) {
    const std::size_t bytes = std::min<std::size_t>(track.HMapSize, track.HMap.size());
    int n = static_cast<int>(std::sqrt(static_cast<double>(bytes)));
    while (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) > bytes)
        --n;
    return n;
}

// Where the centre of each of the `size` pixels of one axis falls between two samples of an
// n-sample height axis, exactly: pixel p centred at (2p + 1) / (2 size) of the map, sample i
// at (2i + 1) / (2n). The weight of the next sample is `fraction` in units of 2 * size, so
// that mirrored pixels get exactly the mirrored weights.
std::vector<HeightTap> pixelHeightTaps(int n, int size) {
    std::vector<HeightTap> taps(static_cast<std::size_t>(size));
    const int unit = 2 * size;
    for (int p = 0; p < size; ++p) {
        const int at = (2 * p + 1) * n - size; // position in samples, times 2 * size
        if (at <= 0)
            taps[static_cast<std::size_t>(p)] = {0, 0};
        else if (at >= unit * (n - 1))
            taps[static_cast<std::size_t>(p)] = {n - 2, unit};
        else
            taps[static_cast<std::size_t>(p)] = {at / unit, at % unit};
    }
    return taps;
}

// Brightness of each pixel of a size x size picture smaller than the map, 256 = flat
// ground: the light of the map's shading, worked out at the pixels' centres and over the
// pixels' spacing rather than cell by cell.
std::vector<std::uint16_t> pixelShading(const TGRTrack& track, int size) {
    const auto pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint16_t> shade(pixels, 256);
    const int n = heightSide(track);
    if (n < 2)
        return shade;
    const std::vector<HeightTap> taps = pixelHeightTaps(n, size);
    const std::int64_t unit = 2 * size;
    const auto w = static_cast<std::size_t>(size);
    const auto h = [&](int row, int col) {
        return static_cast<std::int64_t>(track.HMap[static_cast<std::size_t>(row * n + col)]);
    };
    std::vector<std::int64_t> rows(static_cast<std::size_t>(n) * w);
    for (int j = 0; j < n; ++j)
        for (std::size_t p = 0; p < w; ++p) {
            const HeightTap t = taps[p];
            rows[static_cast<std::size_t>(j) * w + p] =
                h(j, t.index) * (unit - t.fraction) + h(j, t.index + 1) * t.fraction;
        }
    std::vector<std::int64_t> height(pixels);
    for (std::size_t q = 0; q < w; ++q) {
        const HeightTap t = taps[q];
        const std::int64_t* a = &rows[static_cast<std::size_t>(t.index) * w];
        const std::int64_t* b = &rows[static_cast<std::size_t>(t.index + 1) * w];
        for (std::size_t p = 0; p < w; ++p)
            height[q * w + p] = a[p] * (unit - t.fraction) + b[p] * t.fraction;
    }
    // As shading() does for the cells: heights scaled by unit * unit, a central difference
    // over two pixels of 512 / size cells each.
    const double unitsPerStep = static_cast<double>(unit * unit) * 2.0 * kSide / size;
    constexpr double kHeightScale = 0.25;
    for (int y = 0; y < size; ++y) {
        const int up = std::max(y - 1, 0), down = std::min(y + 1, size - 1);
        for (int x = 0; x < size; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, size - 1);
            const auto at = [&](int row, int col) {
                return height[static_cast<std::size_t>(row) * w + static_cast<std::size_t>(col)];
            };
            const double sx =
                static_cast<double>(at(y, right) - at(y, left)) / unitsPerStep * kHeightScale;
            const double sy =
                static_cast<double>(at(down, x) - at(up, x)) / unitsPerStep * kHeightScale;
            const double lit = (1 + sy) / std::sqrt(1 + sx * sx + sy * sy);
            const double soft = std::clamp(1 + 0.55 * (lit - 1), 0.72, 1.22);
            shade[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(soft * 256 + 0.5);
        }
    }
    return shade;
}

// A picture smaller than the map: each pixel the area-weighted mean of the surface colours
// of the cells it covers, shaded at the pixel.
Image smallSurfaceImage(const TGRTrack& track, int size) {
    std::vector<std::uint8_t> cells(layout::kGridCells);
    decodeCells(track.LMap, track.LMapCount, CellStream(cells.data(), cells.size()));
    // A surface colour with its channels 21 bits apart: within one row of cells, a pixel's
    // weighted sum (the weights of a pixel add up to 512) stays below 2^21 in each channel,
    // so one multiply adds all three.
    constexpr unsigned kShift = 21;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kShift) - 1;
    std::uint64_t packed[16];
    for (int v = 0; v < 16; ++v) {
        const Rgba c = surfaceColour(static_cast<std::uint8_t>(v));
        packed[v] = c.r | std::uint64_t{c.g} << kShift | std::uint64_t{c.b} << (2 * kShift);
    }
    const auto taps = resampleTaps(size);
    const auto width = static_cast<std::size_t>(size);
    // A cell is narrower than a pixel: it lies in one pixel, or across two, the rest of its
    // weight going to the next.
    struct Share {
        std::uint32_t pixel = 0, weight = 0, rest = 0;
    };
    std::vector<Share> shares(static_cast<std::size_t>(kSide));
    std::vector<bool> placed(static_cast<std::size_t>(kSide), false);
    for (std::size_t p = 0; p < width; ++p)
        for (const Tap& t : taps[p]) {
            Share& share = shares[static_cast<std::size_t>(t.cell)];
            if (!placed[static_cast<std::size_t>(t.cell)]) {
                share = {static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(t.weight), 0};
                placed[static_cast<std::size_t>(t.cell)] = true;
            } else {
                share.rest = static_cast<std::uint32_t>(t.weight);
            }
        }
    // Along x within each row of cells (one past the last pixel takes the rest of none),
    // those rows weighted into the pixel row.
    std::vector<std::uint64_t> rowSums(width + 1);
    std::vector<std::int32_t> sums(width * 3);
    const std::vector<std::uint16_t> shade = pixelShading(track, size);
    Image image(size, size);
    constexpr std::int32_t kTotal = kSide * kSide;
    for (std::size_t q = 0; q < width; ++q) {
        std::fill(sums.begin(), sums.end(), 0);
        for (const Tap& ty : taps[q]) {
            const std::uint8_t* row = &cells[static_cast<std::size_t>(ty.cell) * kSide];
            std::fill(rowSums.begin(), rowSums.end(), 0);
            for (std::size_t c = 0; c < static_cast<std::size_t>(kSide); ++c) {
                const Share share = shares[c];
                const std::uint64_t colour = packed[row[c] & 15];
                rowSums[share.pixel] += share.weight * colour;
                rowSums[share.pixel + 1] += share.rest * colour;
            }
            for (std::size_t p = 0; p < width; ++p)
                for (std::size_t k = 0; k < 3; ++k)
                    sums[3 * p + k] +=
                        ty.weight * static_cast<std::int32_t>(rowSums[p] >> (kShift * k) & kMask);
        }
        for (std::size_t p = 0; p < width; ++p) {
            const std::int32_t s = shade[q * width + p];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t mean = (sums[3 * p + k] + kTotal / 2) / kTotal;
                image.pixels[4 * (q * width + p) + k] =
                    static_cast<std::uint8_t>(std::min(255, (mean * s + 128) >> 8));
            }
        }
    }
    return image;
}

} // namespace

Image surfaceImage(const TGRTrack& track, int size) {
    if (size < kSide)
        return smallSurfaceImage(track, size);
    const std::vector<std::int32_t> rgb = surfaceLayer(track);
    Image image(size, size);
    if (size == kSide) {
        for (std::size_t i = 0; i < layout::kGridCells; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                image.pixels[4 * i + k] = static_cast<std::uint8_t>(rgb[3 * i + k]);
        return image;
    }
    // Area-weighted resampling, first along x, then along y.
    const auto taps = resampleTaps(size);
    const auto width = static_cast<std::size_t>(size);
    std::vector<std::int32_t> wide(static_cast<std::size_t>(kSide) * width * 3);
    for (std::size_t y = 0; y < static_cast<std::size_t>(kSide); ++y)
        for (std::size_t p = 0; p < width; ++p) {
            std::int32_t sum[3] = {0, 0, 0};
            for (const Tap& t : taps[p])
                for (std::size_t k = 0; k < 3; ++k)
                    sum[k] +=
                        t.weight * rgb[3 * (y * kSide + static_cast<std::size_t>(t.cell)) + k];
            for (std::size_t k = 0; k < 3; ++k)
                wide[3 * (y * width + p) + k] = sum[k];
        }
    constexpr std::int32_t kTotal = kSide * kSide;
    for (std::size_t q = 0; q < width; ++q)
        for (std::size_t p = 0; p < width; ++p) {
            std::int32_t sum[3] = {0, 0, 0};
            for (const Tap& t : taps[q])
                for (std::size_t k = 0; k < 3; ++k)
                    sum[k] +=
                        t.weight * wide[3 * (static_cast<std::size_t>(t.cell) * width + p) + k];
            for (std::size_t k = 0; k < 3; ++k)
                image.pixels[4 * (q * width + p) + k] =
                    static_cast<std::uint8_t>((sum[k] + kTotal / 2) / kTotal);
        }
    return image;
}

} // namespace mc
