/*
 * Finds a clear spot for each car and gate number and paints it there. The size comes from the
 * picture's side, a table of sums answers how much racing line lies under a box, and the placer
 * tries a caller's list of places in order against the boxes already taken. The cars and the line
 * must be handed to the placer before any number is laid, since a number once painted is not
 * moved. Each number laid becomes an obstacle for the next, so earlier ones get the better places.
 */
#include "label_placement.h"

#include "track_picture.h"

#include "label_text.h"
#include "track_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace mc {

namespace {

constexpr int kLabelFurtherSteps = 3; // how many times a crowded label moves further out

// Half the side of the square kept clear round a car: half its length and a pixel.
double carReach(const MarkPainter& marks) {
    return 5.5 * marks.scale() + 1;
}

} // namespace

LabelSize labelSizeFor(int size, double labelScale) {
    const double side = size / labelScale; // in 96-dpi pixels
    // Written as a negated test so that a NaN side is turned away too. The default size has an em
    // of 0, on which label returns at once.
    if (!(side >= kSmallestLabelledThumbnail))
        return {};
    LabelSize l;
    if (side < kFullLabelPicture) {
        // t runs from 0 to 1 between the two sides: 192 gives 0.5, hence an em of 12, an outline
        // of 1.3 and a gap of 1.5. The steps further out stay at 0.
        const double t =
            (side - kSmallestLabelledThumbnail) / (kFullLabelPicture - kSmallestLabelledThumbnail);
        l = {kSmallLabelEm + t * (kLabelEm - kSmallLabelEm),
             kSmallLabelOutline + t * (kLabelOutline - kSmallLabelOutline),
             kSmallLabelGap + t * (kLabelGap - kSmallLabelGap)};
    } else {
        // A side 16 times the full one only doubles the sizes: 4096 gives an em of 28.
        const double grow = std::pow(side / kFullLabelPicture, 0.25);
        l = {kLabelEm * grow, kLabelOutline * grow, kLabelGap * grow, kLabelFurtherSteps};
    }
    // Lengths go back to the picture's own pixels; the number of steps is a count and is not
    // scaled.
    return {l.em * labelScale, l.outline * labelScale, l.gap * labelScale, l.furtherSteps};
}

LineMask::LineMask(const Image& line, int pictureSize)
    : m_side(line.width), m_perPixel(pictureSize > 0 ? double(line.width) / pictureSize : 1.0) {
    // One extra row and column of zeros lets boxes at the top or left edge be summed without a
    // special case.
    const auto n = static_cast<std::size_t>(m_side) + 1;
    m_sums.assign(n * n, 0);
    for (int y = 0; y < m_side && y < line.height; ++y) {
        std::uint32_t row = 0;
        for (int x = 0; x < m_side; ++x) {
            // Red alone is enough for a grey picture, and 64 of 255 is about a quarter. Each entry
            // is this row's count so far plus the entry above.
            row += line.at(x, y).r >= 64;
            m_sums[(static_cast<std::size_t>(y) + 1) * n + static_cast<std::size_t>(x) + 1] =
                m_sums[static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x) + 1] + row;
        }
    }
}

std::uint32_t LineMask::covered(const Box& box) const {
    if (m_side == 0)
        return 0;
    // Every cell the box touches, partly or wholly.
    const auto cell = [&](double v, bool up) {
        // Low sides round down and high sides round up. At half a cell a pixel, 101 to 103 becomes
        // 50 to 52, the end not included, so cells 50 and 51.
        const double c = up ? std::ceil(v * m_perPixel) : std::floor(v * m_perPixel);
        return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(m_side)));
    };
    const std::size_t x0 = cell(box.x0, false), x1 = cell(box.x1, true), y0 = cell(box.y0, false),
                      y1 = cell(box.y1, true);
    if (x1 <= x0 || y1 <= y0)
        return 0;
    const auto n = static_cast<std::size_t>(m_side) + 1;
    // The part above and left of the box is taken away twice, so it is added back once. Unsigned
    // wrapping in between cancels out.
    return m_sums[y1 * n + x1] - m_sums[y0 * n + x1] - m_sums[y1 * n + x0] + m_sums[y0 * n + x0];
}

void LabelPlacer::label(const std::string& text, std::span<const LabelPlace> places) {
    if (!(m_text.em > 0) || places.empty())
        return;
    const LabelText shape = makeLabelText(text, m_text.em, m_text.outline);
    if (shape.width == 0)
        return;
    // The letters' own box, without the outline, is what must keep clear of cars and numbers;
    // the whole of it, outline and all, keeps off the line.
    const double margin = std::ceil(m_text.outline) + 1;
    // The shape is taken to have this margin on each side: an outline of 1.6 gives 3, so a shape
    // 20 wide holds letters 14 wide.
    const double w = shape.width - 2 * margin, h = shape.height - 2 * margin;
    const auto boxAt = [&](const LabelPlace& p) {
        // Half the box's extent along the direction is added, so for a sideways place the box's
        // near side stands exactly `clearance` from the anchor.
        const double reach =
            p.clearance + std::abs(p.towards.x) * w / 2 + std::abs(p.towards.y) * h / 2;
        const double cx = p.anchor.x + p.towards.x * reach, cy = p.anchor.y + p.towards.y * reach;
        return Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    };
    // Numbers keep a little space between them, so that two never read as one.
    const double space = m_text.gap;
    // A place at the picture's edge moves inside, by at most the number's own width or
    // height: further, and it would no longer stand beside what it names.
    const auto inside = [&](Box& box) {
        const auto shift = [&](double low, double high, double most) {
            // A NaN marks a shift that is too long; it makes the comparisons at the end of
            // `inside` false, which refuses the place. On a picture 256 wide with w = 14, a right
            // side at 264 moves by -8, but one at 280 is refused.
            const double by = low < 0 ? -low : high > m_size ? m_size - high : 0.0;
            return std::abs(by) <= most ? by : std::numeric_limits<double>::quiet_NaN();
        };
        const double dx = shift(box.x0, box.x1, w), dy = shift(box.y0, box.y1, h);
        box = {box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy};
        return box.x0 >= 0 && box.y0 >= 0 && box.x1 <= m_size && box.y1 <= m_size;
    };
    const auto isFree = [&](const Box& box) {
        // Only the new box is widened, so the stored ones must stay without the gap or it would
        // count twice.
        const Box spaced{box.x0 - space, box.y0 - space, box.x1 + space, box.y1 + space};
        if (std::any_of(m_taken.begin(), m_taken.end(),
                        [&](const Box& t) { return t.overlaps(spaced); }))
            return false;
        const Box painted{box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
        return m_line.covered(painted) == 0;
    };
    Box chosen;
    bool found = false;
    // All places are tried at one distance before any is tried further out, so a less favoured
    // side wins over a greater distance.
    for (int further = 0; further <= m_text.furtherSteps && !found; ++further)
        for (LabelPlace p : places) {
            // p is a copy, so each round starts from the caller's clearance: with h = 10 and a
            // space of 2 it adds 0, 12, 24 and 36.
            p.clearance += further * (h + space);
            // `inside` must run first, because it shifts the box that is then tested and kept.
            if (Box box = boxAt(p); inside(box) && isFree(box)) {
                chosen = box;
                found = true;
                break;
            }
        }
    if (!found)
        return;
    const double x = chosen.x0, y = chosen.y0;
    m_taken.push_back({x, y, x + w, y + h});
    if (m_record)
        m_record->labels.push_back({text, x, y, x + w, y + h});
    // Painting starts at the shape's outer corner, hence the margin. Rounding to whole pixels
    // shifts it by at most half a pixel each way from the recorded box.
    paintLabelText(m_image, shape, static_cast<int>(std::lround(x - margin)),
                   static_cast<int>(std::lround(y - margin)), kLabelText, kOutline);
}

void keepCarsClear(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    for (std::size_t i = 0; i < gridCount(track); ++i) {
        const TPlacement& p = track.Placements[i];
        const Point c = marks.at(p.X, p.Y);
        const double r = carReach(marks);
        // The square is upright and reaches equally far each way, so it does not depend on the
        // car's heading.
        labels.keepClear({c.x - r, c.y - r, c.x + r, c.y + r});
    }
}

void placeGridNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    for (std::size_t i = 0; i < gridCount(track); ++i) {
        const TPlacement& p = track.Placements[i];
        const Point c = marks.at(p.X, p.Y), d = MarkPainter::heading(p.Angle);
        // With y growing downwards this is a quarter turn to the left: heading up, (0, -1), gives
        // (-1, 0).
        const Point left{d.y, -d.x};
        // Just clear of the square kept round the car, whichever way it points.
        const double clear = carReach(marks) + labels.size().gap;
        const LabelPlace places[] = {{c, left, clear},
                                     {c, {-left.x, -left.y}, clear},
                                     {c, {-d.x, -d.y}, clear},
                                     {c, d, clear}};
        // The number follows the car's index, so one left out does not renumber the others.
        labels.label(std::to_string(i + 1), places);
    }
}

void placeGateNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    // The stored count may exceed the list, so the smaller of the two is the limit.
    const std::size_t count = std::min<std::size_t>(track.GateCount, track.Gates.size());
    const double clearance = 2.5 * marks.scale() + labels.size().gap;
    for (std::size_t i = 0; i < count; ++i) {
        const TGate& g = track.Gates[i];
        const Point a = marks.at(g.X1, g.Y1), b = marks.at(g.X2, g.Y2);
        Point away{a.x - b.x, a.y - b.y};
        const double length = std::hypot(away.x, away.y);
        // A gate whose ends coincide has no direction of its own, so its number is first tried
        // above it.
        away = length > 0 ? Point{away.x / length, away.y / length} : Point{0, -1};
        // For ends at (100, 50) and (60, 50) on the picture, the places are right of the first,
        // left of the second, then above the first and above the second.
        const LabelPlace places[] = {{a, away, clearance},
                                     {b, {-away.x, -away.y}, clearance},
                                     {a, {away.y, -away.x}, clearance},
                                     {b, {away.y, -away.x}, clearance}};
        labels.label(std::to_string(i + 1), places);
    }
}

} // namespace mc
