#include "track_legend.h"

#include "label_text.h"
#include "track_marks.h"
#include "track_picture.h"

#include "text/message.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mc {

namespace {

constexpr Rgba kLegendStrip{24, 24, 28, 255};
constexpr Rgba kLegendBox{24, 24, 28, 215};
constexpr double kLegendEm = kLegendTextPoints * 96 / 72; // text size in 96-dpi pixels

constexpr int kLegendEntries = 7;
// Messages of the catalogue, shown in the program's language (the label font draws ASCII).
constexpr std::string_view kLegendTexts[kLegendEntries] = {
    text::mark("Racing line"),  text::mark("Pit lane"), text::mark("Checkpoint"),
    text::mark("Start/finish"), text::mark("Grid"),     text::mark("Pit crew"),
    text::mark("Object")};

double sampleWidth(double s) {
    return 18 * s;
}

struct LegendLayout {
    int rowHeight = 0;
    int pad = 0;
    int width = 0; // the box
    int height = 0;
    struct Place {
        int x = 0, y = 0; // an entry's top left corner in the box
    };
    std::array<Place, kLegendEntries> at{};
};

// How wide an entry is: its sample, a pad, its text and a pad after it.
int entryWidth(double s, int pad, int textWidth) {
    return static_cast<int>(std::lround(sampleWidth(s))) + 2 * pad + textWidth;
}

// The legend box at a label scale, its entries in one column, each as wide as the widest.
LegendLayout legendColumn(double s) {
    LegendLayout l;
    l.pad = static_cast<int>(std::lround(5 * s));
    l.rowHeight = static_cast<int>(std::lround(16 * s));
    int textWidth = 0;
    for (const std::string_view entry : kLegendTexts)
        textWidth = std::max(textWidth, labelTextAdvance(text::tr(entry), kLegendEm * s));
    for (int i = 0; i < kLegendEntries; ++i)
        l.at[static_cast<std::size_t>(i)] = {l.pad, l.pad + i * l.rowHeight};
    l.width = l.pad + entryWidth(s, l.pad, textWidth);
    l.height = 2 * l.pad + kLegendEntries * l.rowHeight;
    return l;
}

// The legend at a label scale in a strip `width` wide: its entries row after row, each as
// wide as its own text, a new row where the next entry does not fit.
LegendLayout legendRows(double s, int width) {
    LegendLayout l;
    l.pad = static_cast<int>(std::lround(5 * s));
    l.rowHeight = static_cast<int>(std::lround(16 * s));
    l.width = width;
    int x = l.pad, rows = 1;
    for (int i = 0; i < kLegendEntries; ++i) {
        const int w =
            entryWidth(s, l.pad, labelTextAdvance(text::tr(kLegendTexts[i]), kLegendEm * s));
        if (x > l.pad && x + w > width) {
            x = l.pad;
            ++rows;
        }
        l.at[static_cast<std::size_t>(i)] = {x, l.pad + (rows - 1) * l.rowHeight};
        x += w;
    }
    l.height = 2 * l.pad + rows * l.rowHeight;
    return l;
}

// The legend box with its top left corner at (x0, y0); the samples drawn by `marks` at its
// scale, the text at `s` pixels a 96-dpi pixel.
void paintLegendAt(Image& image, MarkPainter& marks, double s, int x0, int y0,
                   const LegendLayout& layout, Rgba box) {
    const double scale = marks.scale();
    Canvas& canvas = marks.canvas();
    canvas.box(x0, y0, layout.width, layout.height, box);
    for (int i = 0; i < kLegendEntries; ++i) {
        const int x = x0 + layout.at[static_cast<std::size_t>(i)].x;
        const int y = y0 + layout.at[static_cast<std::size_t>(i)].y;
        const double middle = y + layout.rowHeight / 2.0;
        const Point a{x + 1.0 * s, middle}, b{x + sampleWidth(s) - 1.0 * s, middle};
        const Point mid{(a.x + b.x) / 2, a.y};
        switch (i) {
        case 0:
            canvas.line(a, b, 2.0 * scale, kRacingLine);
            marks.arrowHead(mid, {1, 0}, kRacingLine);
            break;
        case 1:
            canvas.line(a, b, 1.6 * scale, kPitLine);
            break;
        case 2:
            canvas.line(a, b, 3.2 * scale, kOutline);
            canvas.line(a, b, 1.4 * scale, kGate);
            break;
        case 3:
            marks.chequered(a, b);
            break;
        case 4:
            marks.car(mid, {1, 0});
            break;
        case 5:
            marks.pitCrew({mid.x - 3 * scale, mid.y}, {1, 0});
            break;
        default:
            canvas.disc(mid, 2.4 * scale, kObjectRing);
            canvas.disc(mid, 1.6 * scale, kObject);
        }
        const LabelText text = makeLabelText(text::tr(kLegendTexts[i]), kLegendEm * s, 0.8 * s);
        // The baseline a little below the middle, where letters without descenders look
        // centred.
        const int baseline = static_cast<int>(std::lround(middle + 0.36 * kLegendEm * s));
        paintLabelText(image, text, x + static_cast<int>(std::lround(sampleWidth(s))) + layout.pad,
                       baseline - text.baseline, kLabelText, box);
    }
}

// 0 top left, 1 top right, 2 bottom left, 3 bottom right: the corner where a box w x h
// covers the fewest marks, the bottom ones preferred.
int chooseCorner(const MarkPainter& marks, const TGRTrack& track, int size, int w, int h) {
    int counts[4] = {0, 0, 0, 0};
    const auto count = [&](Point p) {
        const bool left = p.x < w, right = p.x >= size - w, top = p.y < h, bottom = p.y >= size - h;
        counts[0] += left && top;
        counts[1] += right && top;
        counts[2] += left && bottom;
        counts[3] += right && bottom;
    };
    for (const auto& p : track.PathA)
        count(marks.at(p.X, p.Y));
    for (const auto& p : track.PathB)
        count(marks.at(p.X, p.Y));
    for (const auto& g : track.Gates) {
        count(marks.at(g.X1, g.Y1));
        count(marks.at(g.X2, g.Y2));
    }
    for (const auto& p : track.Placements)
        count(marks.at(p.X, p.Y));
    for (const auto& m : track.Markers)
        count(marks.at(m.X, m.Y));
    int corner = 2;
    for (const int c : {2, 3, 0, 1})
        if (counts[c] < counts[corner])
            corner = c;
    return corner;
}

} // namespace

int paintLegendInCorner(Image& image, MarkPainter& marks, const TGRTrack& track,
                        double labelScale) {
    const LegendLayout layout = legendColumn(labelScale);
    const int w = layout.width, h = layout.height, size = image.width;
    const int margin = static_cast<int>(std::lround(4 * labelScale));
    const int corner = chooseCorner(marks, track, size, w + margin, h + margin);
    const int x0 = corner % 2 == 0 ? margin : size - w - margin;
    const int y0 = corner / 2 == 0 ? margin : size - h - margin;
    paintLegendAt(image, marks, labelScale, x0, y0, layout, kLegendBox);
    return corner;
}

Image renderLegend(int width, double labelScale) {
    if (width < 1 || width > kMaxPictureSize)
        throw std::invalid_argument("legend width " + std::to_string(width) + " is not within 1.." +
                                    std::to_string(kMaxPictureSize));
    if (!(labelScale > 0 && labelScale <= 16))
        throw std::invalid_argument("label scale " + std::to_string(labelScale) +
                                    " is not within 0..16");
    const LegendLayout layout = legendRows(labelScale, width);
    Image image(width, layout.height, kLegendStrip);
    // The samples at the text's scale.
    MarkPainter marks(image, labelScale);
    paintLegendAt(image, marks, labelScale, 0, 0, layout, kLegendStrip);
    return image;
}

} // namespace mc
