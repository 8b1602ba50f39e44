/*
 * Measures and rasterises short texts with stb_truetype and blends the result onto a picture. Both
 * text functions walk the string with the same pen arithmetic, so a change to advances, kerning or
 * the '?' fallback in one must be made in the other or measured and drawn widths drift apart.
 * makeLabelText builds two masks of equal size, the letters first and the outline derived from
 * them, and paintLabelText blends the outline and then the letters. The parsed font is the only
 * state they share.
 */
#include "label_text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace mc {

// DejaVu Sans Bold, built into the program (generated from the system's copy).
extern const unsigned char kLabelFont[];
extern const std::size_t kLabelFontSize;

namespace {

// Read once, on first use; afterwards only read, so threads may share it.
const stbtt_fontinfo& labelFont() {
    static const stbtt_fontinfo font = [] {
        stbtt_fontinfo info{};
        // The font info keeps pointing into kLabelFont rather than copying it, which works because
        // that array lives as long as the program. If this throws, the static stays uninitialised
        // and the next call tries again.
        if (!stbtt_InitFont(&info, kLabelFont, stbtt_GetFontOffsetForIndex(kLabelFont, 0)))
            throw std::runtime_error("the built-in label font cannot be read");
        return info;
    }();
    return font;
}

} // namespace

int labelTextAdvance(std::string_view text, double em) {
    const stbtt_fontinfo& font = labelFont();
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(em));
    double pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each byte outside 32..126 becomes its own '?', so a two-byte UTF-8 character takes two.
        const int codepoint = text[i] >= 32 && text[i] < 127 ? text[i] : '?';
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, codepoint, &advance, &bearing);
        pen += static_cast<double>(advance) * scale;
        if (i + 1 < text.size())
            pen +=
                static_cast<double>(stbtt_GetCodepointKernAdvance(&font, codepoint, text[i + 1])) *
                scale;
    }
    // Rounded once at the end: three advances of 5.4 give 16, where rounding each would give 15.
    return static_cast<int>(std::lround(pen));
}

// Works in two passes, since the size of the masks is known only once every letter has been
// placed.
LabelText makeLabelText(std::string_view text, double em, double outline) {
    const stbtt_fontinfo& font = labelFont();
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(em));
    // An outline of 1.5 gives a margin of 3: two pixels for the outline and one spare. A negative
    // outline counts as 0 here.
    const int margin = static_cast<int>(std::ceil(std::max(outline, 0.0))) + 1;

    // Where each letter goes and the box of its ink, relative to the pen's start on the
    // baseline.
    struct Letter {
        int codepoint, x;
        float shift;
        int x0, y0, x1, y1;
    };
    std::vector<Letter> letters;
    double pen = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool ink = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int codepoint = c >= 32 && c < 127 ? c : '?';
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, codepoint, &advance, &bearing);
        // A pen at 12.3 splits into pixel 12 and shift 0.3. The box and the later bitmap must use
        // the same shift, or the letter may not fit its box.
        const int whole = static_cast<int>(std::floor(pen));
        const auto shift = static_cast<float>(pen - whole);
        Letter l{codepoint, whole, shift, 0, 0, 0, 0};
        stbtt_GetCodepointBitmapBoxSubpixel(&font, codepoint, scale, scale, shift, 0, &l.x0, &l.y0,
                                            &l.x1, &l.y1);
        // A space has an empty box: it is not drawn, but still moves the pen below.
        if (l.x1 > l.x0 && l.y1 > l.y0) {
            // The first inked letter sets the box outright; starting from the zeros would stretch
            // it to the pen's start.
            minX = ink ? std::min(minX, whole + l.x0) : whole + l.x0;
            maxX = ink ? std::max(maxX, whole + l.x1) : whole + l.x1;
            minY = ink ? std::min(minY, l.y0) : l.y0;
            maxY = ink ? std::max(maxY, l.y1) : l.y1;
            ink = true;
            letters.push_back(l);
        }
        pen += static_cast<double>(advance) * scale;
        if (i + 1 < text.size())
            pen +=
                static_cast<double>(stbtt_GetCodepointKernAdvance(&font, codepoint, text[i + 1])) *
                scale;
    }

    LabelText label;
    label.advance = static_cast<int>(std::lround(pen));
    if (!ink)
        return label;
    label.width = maxX - minX + 2 * margin;
    label.height = maxY - minY + 2 * margin;
    // Rows count downwards and ink above the baseline is negative: with minY -12 and margin 3 the
    // baseline is row 15.
    label.baseline = margin - minY;
    const auto w = static_cast<std::size_t>(label.width);
    label.letters.assign(w * static_cast<std::size_t>(label.height), 0);
    std::vector<unsigned char> glyph;
    for (const Letter& l : letters) {
        const int gw = l.x1 - l.x0, gh = l.y1 - l.y0;
        glyph.assign(static_cast<std::size_t>(gw * gh), 0);
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, l.shift, 0,
                                          l.codepoint);
        const int left = l.x + l.x0 - minX + margin, top = l.y0 - minY + margin;
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                auto& to = label.letters[static_cast<std::size_t>(top + y) * w +
                                         static_cast<std::size_t>(left + x)];
                // Boxes of adjacent letters can overlap, so the larger coverage wins; plain
                // copying would let one box's empty corner erase its neighbour's ink.
                to = std::max(to, glyph[static_cast<std::size_t>(y * gw + x)]);
            }
    }

    // The outline: the letters grown by `outline` pixels, smooth at its edge. The margin
    // leaves room for it all round, so no neighbour lies outside.
    label.outline.assign(label.letters.size(), 0);
    struct Neighbour {
        std::ptrdiff_t offset;
        int weight; // 0..256
    };
    std::vector<Neighbour> neighbours;
    const int reach = margin - 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // With an outline of 1.5, a neighbour at distance 1 weighs 256, a diagonal one 150,
            // and one at distance 2 nothing.
            const double weight =
                std::clamp(outline + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            if (weight > 0)
                neighbours.push_back({static_cast<std::ptrdiff_t>(dy) * label.width + dx,
                                      static_cast<int>(weight * 256 + 0.5)});
        }
    for (std::size_t i = 0; i < label.letters.size(); ++i) {
        // Even a faint edge of a letter gets a full outline beside it, so that no light edge
        // runs into light ground.
        const int here = std::min(255, 3 * label.letters[i]);
        if (here == 0)
            continue;
        for (const Neighbour& n : neighbours) {
            auto& to =
                label.outline[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + n.offset)];
            to = std::max(to, static_cast<std::uint8_t>((here * n.weight + 128) >> 8));
        }
    }
    return label;
}

void paintLabelText(Image& image, const LabelText& label, int x, int y, Rgba letters,
                    Rgba outline) {
    // Alpha is coverage times colour alpha, so 255 * 255 is opaque. Half of it is added to round:
    // black at alpha 32640 over 200 gives 100.
    constexpr unsigned kOpaque = 255 * 255;
    const auto mix = [](std::uint8_t& to, std::uint8_t from, unsigned alpha) {
        to = static_cast<std::uint8_t>((to * (kOpaque - alpha) + from * alpha + kOpaque / 2) /
                                       kOpaque);
    };
    // Starting at -y and -x skips what lies above or left of the picture: at x = -5 the first
    // column drawn is 5.
    for (int row = std::max(0, -y); row < label.height && y + row < image.height; ++row)
        for (int col = std::max(0, -x); col < label.width && x + col < image.width; ++col) {
            const std::size_t i =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(label.width) +
                static_cast<std::size_t>(col);
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y + row) *
                                                 static_cast<std::size_t>(image.width) +
                                             static_cast<std::size_t>(x + col)) *
                                            4];
            for (const auto& [cover, c] :
                 {std::pair{label.outline[i], outline}, std::pair{label.letters[i], letters}}) {
                const unsigned alpha = unsigned{cover} * c.a;
                if (alpha == 0)
                    continue;
                mix(p[0], c.r, alpha);
                mix(p[1], c.g, alpha);
                mix(p[2], c.b, alpha);
                // The picture's alpha is only ever raised, so an opaque pixel stays opaque under a
                // faint edge.
                p[3] = std::max(p[3], static_cast<std::uint8_t>(alpha / 255));
            }
        }
}

} // namespace mc
