#pragma once
// Texts fitted to the width a front end measures, so both windows cut them alike: a name and
// its folder elided in the middle, and the preview's top row split between them.

#include "window/rect.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mc {

// A text's width in the front end's pixels.
using TextMeasure = std::function<int(std::string_view)>;

// `text` as it shows in `width`: whole when it fits; else its beginning and its end with "…"
// between them, as much of both as fits (never inside a UTF-8 sequence), at least "…".
std::string elidedInMiddle(std::string_view text, int width, const TextMeasure& measure);

// `text` in one line of `width`: whole when it fits, else cut short with "…" at the end
// (statusLines' last line), at least one character.
std::string elidedAtEnd(std::string_view text, int width, const TextMeasure& measure);

// The preview's top row: the track's bare name first (in its own font, `measureName`), then
// its folder greyed in what is left after a gap (`measureFolder`); each elided in the middle
// (elidedInMiddle). The folder is left out when less than `gap` is left for it.
struct TopRow {
    std::string name;
    Rect nameRect;
    std::string folder; // empty: not shown
    Rect folderRect;
};
TopRow fitTopRow(const Rect& row, int gap, std::string_view name, std::string_view folder,
                 const TextMeasure& measureName, const TextMeasure& measureFolder);

// The comment's lines at `width`: broken at blanks as the status line's are (statusLines), at
// most form::kPreviewDesign.maxCommentLines, the last cut short with "…" when the rest does
// not fit. The layout gives the comment as many lines (at least the design's three).
std::vector<std::string> fitComment(std::string_view comment, int width,
                                    const TextMeasure& measure);

} // namespace mc
