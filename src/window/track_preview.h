#pragma once
// One page of the preview window: a track as loaded ("before") and as Execute would write it
// with the options ticked now ("after"), with the texts shown beside the pictures. Making a
// page reads the file into a record of its own: it writes nothing and touches nothing that
// Execute uses.

#include "picture/image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mc {

struct PreviewPage {
    std::string fileName; // the full name (UTF-8)
    // The track's place among those Execute would convert (index from 0), and as shown: "2 / 5".
    std::size_t index = 0;
    std::size_t count = 0;
    std::string position;
    // Empty when the track loaded; else the error box's text for it, and no pictures.
    std::string error;
    std::string author;  // ShortText, as UTF-8
    std::string comment; // Comment, as UTF-8
    std::string version; // the format version as the file stores it, e.g. "0x0105"
    Image before;
    Image after; // mirrored first, then reversed, as ticked
    // The caption over `after`: "After: mirrored and reversed", "After: no option ticked"...
    std::string afterTitle;
};

// The page shown when Execute would convert nothing.
PreviewPage emptyPreviewPage();

// Loads `fileName` and draws it before and after the options; `index` counts from 0.
PreviewPage makePreviewPage(const std::string& fileName, std::size_t index, std::size_t count,
                            bool mirroring, bool reversing);

// A text field of the track file as UTF-8: the bytes up to the first zero byte, read in the
// Windows code page the game writes (Windows-1252).
std::string windowsTextToUtf8(std::span<const std::uint8_t> field);

} // namespace mc
