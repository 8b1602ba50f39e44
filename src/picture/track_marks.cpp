/*
 * Draws a track's marks onto a picture: the path with its arrows, gates, pit crews, grid cars and
 * other objects. Track positions go through at() to become picture points, and sizes are
 * multiplied by m_scale. Long batches of strokes are gathered in one StrokeLayer that is reused
 * from mark to mark, while single shapes go straight to the canvas. Later calls paint over earlier
 * ones, so the order in which a caller draws the marks decides which stay visible.
 */
#include "track_marks.h"

#include <algorithm>
#include <cmath>

namespace mc {

namespace {

// The pieces of a path seen so far, either way round: a hash set of open addressing.
class SegmentSet {
  public:
    // The slot count is a power of two, so that insert() can wrap with a mask, and at least twice
    // `count`: 100 pieces get 256 slots. At most `count` inserts may follow, as the table never
    // grows and a probe ends only at a free slot or an equal key.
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
        // The smaller end goes in the upper half, which makes both directions one key: (1,2)-(3,4)
        // and (3,4)-(1,2) both give 0x0001000200030004.
        const std::uint64_t key = std::uint64_t{std::min(p, q)} << 32 | std::max(p, q);
        const std::size_t mask = m_keys.size() - 1;
        // The shift binds before the mask, so the slot comes from the product's upper 32 bits;
        // after a collision the next slot is tried, wrapping at the end.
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
    // Kept apart from the keys because 0 is a valid key: a dot at (0,0).
    std::vector<std::uint8_t> m_used;
};

} // namespace

std::size_t gridCount(const TGRTrack& track) {
    return std::min({std::size_t{track.PlacementCount}, track.Placements.size(), kGridPlaces});
}

// The angle counts ten-thousandths of a radian: 15708 gives about {0, 1}. The result has length 1,
// which the shapes drawn along it rely on.
Point MarkPainter::heading(std::uint16_t angle) {
    const double a = angle / 10000.0;
    return {std::cos(a), std::sin(a)};
}

// Each call empties the one shared layer, so a batch must be painted before the next is begun, and
// an earlier reference then refers to the new batch.
StrokeLayer& MarkPainter::layer(double width, double outlineWidth) {
    if (m_layer)
        m_layer->restart(width, outlineWidth);
    else
        m_layer.emplace(m_size, m_size, width, outlineWidth);
    return *m_layer;
}

void MarkPainter::objects(const TGRTrack& track) {
    StrokeLayer& marks = layer(3.2 * m_scale, 4.8 * m_scale);
    const std::size_t count = std::min<std::size_t>(track.PlacementCount, track.Placements.size());
    // Starts after the places that grid() draws as cars; with no more placements than those,
    // nothing is gathered.
    for (std::size_t i = kGridPlaces; i < count; ++i)
        marks.dot(at(track.Placements[i].X, track.Placements[i].Y));
    marks.paintOnto(m_image, kObject, kObjectRing);
}

void MarkPainter::path(const std::vector<TPathPoint>& points, std::size_t count, Rgba colour,
                       double width, bool arrows) {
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
    // The `i == 0` lets a path of one point through: j is then 0 as well, and the piece from the
    // point to itself is laid as a dot.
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

void MarkPainter::racingLine(const TGRTrack& track, Rgba colour) {
    path(track.PathA, track.PathACount, colour, 2.0, true);
}

Image racingLineAlone(const TGRTrack& track, int size, double scale, int most) {
    const int side = std::min(size, most);
    Image line(side, side, {0, 0, 0, 255});
    // Scaled along with the side, so that line widths keep their proportion: size 2000 with most
    // 500 gives a quarter of `scale`.
    MarkPainter painter(line, scale * side / size);
    painter.racingLine(track, kGate);
    return line;
}

void MarkPainter::arrowsAlong(const std::vector<Point>& line, Rgba colour) {
    double total = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        total += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
    // Written as a negation so that NaN also returns here; past this point the spacing is positive
    // and finite.
    if (!(total > 0) || !std::isfinite(total))
        return;
    const double spacing = std::max(56 * m_scale, total / 120); // at most about 120 arrows
    double next = spacing / 2, walked = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i], b = line[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // The distance carries over from piece to piece, so a long piece may take several arrows
        // and a short one none. Pieces of no length are passed over, which also avoids dividing by
        // zero.
        while (length > 0 && next <= walked + length) {
            const double t = (next - walked) / length;
            arrowHead({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t},
                      {(b.x - a.x) / length, (b.y - a.y) / length}, colour);
            next += spacing;
        }
        walked += length;
    }
}

void MarkPainter::arrowHead(Point centre, Point d, Rgba colour) {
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

void MarkPainter::gates(const TGRTrack& track) {
    const std::size_t count = std::min<std::size_t>(track.GateCount, track.Gates.size());
    if (count == 0)
        return;
    StrokeLayer& lines = layer(1.4 * m_scale, 3.2 * m_scale);
    // The last gate is left out here and drawn chequered below; with a single gate this loop adds
    // nothing.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const TGate& g = track.Gates[i];
        lines.line(at(g.X1, g.Y1), at(g.X2, g.Y2));
    }
    lines.paintOnto(m_image, kGate, kOutline);
    const TGate& last = track.Gates[count - 1];
    chequered(at(last.X1, last.Y1), at(last.X2, last.Y2));
}

void MarkPainter::pitCrews(const TGRTrack& track) {
    for (std::size_t i = 0; i < std::min<std::size_t>(track.MarkerCount, track.Markers.size());
         ++i) {
        const TMarker& m = track.Markers[i];
        pitCrew(at(m.X, m.Y), heading(m.Angle));
    }
}

void MarkPainter::grid(const TGRTrack& track) {
    for (std::size_t i = 0; i < gridCount(track); ++i) {
        const TPlacement& p = track.Placements[i];
        car(at(p.X, p.Y), heading(p.Angle));
    }
}

void MarkPainter::pitCrew(Point p, Point d) {
    const Point tip{p.x + d.x * 7 * m_scale, p.y + d.y * 7 * m_scale};
    m_canvas.line(p, tip, 3.4 * m_scale, kOutline);
    m_canvas.disc(p, 3.6 * m_scale, kOutline);
    m_canvas.disc(p, 2.6 * m_scale, kPitCrew);
    // Drawn last and from the centre, so that the thin direction bar also shows across the disc.
    m_canvas.line(p, tip, 1.6 * m_scale, kGate);
}

void MarkPainter::car(Point c, Point d) {
    // Dividing by the scale makes the rim a fixed number of pixels: 5.5 * 0.25 = 1.375 at the tail
    // and 0.75 at the sides, whatever the scale.
    carShape(c, d, 1.0 + 0.25 / m_scale, kOutline);
    carShape(c, d, 1.0, kGridCar);
    m_canvas.disc({c.x + d.x * 2.6 * m_scale, c.y + d.y * 2.6 * m_scale}, 1.3 * m_scale, kGate);
}

void MarkPainter::carShape(Point c, Point d, double grow, Rgba colour) {
    const double half = 5.5 * m_scale * grow, side = 3.0 * m_scale * grow,
                 nose = 3.0 * m_scale * grow;
    const Point n{-d.y, d.x};
    const auto p = [&](double along, double across) {
        return Point{c.x + d.x * along + n.x * across, c.y + d.y * along + n.y * across};
    };
    // A box with a pointed front, its corners in order round the shape: at scale 1 the sides run
    // from -5.5 to 2.5 and the tip is at 5.5.
    const Point shape[] = {p(-half, -side), p(half - nose, -side), p(half, 0), p(half - nose, side),
                           p(-half, side)};
    m_canvas.convexPolygon(shape, colour);
}

void MarkPainter::chequered(Point a, Point b) {
    const double width = 4.5 * m_scale;
    m_canvas.line(a, b, width + 1.6 * m_scale, kOutline);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Roughly square pieces: 45 pixels at width 4.5 make 10, of which 0, 2, 4, 6 and 8 are filled
    // and the outline shows between. Beyond 200 they stretch instead of growing in number.
    const int pieces = std::clamp(static_cast<int>(length / width), 1, 200);
    for (int k = 0; k < pieces; k += 2) {
        const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
        const Point p{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
        const Point q{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
        const Point n{-(b.y - a.y) / length * width / 2, (b.x - a.x) / length * width / 2};
        const Point square[] = {{p.x + n.x, p.y + n.y},
                                {q.x + n.x, q.y + n.y},
                                {q.x - n.x, q.y - n.y},
                                {p.x - n.x, p.y - n.y}};
        // With both ends on one point, `n` comes from a division by zero and must not reach the
        // canvas.
        if (length > 0)
            m_canvas.convexPolygon(square, kGate);
    }
}

} // namespace mc
