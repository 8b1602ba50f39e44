/*
 * Cuts the constant filter text at its bars into description and pattern pairs, keeping their
 * order.
 */
#include "window/open_dialog_state.h"

namespace mc {

std::vector<FileFilter> fileFilters() {
    std::vector<FileFilter> filters;
    std::string_view rest = OpenDialogState::kFilter;
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        const auto description = rest.substr(0, bar);
        // When no bar follows, the rest becomes empty, so the last description gets an empty
        // pattern and the loop ends.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        const auto end = rest.find('|');
        const auto pattern = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        filters.push_back({std::string(description), std::string(pattern)});
    }
    return filters;
}

} // namespace mc
