#pragma once
// Text for the labels and the legend of track pictures: DejaVu Sans Bold, which the program
// carries inside it, drawn smooth and light on a dark outline so that it reads on any
// surface. Safe to use from several threads at once.

#include "image.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mc {

// A piece of text ready to lay onto a picture: coverage 0..255 of the letters and of the
// outline around them, cropped to the ink and the outline.
struct LabelText {
    int width = 0;
    int height = 0;
    int baseline = 0; // the row the letters stand on, from the top (may lie outside)
    int advance = 0;  // how far the pen moves over the text, in pixels
    std::vector<std::uint8_t> letters;
    std::vector<std::uint8_t> outline;
};

// `text` (printable ASCII) with an em of `em` pixels and an outline reaching `outline` pixels
// beyond the letters.
LabelText makeLabelText(std::string_view text, double em, double outline);

// How far the pen moves over `text` at an em of `em` pixels: makeLabelText(...).advance,
// without drawing.
int labelTextAdvance(std::string_view text, double em);

// Lays `label` onto the picture with its top left corner at (x, y), clipped to the picture.
void paintLabelText(Image& image, const LabelText& label, int x, int y, Rgba letters, Rgba outline);

} // namespace mc
