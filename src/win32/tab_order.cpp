#include "tab_order.h"

namespace mc::win32 {

std::optional<std::size_t> nextTabStop(std::span<const TabCandidate> order,
                                       std::optional<std::size_t> current, bool forward) {
    const std::size_t n = order.size();
    if (n == 0)
        return std::nullopt;
    // Start just outside the list, so that the first step lands on its first (or last) item.
    std::size_t at = current && *current < n ? *current : (forward ? n - 1 : 0);
    for (std::size_t step = 0; step < n; ++step) {
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        const TabCandidate& c = order[at];
        if (c.tabStop && c.enabled && c.visible)
            return at;
    }
    return std::nullopt;
}

} // namespace mc::win32
