/*
 * Cuts UTF-8 text to a pixel width reported by the caller's measuring function. A middle cut
 * searches for the largest number of characters that still fits, and the top row gives the name
 * its width first and the folder what remains. End cuts and comment lines are handed to
 * statusLines, so they break as the status line does.
 */
#include "window/text_fit.h"

#include "window/form_layout.h"
#include "window/status_text.h"

#include <algorithm>
#include <vector>

namespace mc {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The places between characters of `text`, from 0 to its size.
std::vector<std::size_t> boundaries(std::string_view text) {
    // "aéb" is four bytes and gives 0, 1, 3, 4; an empty text gives just 0. There is one entry
    // more than there are characters.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || !continuationByte(text[i]))
            at.push_back(i);
    return at;
}

} // namespace

std::string elidedInMiddle(std::string_view text, int width, const TextMeasure& measure) {
    if (measure(text) <= width)
        return std::string(text);
    const std::vector<std::size_t> at = boundaries(text);
    const std::size_t characters = at.size() - 1;
    // Keeping `kept` characters: the first half of them, "…", the rest from the end.
    const auto shown = [&](std::size_t kept) {
        const std::size_t head = (kept + 1) / 2, tail = kept - head;
        return std::string(text.substr(0, at[head])) + std::string(kEllipsis) +
               std::string(text.substr(at[characters - tail]));
    };
    std::size_t low = 0, high = characters; // `low` characters fit; more than `high` never
    while (low < high) {
        // Rounding up makes the range shrink on each pass: with low 3 and high 4, mid is 4, while
        // rounding down would try 3 forever.
        const std::size_t mid = low + (high - low + 1) / 2;
        if (measure(shown(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return shown(low);
}

TopRow fitTopRow(const Rect& row, int gap, std::string_view name, std::string_view folder,
                 const TextMeasure& measureName, const TextMeasure& measureFolder) {
    TopRow fitted;
    fitted.name = elidedInMiddle(name, row.width, measureName);
    // A lone "…" can be wider than the row, so the name's box is held to the row's width.
    const int nameWidth = std::min(row.width, measureName(fitted.name));
    fitted.nameRect = {row.left, row.top, nameWidth, row.height};
    const int left = row.left + nameWidth + gap;
    // In a row 300 wide with a gap of 10, a name of 200 leaves 90; a name of 300 leaves -10, which
    // drops the folder.
    const int rest = row.left + row.width - left;
    if (rest >= gap && !folder.empty()) {
        fitted.folder = elidedInMiddle(folder, rest, measureFolder);
        fitted.folderRect = {left, row.top, rest, row.height};
    }
    return fitted;
}

std::string elidedAtEnd(std::string_view text, int width, const TextMeasure& measure) {
    const std::vector<std::string> lines = statusLines(text, width, 1, measure);
    return lines.empty() ? std::string() : lines.front();
}

std::vector<std::string> fitComment(std::string_view comment, int width,
                                    const TextMeasure& measure) {
    return statusLines(comment, width, form::kPreviewDesign.maxCommentLines, measure);
}

} // namespace mc
