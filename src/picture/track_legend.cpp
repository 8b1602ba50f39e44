#include "track_legend.h"

#include "label_text.h"
#include "track_marks.h"
#include "track_picture.h"

#include "text/message.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mc {

namespace {

constexpr Rgba kLegendStrip{24, 24, 28, 255};
constexpr Rgba kLegendBox{24, 24, 28, 215};
constexpr double kLegendEm = 12; // text size in 96-dpi pixels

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
    int columns = 1;
    int columnWidth = 0;
    int rowHeight = 0;
    int pad = 0;
    int width = 0; // the box
    int height = 0;
};

// The legend box at a label scale, its entries in `columns` columns.
LegendLayout legendLayout(double s, int columns) {
    LegendLayout l;
    l.columns = columns;
    l.pad = static_cast<int>(std::lround(5 * s));
    l.rowHeight = static_cast<int>(std::lround(16 * s));
    int textWidth = 0;
    for (const std::string_view entry : kLegendTexts)
        textWidth = std::max(textWidth, labelTextAdvance(text::tr(entry), kLegendEm * s));
    l.columnWidth = static_cast<int>(std::lround(sampleWidth(s))) + 2 * l.pad + textWidth;
    const int rows = (kLegendEntries + columns - 1) / columns;
    l.width = l.pad + columns * l.columnWidth;
    l.height = 2 * l.pad + rows * l.rowHeight;
    return l;
}

// The legend box with its top left corner at (x0, y0); the samples drawn by `marks` at its
// scale, the text at `s` pixels a 96-dpi pixel.
void paintLegendAt(Image& image, MarkPainter& marks, double s, int x0, int y0,
                   const LegendLayout& layout, Rgba box) {
    const double scale = marks.scale();
    Canvas& canvas = marks.canvas();
    const int rows = (kLegendEntries + layout.columns - 1) / layout.columns;
    canvas.box(x0, y0, layout.width, layout.height, box);
    for (int i = 0; i < kLegendEntries; ++i) {
        const int x = x0 + layout.pad + (i / rows) * layout.columnWidth;
        const int y = y0 + layout.pad + (i % rows) * layout.rowHeight;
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
    const LegendLayout layout = legendLayout(labelScale, 1);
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
    int columns = kLegendEntries;
    while (columns > 1 && legendLayout(labelScale, columns).width > width)
        --columns;
    const auto layout = legendLayout(labelScale, columns);
    Image image(width, layout.height, kLegendStrip);
    // The samples at the text's scale.
    MarkPainter marks(image, labelScale);
    paintLegendAt(image, marks, labelScale, 0, 0, layout, kLegendStrip);
    return image;
}

} // namespace mc
