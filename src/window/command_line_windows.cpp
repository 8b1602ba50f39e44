// Where the settings file of a start with names lies on Windows.

#include "window/command_line.h"

namespace mc {

std::string menuStartFolder(const std::string& programFolder, const std::string& /*homeFolder*/) {
    return programFolder;
}

} // namespace mc
