/*
 * Generates the tracks that the benchmarks and example programs work on, from small ones to ones
 * with very long lists. Cells are first painted into a plain 512 x 512 array, row by row, and then
 * encoded into the track's items; later shapes cover earlier ones. Random values come from a
 * generator seeded within each function, so a seed gives the same track again, provided that the
 * order of the draws is kept. Each list is stored next to a separate count, and the two have to be
 * set together.
 */
#include "sample_tracks.h"

#include "track/lmap.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace mc::bench {

// Paints a wavy elliptical ring of road with kerbs on both sides, then scatters rectangles over
// it.
std::vector<std::uint8_t> typicalCells(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> cells(layout::kGridCells, 1); // grass
    const double cx = 256 + static_cast<double>(rng() % 40),
                 cy = 256 + static_cast<double>(rng() % 40);
    const double rx = 150 + static_cast<double>(rng() % 60),
                 ry = 120 + static_cast<double>(rng() % 60);
    const double wobble = 10 + static_cast<double>(rng() % 20);
    for (std::size_t y = 0; y < 512; ++y)
        for (std::size_t x = 0; x < 512; ++x) {
            const double dx = (static_cast<double>(x) - cx) / rx,
                         dy = (static_cast<double>(y) - cy) / ry;
            const double angle = std::atan2(dy, dx);
            // Distance from the centre, scaled so that the plain ellipse lies at 1. The sine makes
            // five bulges round the loop; with `wobble` from 10 to 29 it shifts the distance by at
            // most about 10 percent.
            const double r =
                std::sqrt(dx * dx + dy * dy) * (1 + wobble / 300 * std::sin(5 * angle));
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
        // Corners of 0 to 499 and sides of 2 to 11 end at 510 at the latest, inside the grid.
        const std::size_t x0 = rng() % 500, y0 = rng() % 500, w = 2 + rng() % 10,
                          h = 2 + rng() % 10;
        // Values 6 to 13, none of which the ring or its surroundings use.
        const auto v = static_cast<std::uint8_t>(6 + rng() % 8);
        for (std::size_t y = y0; y < std::min<std::size_t>(512, y0 + h); ++y)
            for (std::size_t x = x0; x < std::min<std::size_t>(512, x0 + w); ++x)
                cells[512 * y + x] = v;
    }
    return cells;
}

// No two neighbouring cells are equal, not even across a row end, where 15 is followed by 0. Every
// run is therefore a single cell long, the most runs a grid can have.
std::vector<std::uint8_t> worstCaseCells() {
    std::vector<std::uint8_t> cells(layout::kGridCells);
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::uint8_t>(i % 16);
    return cells;
}

// Fills every list with random entries of a fixed number. The cells use a generator of their own
// with the same seed, so changes to the painting do not shift the draws made here.
TGRTrack typicalTrack(unsigned seed) {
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
    // Positions run from 0 to 1023, in half cells. The angle runs from 0 to 62829, in
    // ten-thousandths of a radian, just under a full turn.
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

// `items` is the expected number of runs, not an exact one. It must be at least 1, since the
// subtraction is unsigned; 1 gives a uniform grid, and values beyond the grid size are capped, so
// that every cell changes. For 16000 items the chance is 15999 / 262143, about 6.1 percent a cell.
// The product stays below 2^50 and fits 64 bits.
std::vector<std::uint8_t> noisyCells(std::size_t items, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> cells(layout::kGridCells);
    // Chance of a change in 2^32: (items - 1) changes over 262143 steps.
    const std::uint64_t chance = (std::min<std::uint64_t>(items, layout::kGridCells) - 1) *
                                 (std::uint64_t{1} << 32) / (layout::kGridCells - 1);
    std::uint8_t v = static_cast<std::uint8_t>(rng() % 16);
    for (auto& cell : cells) {
        // Adds 1 to 15 modulo 16, so a hit cannot give the old value again: 15 with a draw of 0
        // becomes 0. On the first cell a hit merely changes the starting value.
        if (rng() < chance)
            v = static_cast<std::uint8_t>((v + 1 + rng() % 15) % 16);
        cell = v;
    }
    return cells;
}

// The cells use the full seed, but everything else comes from just four typical tracks, by `seed %
// 4`.
TGRTrack noisyTrack(std::size_t items, unsigned seed) {
    TGRTrack t = typicalTrack(seed % 4);
    const auto cells = noisyCells(items, seed);
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    return t;
}

// Eight rectangles on a uniform background give few runs. Corners up to 479 and sides up to 31 end
// at 510, so no clipping is needed.
TGRTrack smallTrack(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> cells(layout::kGridCells, static_cast<std::uint8_t>(rng() % 4));
    for (int k = 0; k < 8; ++k) {
        const std::size_t x0 = rng() % 480, y0 = rng() % 480, w = 4 + rng() % 28,
                          h = 4 + rng() % 28;
        const auto v = static_cast<std::uint8_t>(rng() % 16);
        for (std::size_t y = y0; y < y0 + h; ++y)
            for (std::size_t x = x0; x < x0 + w; ++x)
                cells[512 * y + x] = v;
    }
    TGRTrack t;
    // One of 0x103, 0x104 and 0x105.
    t.Version = static_cast<std::uint16_t>(0x103 + rng() % 3);
    t.Attr5 = 105;
    t.Attr6 = 1;
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    // A side of 0 to 96. Zero leaves the height map empty, and the largest, 9216 entries, fits the
    // 16-bit size.
    const std::size_t side = rng() % 97;
    t.HMap.resize(side * side);
    for (auto& h : t.HMap)
        h = static_cast<std::uint8_t>(rng());
    t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());
    const auto word = [&rng] { return static_cast<std::uint16_t>(rng() % 1024); };
    t.Placements.resize(6 + rng() % 20);
    for (auto& p : t.Placements)
        p = {word(), word(), word(), static_cast<std::uint16_t>(rng() % 62830)};
    t.PlacementCount = static_cast<std::uint16_t>(t.Placements.size());
    t.Gates.resize(2 + rng() % 10);
    for (auto& g : t.Gates)
        g = {word(), word(), word(), word()};
    t.GateCount = static_cast<std::uint8_t>(t.Gates.size());
    t.PathA.resize(10 + rng() % 60);
    for (auto& p : t.PathA)
        p = {word(), word()};
    t.PathACount = static_cast<std::uint16_t>(t.PathA.size());
    return t;
}

} // namespace mc::bench

namespace mc::bench {

namespace {

constexpr double kTau = 6.283185307179586;

// The centre line of the circuit in cells, for t in 0..2 pi, driven with t growing.
struct Circuit {
    double cx, cy, rx, ry, wobble;
    // At t = 0 the cosines are 1 and the sines 0, so the start lies at x = cx + rx + wobble, y =
    // cy, and the line runs towards larger y there.
    double x(double t) const { return cx + rx * std::cos(t) + wobble * std::cos(3 * t); }
    double y(double t) const { return cy + ry * std::sin(t) + 0.8 * wobble * std::sin(2 * t); }
    // Takes the direction from two points close to either side of t. atan2 needs only their ratio,
    // so the difference is not divided by 2h. The result jumps by a full turn where it passes pi.
    double heading(double t) const {
        const double h = 1e-4;
        return std::atan2(y(t + h) - y(t - h), x(t + h) - x(t - h));
    }
};

// Converts cells to half cells, clamped to 0 to 1024: 256.3 becomes 513.
std::uint16_t coord(double cells) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(cells, 0.0, 512.0) * 2));
}

// fmod keeps the sign, so a negative angle is raised by a turn: -pi/2 becomes 47124. The final
// modulo folds the few values from 62830 up, which rounding near a full turn can give, back to 0,
// 1 or 2.
std::uint16_t angleOf(double radians) {
    double a = std::fmod(radians, kTau);
    if (a < 0)
        a += kTau;
    return static_cast<std::uint16_t>(std::lround(a * 10000) % 62830);
}

// Paints a disc of radius `r`, testing cell centres and skipping cells outside the grid, so shapes
// may overlap its edge. With `only` set, just the cells that hold that value are painted; 255
// means no such limit and cannot serve as a filter.
void stamp(std::vector<std::uint8_t>& cells, double x, double y, double r, std::uint8_t value,
           std::uint8_t only = 255) {
    for (int j = static_cast<int>(y - r); j <= static_cast<int>(y + r) + 1; ++j)
        for (int i = static_cast<int>(x - r); i <= static_cast<int>(x + r) + 1; ++i) {
            if (i < 0 || j < 0 || i >= 512 || j >= 512 ||
                (i + 0.5 - x) * (i + 0.5 - x) + (j + 0.5 - y) * (j + 0.5 - y) > r * r)
                continue;
            auto& cell = cells[512 * static_cast<std::size_t>(j) + static_cast<std::size_t>(i)];
            if (only == 255 || cell == only)
                cell = value;
        }
}

} // namespace

// Builds a complete circuit. The order of painting matters: sand and gravel first, then pit lane,
// kerbs, road and start line, each covering what lies below. mt19937 gives the same numbers
// everywhere, but the standard leaves the method of uniform_real_distribution open, so another
// standard library may yield another shape for a seed.
TGRTrack circuitTrack(unsigned seed) {
    std::mt19937 rng(seed);
    const auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const Circuit c{256 + uniform(-10, 10), 250 + uniform(-10, 10), uniform(165, 185),
                    uniform(125, 145), uniform(18, 34)};
    constexpr double kHalfWidth = 10;                       // cells
    std::vector<std::uint8_t> cells(layout::kGridCells, 2); // grass

    // A sand trap outside the first bend and a gravel bed outside the third.
    for (const auto& [t, value] :
         {std::pair{0.95, std::uint8_t{6}}, std::pair{3.0, std::uint8_t{5}}}) {
        // A disc of radius 30 centred 34 cells from the line's point comes within 4 cells of it,
        // and the road, painted later, covers that part.
        const double out = 34;
        const double nx = std::cos(t), ny = std::sin(t);
        stamp(cells, c.x(t) + nx * out, c.y(t) + ny * out, 30, value);
    }
    // A muddy patch in the infield.
    stamp(cells, c.cx - 40, c.cy + 20, 18, 4);
    // The pit lane: inside the start straight, on the second tarmac shade.
    std::vector<TPathPoint> pit;
    for (double t = -0.55; t <= 0.55; t += 0.01) {
        const double h = c.heading(t);
        // The lane leaves the line at t = -0.55 and rejoins it at 0.55. It is 12 cells away at
        // ±0.45 and the full 24 from -0.35 to 0.35.
        const double off = 24 * std::min(1.0, (0.55 - std::abs(t)) / 0.2);
        // The offset is perpendicular to the heading. At t = 0 the heading is pi/2, which puts the
        // lane at larger x than the road.
        const double px = c.x(t) + std::sin(h) * off, py = c.y(t) - std::cos(h) * off;
        stamp(cells, px, py, 5, 1);
        // Keeps about one point in ten steps. Without the 1e-9, a sum rounded to just below a
        // multiple of 0.1 would take its point one step later.
        if (std::fmod(t + 0.55 + 1e-9, 0.1) < 0.01)
            pit.push_back({coord(px), coord(py)});
    }
    // Kerbs where the line bends, then the road over them.
    for (double t = 0; t < kTau; t += 0.004) {
        // Change of heading over 0.1 of t. The upper limit of 3 rejects the jump of nearly 2 pi
        // where the heading wraps round, which is no bend.
        const double bend = std::abs(c.heading(t + 0.05) - c.heading(t - 0.05));
        if (bend > 0.05 && bend < 3)
            stamp(cells, c.x(t), c.y(t), kHalfWidth + 2.5, 3);
    }
    // A step moves the disc by less than 2 cells, so the discs merge into an even band. With
    // radius 10 over the kerbs' 12.5, a rim of 2.5 cells stays visible.
    for (double t = 0; t < kTau; t += 0.004)
        stamp(cells, c.x(t), c.y(t), kHalfWidth, 0);
    // The white start line across the road at t = 0.
    {
        const double h = c.heading(0);
        // Small discs in a row across the road. The last argument limits them to cells of value 0,
        // so kerb and grass keep their values.
        for (double s = -kHalfWidth; s <= kHalfWidth; s += 0.5)
            stamp(cells, c.x(0) - std::sin(h) * s, c.y(0) + std::cos(h) * s, 1.2, 9, 0);
    }

    TGRTrack t;
    t.Version = 0x105;
    t.Attr1 = 2;
    t.Attr2 = 20;
    t.Attr3 = 600;
    t.Attr5 = 105;
    t.Attr6 = 1;
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());

    // Two hills and a slope on a 64 x 64 height map.
    constexpr int n = 64;
    t.HMap.resize(n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Centre of the height sample in cells. A sample spans 8 cells, so i = 0 lies at 4.
            const double x = (i + 0.5) * 512 / n, y = (j + 0.5) * 512 / n;
            const auto hill = [&](double hx, double hy, double r, double height) {
                // A bell shape: `height` at the centre, about 37 percent of it at distance `r`.
                return height * std::exp(-((x - hx) * (x - hx) + (y - hy) * (y - hy)) / (r * r));
            };
            const double h = 40 + 0.08 * y + hill(c.cx + 60, c.cy - 20, 70, 90) +
                             hill(60, 450, 60, 70) + hill(470, 60, 50, 60);
            // Overlapping hills add up, so the sum is clamped before it is narrowed to a byte.
            t.HMap[static_cast<std::size_t>(j * n + i)] =
                static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
        }
    t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());

    // Racing line: 30 points round the loop; checkpoints across it, the last on the start line.
    for (int k = 0; k < 30; ++k) {
        const double a = kTau * k / 30 + 0.05;
        t.PathA.push_back({coord(c.x(a)), coord(c.y(a))});
    }
    t.PathACount = static_cast<std::uint16_t>(t.PathA.size());
    t.PathB = pit;
    t.PathBCount = static_cast<std::uint16_t>(t.PathB.size());
    for (int k = 1; k <= 8; ++k) {
        // k = 8 gives a full turn, which is the start line again. The ends lie 13 cells from the
        // centre line, 3 beyond the road's edge.
        const double a = kTau * k / 8, h = c.heading(a), s = kHalfWidth + 3;
        t.Gates.push_back({coord(c.x(a) - std::sin(h) * s), coord(c.y(a) + std::cos(h) * s),
                           coord(c.x(a) + std::sin(h) * s), coord(c.y(a) - std::cos(h) * s)});
    }
    t.GateCount = static_cast<std::uint8_t>(t.Gates.size());

    // The starting grid behind the start line, two by two, then trees and buildings.
    for (int k = 0; k < 6; ++k) {
        // Negative t lies behind the start line, as driving goes with growing t. Each place is
        // 0.045 further back than the last, and the sides alternate at 4.05 cells from the centre
        // line, well within the road.
        const double a = -0.06 - 0.045 * k, h = c.heading(a),
                     side = (k % 2 == 0 ? -4.5 : 4.5) * 0.9;
        t.Placements.push_back({0, coord(c.x(a) - std::sin(h) * side),
                                coord(c.y(a) + std::cos(h) * side), angleOf(h)});
    }
    // Adds 40 to the 6 grid places. A spot that is not grass is drawn again, so the loop needs
    // some grass left to end. Coordinates from 10 to 502 keep the cell index within the grid.
    while (t.Placements.size() < 46) {
        const double x = uniform(10, 502), y = uniform(10, 502);
        if (cells[512 * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)] != 2)
            continue;
        t.Placements.push_back({static_cast<std::uint16_t>(1 + rng() % 5), coord(x), coord(y),
                                angleOf(uniform(0, kTau))});
    }
    t.PlacementCount = static_cast<std::uint16_t>(t.Placements.size());
    // Pit crews beside the pit lane, facing it.
    for (int k = 0; k < 4; ++k) {
        // 32 cells out is 3 beyond the pit lane's far edge at 24 + 5. All four values of t fall
        // where the lane has its full offset, and the quarter turn points them back across it.
        const double a = -0.24 + 0.13 * k, h = c.heading(a), off = 24 + 8;
        t.Markers.push_back({coord(c.x(a) + std::sin(h) * off), coord(c.y(a) - std::cos(h) * off),
                             angleOf(h + kTau / 4)});
    }
    t.MarkerCount = static_cast<std::uint8_t>(t.Markers.size());
    const char author[] = "Generated circuit";
    // The -1 leaves out the terminating zero, so 17 characters are copied.
    std::copy(author, author + sizeof author - 1, t.ShortText.begin());
    t.FinalValue = 2400;
    return t;
}

// Starts from a typical track and replaces the cell map and every list with a very long one. Lists
// of 255 and 65535 entries match the highest values of 8-bit and 16-bit counts.
TGRTrack worstCaseTrack() {
    std::mt19937 rng(7);
    const auto word = [&rng] { return static_cast<std::uint16_t>(rng() % 1024); };
    TGRTrack t = typicalTrack(1);
    const auto cells = worstCaseCells();
    t.LMap = encodeCells(ConstCellStream(cells.data(), cells.size()));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    // 65025 entries fit the 16-bit size; 256 x 256 would wrap to 0.
    t.HMap.resize(255 * 255);
    for (auto& h : t.HMap)
        h = static_cast<std::uint8_t>(rng());
    t.HMapSize = static_cast<std::uint16_t>(t.HMap.size());
    t.Gates.resize(255);
    for (auto& g : t.Gates)
        g = {word(), word(), word(), word()};
    t.GateCount = 255;
    // A racing line as a track builder's tool would store it at its longest: 65535 points
    // close together, eight laps round a wavy circuit.
    const Circuit c{256, 256, 200, 180, 30};
    t.PathA.resize(65535);
    for (std::size_t k = 0; k < t.PathA.size(); ++k) {
        // `a / 8` makes one turn over all eight laps, so the shift drifts by up to 6 cells and the
        // laps do not all lie on top of each other.
        const double a = kTau * 8 * static_cast<double>(k) / 65535, lane = 6 * std::sin(a / 8);
        t.PathA[k] = {coord(c.x(a) + lane), coord(c.y(a) + lane)};
    }
    t.PathACount = 65535;
    t.PathB.resize(255);
    for (auto& p : t.PathB)
        p = {word(), word()};
    t.PathBCount = 255;
    t.Placements.resize(65535);
    for (auto& p : t.Placements)
        p = {word(), word(), word(), static_cast<std::uint16_t>(rng() % 62830)};
    t.PlacementCount = 65535;
    t.Markers.resize(255);
    for (auto& m : t.Markers)
        m = {word(), word(), static_cast<std::uint16_t>(rng() % 62830)};
    t.MarkerCount = 255;
    return t;
}

// Keeps the length of the path, so its count stays right, but draws each point anywhere on the
// map. Neighbouring points then lie far apart and the lines between them are long.
TGRTrack randomLinesTrack() {
    std::mt19937 rng(11);
    TGRTrack t = worstCaseTrack();
    for (auto& p : t.PathA)
        p = {static_cast<std::uint16_t>(rng() % 1024), static_cast<std::uint16_t>(rng() % 1024)};
    return t;
}

// Sends the path from corner to corner, so that its lines alternate between a full diagonal and a
// full side. The number of points stays at 65535.
TGRTrack zigzagTrack() {
    TGRTrack t = worstCaseTrack();
    constexpr TPathPoint corners[] = {{0, 0}, {1023, 1023}, {1023, 0}, {0, 1023}};
    for (std::size_t k = 0; k < t.PathA.size(); ++k)
        t.PathA[k] = corners[k % 4];
    return t;
}

} // namespace mc::bench
