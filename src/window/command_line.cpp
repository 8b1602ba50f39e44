#include "window/command_line.h"

#include "window/dropped_tracks.h"
#include "platform/fs_path.h"
#include "window/paths.h"

#include "convert/failure_text.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <filesystem>
#include <system_error>

namespace mc {

std::vector<std::string> commandLineNames(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.size() < 2 || argument.front() != '-')
            names.push_back(argument);
    }
    return names;
}

std::vector<std::string> enterCommandLine(const std::vector<std::string>& arguments,
                                          const std::string& settingsFolder) {
    std::vector<std::string> names;
    for (const std::string& name : commandLineNames(arguments))
        names.push_back(paths::absolute(name));
    if (!names.empty() && !settingsFolder.empty()) {
        std::error_code ignored; // the settings file is then read where the start left us
        std::filesystem::current_path(platform::pathFromUtf8(settingsFolder), ignored);
    }
    return names;
}

std::optional<PreviewPage> untakenNamePage(const std::string& fullName) {
    if (!collectDroppedTracks({fullName}).files.empty())
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(platform::pathFromUtf8(fullName), ec))
        return makePreviewPage(PreviewRequest{fullName, 0, 1}); // the loader says it is missing
    PreviewPage page;
    page.fileName = fullName;
    page.count = 1;
    page.position = "1 / 1";
    page.error = fullName + ": " + *untakenNameReason(fullName);
    return page;
}

std::optional<std::string> untakenNameReason(const std::string& fullName) {
    if (!collectDroppedTracks({fullName}).files.empty())
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(platform::pathFromUtf8(fullName), ec)) {
        try {
            TGRTrack track;
            LoadTrack(track, platform::pathFromUtf8(fullName)); // says it is missing
        } catch (const TrackError& error) {
            return failureReason(error);
        } catch (const std::exception& error) {
            return error.what();
        }
    }
    return "no track: the window takes .trk files, and folders for the .trk files in them";
}

} // namespace mc
