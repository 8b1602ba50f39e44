#include "sample_tracks.h"

#include "track/lmap.h"

#include <cmath>
#include <random>

namespace mc::bench {

std::vector<std::uint8_t> typicalCells(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> cells(layout::kGridCells, 1); // grass
    const double cx = 256 + static_cast<double>(rng() % 40), cy = 256 + static_cast<double>(rng() % 40);
    const double rx = 150 + static_cast<double>(rng() % 60), ry = 120 + static_cast<double>(rng() % 60);
    const double wobble = 10 + static_cast<double>(rng() % 20);
    for (std::size_t y = 0; y < 512; ++y)
        for (std::size_t x = 0; x < 512; ++x) {
            const double dx = (static_cast<double>(x) - cx) / rx, dy = (static_cast<double>(y) - cy) / ry;
            const double angle = std::atan2(dy, dx);
            const double r = std::sqrt(dx * dx + dy * dy) * (1 + wobble / 300 * std::sin(5 * angle));
            std::uint8_t v = 1;
            if (r > 0.92 && r < 1.08)
                v = 3; // road
            else if ((r > 0.88 && r <= 0.92) || (r >= 1.08 && r < 1.12))
                v = 5; // kerb
            else if (r < 0.5)
                v = 2; // infield
            cells[512 * y + x] = v;
        }
    // A few trees and buildings.
    for (int k = 0; k < 60; ++k) {
        const std::size_t x0 = rng() % 500, y0 = rng() % 500, w = 2 + rng() % 10, h = 2 + rng() % 10;
        const auto v = static_cast<std::uint8_t>(6 + rng() % 8);
        for (std::size_t y = y0; y < std::min<std::size_t>(512, y0 + h); ++y)
            for (std::size_t x = x0; x < std::min<std::size_t>(512, x0 + w); ++x)
                cells[512 * y + x] = v;
    }
    return cells;
}

std::vector<std::uint8_t> worstCaseCells()
{
    std::vector<std::uint8_t> cells(layout::kGridCells);
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::uint8_t>(i % 16);
    return cells;
}

TGRTrack typicalTrack(unsigned seed)
{
    std::mt19937 rng(seed);
    TGRTrack t;
    t.Version = 0x105;
    t.Attr1 = 1;
    t.Attr4 = 100;
    t.Attr5 = 105;
    t.Attr6 = 1;
    const auto cells = typicalCells(seed);
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    t.HMap.resize(128 * 128);
    for (auto& h : t.HMap)
        h = static_cast<std::uint8_t>(rng() % 8);
    t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());
    const auto word = [&rng] { return static_cast<std::uint16_t>(rng() % 1024); };
    t.Placements.resize(20);
    for (auto& p : t.Placements)
        p = {word(), word(), word(), static_cast<std::uint16_t>(rng() % 62830)};
    t.PlacementCount = 20;
    t.Markers.resize(30);
    for (auto& m : t.Markers)
        m = {word(), word(), static_cast<std::uint16_t>(rng() % 62830)};
    t.MarkerCount = 30;
    t.Gates.resize(12);
    for (auto& g : t.Gates)
        g = {word(), word(), word(), word()};
    t.GateCount = 12;
    t.PathA.resize(200);
    for (auto& p : t.PathA)
        p = {word(), word()};
    t.PathACount = 200;
    t.PathB.resize(100);
    for (auto& p : t.PathB)
        p = {word(), word()};
    t.PathBCount = 100;
    return t;
}

} // namespace mc::bench
