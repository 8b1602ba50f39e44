#include "track_picture.h"

#include "canvas.h"
#include "label_text.h"
#include "stroke_layer.h"
#include "surface_colours.h"
#include "track/lmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace mc {

namespace {

constexpr int kSide = static_cast<int>(layout::kGridSide); // 512 cells

// Overlay colours.
constexpr Rgba kOutline{16, 16, 20, 255};
constexpr Rgba kRacingLine{255, 168, 0, 255};
constexpr Rgba kPitLine{64, 168, 255, 255};
constexpr Rgba kGate{255, 255, 255, 255};
constexpr Rgba kGridCar{232, 36, 36, 255};
constexpr Rgba kPitCrew{64, 168, 255, 255};
constexpr Rgba kObject{40, 36, 32, 255};
constexpr Rgba kObjectRing{250, 250, 240, 255};
constexpr Rgba kLegendStrip{24, 24, 28, 255};
constexpr Rgba kLabelText{255, 255, 255, 255};
constexpr Rgba kLegendBox{24, 24, 28, 215};

constexpr std::size_t kGridPlaces = 6; // the first six placements are the starting grid
constexpr int kLabelFurtherSteps = 3;  // how many times a crowded label moves further out

// --- surfaces and shading -------------------------------------------------------------------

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

Image surfaceImage(const TGRTrack& track, int size) {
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

// --- overlays ---------------------------------------------------------------------------------

// The pieces of a path seen so far, either way round: a hash set of open addressing.
class SegmentSet {
  public:
    explicit SegmentSet(std::size_t count) {
        std::size_t slots = 16;
        while (slots < 2 * count)
            slots *= 2;
        m_keys.resize(slots);
        m_used.resize(slots);
    }

    // False if the piece from a to b, or from b to a, was inserted before.
    bool insert(TPathPoint a, TPathPoint b) {
        const std::uint32_t p = std::uint32_t{a.X} << 16 | a.Y, q = std::uint32_t{b.X} << 16 | b.Y;
        const std::uint64_t key = std::uint64_t{std::min(p, q)} << 32 | std::max(p, q);
        const std::size_t mask = m_keys.size() - 1;
        for (std::size_t i = (key * 0x9E3779B97F4A7C15u) >> 32 & mask;; i = (i + 1) & mask) {
            if (!m_used[i]) {
                m_used[i] = 1;
                m_keys[i] = key;
                return true;
            }
            if (m_keys[i] == key)
                return false;
        }
    }

  private:
    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint8_t> m_used;
};

// Sizes of label and legend text, in 96-dpi pixels.
constexpr double kLabelEm = 14;       // digits about 10 pixels high
constexpr double kLabelOutline = 1.6; // how far the dark edge reaches beyond the letters
constexpr double kLabelGap = 2;       // between a label and what it names
constexpr double kLegendEm = 12;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class OverlayPainter {
  public:
    // `scale`: picture pixels a cell for the marks; `labelScale`: pixels a 96-dpi pixel for
    // the text.
    OverlayPainter(const TGRTrack& track, Image& image, double scale, double labelScale)
        : m_track(track), m_image(image), m_canvas(image), m_size(image.width), m_scale(scale),
          m_labelScale(labelScale) {}

    void paint(bool legend) {
        objects();
        path(m_track.PathB, m_track.PathBCount, kPitLine, 1.6, false);
        path(m_track.PathA, m_track.PathACount, kRacingLine, 2.0, true);
        gates();
        pitCrews();
        grid();
        // The numbers last, over every mark, each where it hides no car and no other number.
        gridNumbers();
        gateNumbers();
        if (legend)
            this->legend();
    }

    struct LegendLayout {
        int columns = 1;
        int columnWidth = 0;
        int rowHeight = 0;
        int pad = 0;
        int width = 0; // the box
        int height = 0;
    };
    static constexpr int kLegendEntries = 7;

    // The legend box at a label scale, its entries in `columns` columns.
    static LegendLayout legendLayout(double s, int columns) {
        LegendLayout l;
        l.columns = columns;
        l.pad = static_cast<int>(std::lround(5 * s));
        l.rowHeight = static_cast<int>(std::lround(16 * s));
        int textWidth = 0;
        for (const char* text : kLegendTexts)
            textWidth = std::max(textWidth, labelTextAdvance(text, kLegendEm * s));
        l.columnWidth = static_cast<int>(std::lround(sampleWidth(s))) + 2 * l.pad + textWidth;
        const int rows = (kLegendEntries + columns - 1) / columns;
        l.width = l.pad + columns * l.columnWidth;
        l.height = 2 * l.pad + rows * l.rowHeight;
        return l;
    }

    // The legend box with its top left corner at (x0, y0).
    void legendAt(int x0, int y0, const LegendLayout& layout, Rgba box) {
        const double s = m_labelScale;
        const int rows = (kLegendEntries + layout.columns - 1) / layout.columns;
        m_canvas.box(x0, y0, layout.width, layout.height, box);
        for (int i = 0; i < kLegendEntries; ++i) {
            const int x = x0 + layout.pad + (i / rows) * layout.columnWidth;
            const int y = y0 + layout.pad + (i % rows) * layout.rowHeight;
            const double middle = y + layout.rowHeight / 2.0;
            const Point a{x + 1.0 * s, middle}, b{x + sampleWidth(s) - 1.0 * s, middle};
            const Point mid{(a.x + b.x) / 2, a.y};
            switch (i) {
            case 0:
                m_canvas.line(a, b, 2.0 * m_scale, kRacingLine);
                arrowHead(mid, {1, 0}, kRacingLine);
                break;
            case 1:
                m_canvas.line(a, b, 1.6 * m_scale, kPitLine);
                break;
            case 2:
                m_canvas.line(a, b, 3.2 * m_scale, kOutline);
                m_canvas.line(a, b, 1.4 * m_scale, kGate);
                break;
            case 3:
                chequered(a, b);
                break;
            case 4:
                car(mid, {1, 0});
                break;
            case 5:
                pitCrew({mid.x - 3 * m_scale, mid.y}, {1, 0});
                break;
            default:
                m_canvas.disc(mid, 2.4 * m_scale, kObjectRing);
                m_canvas.disc(mid, 1.6 * m_scale, kObject);
            }
            const LabelText text = makeLabelText(kLegendTexts[i], kLegendEm * s, 0.8 * s);
            // The baseline a little below the middle, where letters without descenders look
            // centred.
            const int baseline = static_cast<int>(std::lround(middle + 0.36 * kLegendEm * s));
            paintLabelText(m_image, text,
                           x + static_cast<int>(std::lround(sampleWidth(s))) + layout.pad,
                           baseline - text.baseline, kLabelText, box);
        }
    }

  private:
    static constexpr const char* kLegendTexts[kLegendEntries] = {
        "Racing line", "Pit lane", "Checkpoint", "Start/finish", "Grid", "Pit crew", "Object"};

    static double sampleWidth(double s) { return 18 * s; }

    Point at(std::uint16_t x, std::uint16_t y) const {
        return {x * m_size / 1024.0, y * m_size / 1024.0};
    }
    static Point heading(std::uint16_t angle) {
        const double a = angle / 10000.0;
        return {std::cos(a), std::sin(a)};
    }

    // A batch of strokes of the given widths, in memory kept from batch to batch.
    StrokeLayer& layer(double width, double outlineWidth) {
        if (m_layer)
            m_layer->restart(width, outlineWidth);
        else
            m_layer.emplace(m_size, m_size, width, outlineWidth);
        return *m_layer;
    }

    void objects() {
        StrokeLayer& marks = layer(3.2 * m_scale, 4.8 * m_scale);
        const std::size_t count =
            std::min<std::size_t>(m_track.PlacementCount, m_track.Placements.size());
        for (std::size_t i = kGridPlaces; i < count; ++i)
            marks.dot(at(m_track.Placements[i].X, m_track.Placements[i].Y));
        marks.paintOnto(m_image, kObject, kObjectRing);
    }

    void path(const std::vector<TPathPoint>& points, std::size_t count, Rgba colour, double width,
              bool arrows) {
        count = std::min(count, points.size());
        if (count == 0)
            return;
        std::vector<Point> line(count);
        for (std::size_t i = 0; i < count; ++i)
            line[i] = at(points[i].X, points[i].Y);
        const double w = width * m_scale;
        StrokeLayer& stroke = layer(w, w + 1.8 * m_scale);
        // A piece drawn once more changes nothing: each is drawn once, however often the line
        // runs along it.
        SegmentSet drawn(count);
        std::vector<std::uint32_t> pieces; // where each piece starts
        pieces.reserve(count);
        for (std::size_t i = 0; i + 1 < count || i == 0; ++i) {
            const std::size_t j = std::min(i + 1, count - 1);
            if (drawn.insert(points[i], points[j]))
                pieces.push_back(static_cast<std::uint32_t>(i));
        }
        stroke.pieces(line, pieces);
        stroke.paintOnto(m_image, colour, kOutline);
        if (arrows)
            arrowsAlong(line, colour);
    }

    // Arrow heads every so often along the line, pointing from one point to the next.
    void arrowsAlong(const std::vector<Point>& line, Rgba colour) {
        double total = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            total += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
        if (!(total > 0) || !std::isfinite(total))
            return;
        const double spacing = std::max(56 * m_scale, total / 120); // at most about 120 arrows
        double next = spacing / 2, walked = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Point a = line[i], b = line[i + 1];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            while (length > 0 && next <= walked + length) {
                const double t = (next - walked) / length;
                arrowHead({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t},
                          {(b.x - a.x) / length, (b.y - a.y) / length}, colour);
                next += spacing;
            }
            walked += length;
        }
    }

    void arrowHead(Point centre, Point d, Rgba colour) {
        const auto shape = [&](double size) {
            const Point n{-d.y, d.x};
            return std::vector<Point>{
                {centre.x + d.x * size * 0.6, centre.y + d.y * size * 0.6},
                {centre.x - d.x * size * 0.4 + n.x * size * 0.45,
                 centre.y - d.y * size * 0.4 + n.y * size * 0.45},
                {centre.x - d.x * size * 0.4 - n.x * size * 0.45,
                 centre.y - d.y * size * 0.4 - n.y * size * 0.45},
            };
        };
        m_canvas.convexPolygon(shape(11 * m_scale), kOutline);
        m_canvas.convexPolygon(shape(8 * m_scale), colour);
    }

    // White lines, the last (the start/finish line) chequered.
    void gates() {
        const std::size_t count = std::min<std::size_t>(m_track.GateCount, m_track.Gates.size());
        if (count == 0)
            return;
        StrokeLayer& lines = layer(1.4 * m_scale, 3.2 * m_scale);
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const TGate& g = m_track.Gates[i];
            lines.line(at(g.X1, g.Y1), at(g.X2, g.Y2));
        }
        lines.paintOnto(m_image, kGate, kOutline);
        const TGate& last = m_track.Gates[count - 1];
        chequered(at(last.X1, last.Y1), at(last.X2, last.Y2));
    }

    // Each checkpoint's number beyond one of its ends, away from the track: the first end
    // unless a car or another number is there.
    void gateNumbers() {
        const std::size_t count = std::min<std::size_t>(m_track.GateCount, m_track.Gates.size());
        const double clearance = 2.5 * m_scale + kLabelGap * m_labelScale;
        for (std::size_t i = 0; i < count; ++i) {
            const TGate& g = m_track.Gates[i];
            const Point a = at(g.X1, g.Y1), b = at(g.X2, g.Y2);
            Point away{a.x - b.x, a.y - b.y};
            const double length = std::hypot(away.x, away.y);
            away = length > 0 ? Point{away.x / length, away.y / length} : Point{0, -1};
            const Place places[] = {{a, away, clearance},
                                    {b, {-away.x, -away.y}, clearance},
                                    {a, {away.y, -away.x}, clearance},
                                    {b, {away.y, -away.x}, clearance}};
            label(std::to_string(i + 1), places);
        }
    }

    void pitCrews() {
        for (std::size_t i = 0;
             i < std::min<std::size_t>(m_track.MarkerCount, m_track.Markers.size()); ++i) {
            const TMarker& m = m_track.Markers[i];
            pitCrew(at(m.X, m.Y), heading(m.Angle));
        }
    }

    void pitCrew(Point p, Point d) {
        const Point tip{p.x + d.x * 7 * m_scale, p.y + d.y * 7 * m_scale};
        m_canvas.line(p, tip, 3.4 * m_scale, kOutline);
        m_canvas.disc(p, 3.6 * m_scale, kOutline);
        m_canvas.disc(p, 2.6 * m_scale, kPitCrew);
        m_canvas.line(p, tip, 1.6 * m_scale, kGate);
    }

    std::size_t gridCount() const {
        return std::min(
            {std::size_t{m_track.PlacementCount}, m_track.Placements.size(), kGridPlaces});
    }

    void grid() {
        for (std::size_t i = 0; i < gridCount(); ++i) {
            const TPlacement& p = m_track.Placements[i];
            const Point c = at(p.X, p.Y);
            car(c, heading(p.Angle));
            // No number goes over a car.
            const double r = 5.5 * m_scale + 1;
            m_taken.push_back({c.x - r, c.y - r, c.x + r, c.y + r});
        }
    }

    // Each car's number beside it: on its left if there is room, else on its right, behind
    // or ahead of it.
    void gridNumbers() {
        for (std::size_t i = 0; i < gridCount(); ++i) {
            const TPlacement& p = m_track.Placements[i];
            const Point c = at(p.X, p.Y), d = heading(p.Angle);
            const Point left{d.y, -d.x};
            const double side = 3.0 * m_scale + kLabelGap * m_labelScale,
                         end = 5.5 * m_scale + kLabelGap * m_labelScale;
            const Place places[] = {{c, left, side},
                                    {c, {-left.x, -left.y}, side},
                                    {c, {-d.x, -d.y}, end},
                                    {c, d, end}};
            label(std::to_string(i + 1), places);
        }
    }

    // A car seen from above, with a white spot at the front.
    void car(Point c, Point d) {
        carShape(c, d, 1.0 + 0.25 / m_scale, kOutline);
        carShape(c, d, 1.0, kGridCar);
        m_canvas.disc({c.x + d.x * 2.6 * m_scale, c.y + d.y * 2.6 * m_scale}, 1.3 * m_scale, kGate);
    }

    // A box with a pointed nose, 11 x 6 pixels at one pixel a cell.
    void carShape(Point c, Point d, double grow, Rgba colour) {
        const double half = 5.5 * m_scale * grow, side = 3.0 * m_scale * grow,
                     nose = 3.0 * m_scale * grow;
        const Point n{-d.y, d.x};
        const auto p = [&](double along, double across) {
            return Point{c.x + d.x * along + n.x * across, c.y + d.y * along + n.y * across};
        };
        const Point shape[] = {p(-half, -side), p(half - nose, -side), p(half, 0),
                               p(half - nose, side), p(-half, side)};
        m_canvas.convexPolygon(shape, colour);
    }

    // The start/finish line: black and white squares.
    void chequered(Point a, Point b) {
        const double width = 4.5 * m_scale;
        m_canvas.line(a, b, width + 1.6 * m_scale, kOutline);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int pieces = std::clamp(static_cast<int>(length / width), 1, 200);
        for (int k = 0; k < pieces; k += 2) {
            const double t0 = static_cast<double>(k) / pieces,
                         t1 = static_cast<double>(k + 1) / pieces;
            const Point p{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
            const Point q{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
            const Point n{-(b.y - a.y) / length * width / 2, (b.x - a.x) / length * width / 2};
            const Point square[] = {{p.x + n.x, p.y + n.y},
                                    {q.x + n.x, q.y + n.y},
                                    {q.x - n.x, q.y - n.y},
                                    {p.x - n.x, p.y - n.y}};
            if (length > 0)
                m_canvas.convexPolygon(square, kGate);
        }
    }

    // A place for a label: at `clearance` from `anchor` in the (unit) direction `towards`.
    struct Place {
        Point anchor;
        Point towards;
        double clearance;
    };

    // Lays the number at the first of the places where it stays inside the picture and
    // hides no car and no number laid before. Where a tight grid or a cluster of gates leaves
    // none, the same places are tried again a label's height further out each time, so that
    // numbers stand apart rather than on each other; at the first place if none is free.
    void label(const std::string& text, std::span<const Place> places) {
        const LabelText shape =
            makeLabelText(text, kLabelEm * m_labelScale, kLabelOutline * m_labelScale);
        if (shape.width == 0 || places.empty())
            return;
        // The letters' own box, without the outline, is what must keep clear.
        const double margin = std::ceil(kLabelOutline * m_labelScale) + 1;
        const double w = shape.width - 2 * margin, h = shape.height - 2 * margin;
        const auto boxAt = [&](const Place& p) {
            const double reach =
                p.clearance + std::abs(p.towards.x) * w / 2 + std::abs(p.towards.y) * h / 2;
            const double cx = p.anchor.x + p.towards.x * reach,
                         cy = p.anchor.y + p.towards.y * reach;
            return Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
        };
        // Numbers keep a little space between them, so that two never read as one.
        const double space = kLabelGap * m_labelScale;
        const auto isFree = [&](const Box& box) {
            if (box.x0 < 0 || box.y0 < 0 || box.x1 > m_size || box.y1 > m_size)
                return false;
            const Box spaced{box.x0 - space, box.y0 - space, box.x1 + space, box.y1 + space};
            return std::none_of(m_taken.begin(), m_taken.end(),
                                [&](const Box& t) { return t.overlaps(spaced); });
        };
        Box chosen = boxAt(places[0]);
        bool found = false;
        for (int further = 0; further <= kLabelFurtherSteps && !found; ++further)
            for (Place p : places) {
                p.clearance += further * (h + space);
                if (const Box box = boxAt(p); isFree(box)) {
                    chosen = box;
                    found = true;
                    break;
                }
            }
        // Kept inside the picture, however far off the thing it names lies.
        const double x = std::clamp(chosen.x0, 0.0, std::max(0.0, m_size - w));
        const double y = std::clamp(chosen.y0, 0.0, std::max(0.0, m_size - h));
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        m_taken.push_back({x, y, x + w, y + h});
        if (m_record)
            m_record->labels.push_back({text, x, y, x + w, y + h});
        paintLabelText(m_image, shape, static_cast<int>(std::lround(x - margin)),
                       static_cast<int>(std::lround(y - margin)), kLabelText, kOutline);
    }

    // The legend goes into the corner where it hides the fewest marks.
    void legend() {
        const LegendLayout layout = legendLayout(m_labelScale, 1);
        const int w = layout.width, h = layout.height;
        const int margin = static_cast<int>(std::lround(4 * m_labelScale));
        const int x0 = chooseCorner(w + margin, h + margin) % 2 == 0 ? margin : m_size - w - margin;
        const int y0 = m_corner / 2 == 0 ? margin : m_size - h - margin;
        if (m_record)
            m_record->legendCorner = m_corner;
        legendAt(x0, y0, layout, kLegendBox);
    }

    // 0 top left, 1 top right, 2 bottom left, 3 bottom right; remembered in m_corner.
    int chooseCorner(int w, int h) {
        int marks[4] = {0, 0, 0, 0};
        const auto count = [&](Point p) {
            const bool left = p.x < w, right = p.x >= m_size - w, top = p.y < h,
                       bottom = p.y >= m_size - h;
            marks[0] += left && top;
            marks[1] += right && top;
            marks[2] += left && bottom;
            marks[3] += right && bottom;
        };
        for (const auto& p : m_track.PathA)
            count(at(p.X, p.Y));
        for (const auto& p : m_track.PathB)
            count(at(p.X, p.Y));
        for (const auto& g : m_track.Gates) {
            count(at(g.X1, g.Y1));
            count(at(g.X2, g.Y2));
        }
        for (const auto& p : m_track.Placements)
            count(at(p.X, p.Y));
        for (const auto& m : m_track.Markers)
            count(at(m.X, m.Y));
        m_corner = 2;
        for (const int c : {2, 3, 0, 1})
            if (marks[c] < marks[m_corner])
                m_corner = c;
        return m_corner;
    }

    const TGRTrack& m_track;
    Image& m_image;
    Canvas m_canvas;
    int m_size;
    double m_scale;      // pixels a cell, at least 0.6 so that small pictures keep visible marks
    double m_labelScale; // pixels a 96-dpi pixel, for text
    std::vector<Box> m_taken; // cars and numbers laid so far
    std::optional<StrokeLayer> m_layer;
    int m_corner = 2;

  public:
    PictureLabels* m_record = nullptr; // where the numbers and the legend went, when asked
};

} // namespace

namespace {

Image renderRecording(const TGRTrack& track, const PictureOptions& options, PictureLabels* record) {
    if (options.size < 1 || options.size > kMaxPictureSize)
        throw std::invalid_argument("picture size " + std::to_string(options.size) +
                                    " is not within 1.." + std::to_string(kMaxPictureSize));
    if (!(options.labelScale > 0 && options.labelScale <= 16))
        throw std::invalid_argument("label scale " + std::to_string(options.labelScale) +
                                    " is not within 0..16");
    Image image = surfaceImage(track, options.size);
    if (options.overlays) {
        OverlayPainter painter(track, image, std::max(options.size / 512.0, 0.6),
                               options.labelScale);
        painter.m_record = record;
        painter.paint(options.legend);
    }
    return image;
}

} // namespace

Image renderTrack(const TGRTrack& track, const PictureOptions& options) {
    return renderRecording(track, options, nullptr);
}

PictureLabels pictureLabels(const TGRTrack& track, const PictureOptions& options) {
    PictureLabels labels;
    renderRecording(track, options, &labels);
    return labels;
}

Image renderTrack(const TGRTrack& track, int size) {
    return renderTrack(track, PictureOptions{size, true, size >= 384});
}

Image renderLegend(int width, double labelScale) {
    if (width < 1 || width > kMaxPictureSize)
        throw std::invalid_argument("legend width " + std::to_string(width) + " is not within 1.." +
                                    std::to_string(kMaxPictureSize));
    if (!(labelScale > 0 && labelScale <= 16))
        throw std::invalid_argument("label scale " + std::to_string(labelScale) +
                                    " is not within 0..16");
    int columns = OverlayPainter::kLegendEntries;
    while (columns > 1 && OverlayPainter::legendLayout(labelScale, columns).width > width)
        --columns;
    const auto layout = OverlayPainter::legendLayout(labelScale, columns);
    Image image(width, layout.height, kLegendStrip);
    const TGRTrack empty;
    OverlayPainter painter(empty, image, labelScale, labelScale);
    painter.legendAt(0, 0, layout, kLegendStrip);
    return image;
}

} // namespace mc
