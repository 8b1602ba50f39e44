#pragma once
// Which control the Tab key moves the focus to. The window keeps its own tab order, apart from
// the order in which its controls lie on top of each other, as the forms were designed.

#include <cstddef>
#include <optional>
#include <span>

namespace mc::win32 {

struct TabCandidate {
    bool tabStop = true; // false: reached by the mouse only, skipped by Tab
    bool enabled = true;
    bool visible = true;
};

// The next control after `current` in `order` (the previous one when `forward` is false) that
// can take the focus by Tab, going round at the ends. Without a current control the first (or
// last) one is taken. Nothing when no control qualifies.
std::optional<std::size_t> nextTabStop(std::span<const TabCandidate> order,
                                       std::optional<std::size_t> current, bool forward);

} // namespace mc::win32
