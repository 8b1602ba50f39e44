#include "label_placement.h"

#include "track_picture.h"

#include "label_text.h"
#include "track_marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mc {

namespace {

constexpr int kLabelFurtherSteps = 3; // how many times a crowded label moves further out

} // namespace

void LabelPlacer::label(const std::string& text, std::span<const LabelPlace> places) {
    const LabelText shape =
        makeLabelText(text, kLabelEm * m_labelScale, kLabelOutline * m_labelScale);
    if (shape.width == 0 || places.empty())
        return;
    // The letters' own box, without the outline, is what must keep clear.
    const double margin = std::ceil(kLabelOutline * m_labelScale) + 1;
    const double w = shape.width - 2 * margin, h = shape.height - 2 * margin;
    const auto boxAt = [&](const LabelPlace& p) {
        const double reach =
            p.clearance + std::abs(p.towards.x) * w / 2 + std::abs(p.towards.y) * h / 2;
        const double cx = p.anchor.x + p.towards.x * reach, cy = p.anchor.y + p.towards.y * reach;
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
        for (LabelPlace p : places) {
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

void keepCarsClear(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    for (std::size_t i = 0; i < gridCount(track); ++i) {
        const TPlacement& p = track.Placements[i];
        const Point c = marks.at(p.X, p.Y);
        const double r = 5.5 * marks.scale() + 1;
        labels.keepClear({c.x - r, c.y - r, c.x + r, c.y + r});
    }
}

void placeGridNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    for (std::size_t i = 0; i < gridCount(track); ++i) {
        const TPlacement& p = track.Placements[i];
        const Point c = marks.at(p.X, p.Y), d = MarkPainter::heading(p.Angle);
        const Point left{d.y, -d.x};
        const double side = 3.0 * marks.scale() + kLabelGap * labels.labelScale(),
                     end = 5.5 * marks.scale() + kLabelGap * labels.labelScale();
        const LabelPlace places[] = {
            {c, left, side}, {c, {-left.x, -left.y}, side}, {c, {-d.x, -d.y}, end}, {c, d, end}};
        labels.label(std::to_string(i + 1), places);
    }
}

void placeGateNumbers(LabelPlacer& labels, const MarkPainter& marks, const TGRTrack& track) {
    const std::size_t count = std::min<std::size_t>(track.GateCount, track.Gates.size());
    const double clearance = 2.5 * marks.scale() + kLabelGap * labels.labelScale();
    for (std::size_t i = 0; i < count; ++i) {
        const TGate& g = track.Gates[i];
        const Point a = marks.at(g.X1, g.Y1), b = marks.at(g.X2, g.Y2);
        Point away{a.x - b.x, a.y - b.y};
        const double length = std::hypot(away.x, away.y);
        away = length > 0 ? Point{away.x / length, away.y / length} : Point{0, -1};
        const LabelPlace places[] = {{a, away, clearance},
                                     {b, {-away.x, -away.y}, clearance},
                                     {a, {away.y, -away.x}, clearance},
                                     {b, {away.y, -away.x}, clearance}};
        labels.label(std::to_string(i + 1), places);
    }
}

} // namespace mc
