/*
 * Sorts the program's arguments into names and options, makes the names absolute, and explains why
 * a name yields no track. enterCommandLine runs first and may change the working directory of the
 * whole process, so later steps work with full names. untakenName makes the decision from the
 * disk; the page and the reason text are both built on its answer.
 */
#include "window/command_line.h"

#include "text/message.h"

#include "window/dropped_tracks.h"
#include "platform/fs_path.h"
#include "window/paths.h"

#include "convert/failure_text.h"
#include "convert/terminal_text.h"
#include "text/message.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <filesystem>
#include <system_error>

namespace mc {

std::vector<std::string> commandLineNames(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped: `a -x -- -b --` gives a, -b and "--". The length test
        // comes before front(), which an empty argument does not allow; an empty argument counts
        // as a name.
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.size() < 2 || argument.front() != '-')
            names.push_back(argument);
    }
    return names;
}

std::optional<std::string> unknownOption(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--")
            return std::nullopt;
        if (argument.size() >= 2 && argument.front() == '-')
            return argument;
    }
    return std::nullopt;
}

std::string unknownOptionText(const std::string& option) {
    return text::tr("marrowgate-circuiteer: unknown option {option}",
                    {{"option", terminalText(option)}});
}

std::vector<std::string> enterCommandLine(const std::vector<std::string>& arguments,
                                          const std::string& settingsFolder) {
    std::vector<std::string> names;
    // The names must be made full before the directory changes below, or a relative name would
    // point into the settings folder.
    for (const std::string& name : commandLineNames(arguments))
        names.push_back(paths::absolute(name));
    if (!names.empty() && !settingsFolder.empty()) {
        std::error_code ignored; // the settings file is then read where the start left us
        std::filesystem::current_path(platform::pathFromUtf8(settingsFolder), ignored);
    }
    return names;
}

std::optional<UntakenName> untakenName(const std::string& fullName) {
    // Asks the same collector that a drop uses, so the two cannot disagree on what is a track. The
    // rest only finds the reason for an empty answer.
    if (!collectDroppedTracks({fullName}).files.empty())
        return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path path = platform::pathFromUtf8(fullName);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before `ec`, because a missing file can set the error code too and would then pass
    // for unreadable.
    if (status.type() == fs::file_type::not_found)
        return UntakenName::Missing;
    if (ec || status.type() == fs::file_type::none || status.type() == fs::file_type::unknown)
        return UntakenName::Unreadable; // the folder it lies in may not be looked into
    if (status.type() == fs::file_type::directory) {
        // Opened only to learn whether the folder can be listed: the collector returns no tracks
        // for an unreadable folder just as for an empty one.
        fs::directory_iterator listed(path, ec);
        return ec ? UntakenName::Unreadable : UntakenName::EmptyFolder;
    }
    // Also reached by a name ending in .trk that is not a regular file.
    return UntakenName::NotTrackFile;
}

std::string untakenNameText(UntakenName why) {
    switch (why) {
    case UntakenName::Missing: // in the loader's words, as a missing track's page says it
        return failureReason(TrackError(TrackErrorKind::Open, {}, TrackErrorReason::NotFound));
    case UntakenName::NotTrackFile:
        return text::tr("not a track file: the window takes .trk files and folders holding them");
    case UntakenName::EmptyFolder:
        return text::tr(
            "a folder holding no track: the window takes the .trk files lying directly in it");
    case UntakenName::Unreadable:
        return failureReason(TrackError(TrackErrorKind::Read, {}, TrackErrorReason::NoPermission));
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<PreviewPage> untakenNamePage(const std::string& fullName) {
    const std::optional<UntakenName> why = untakenName(fullName);
    if (!why)
        return std::nullopt;
    // Execute would convert none: the counter says so, as with no track chosen.
    PreviewPage page;
    if (*why == UntakenName::Missing) {
        page = makePreviewPage(PreviewRequest{fullName, 0, 1}); // the loader says it is missing
    } else {
        page.fileName = fullName;
        page.error = terminalText(fullName) + ": " + untakenNameText(*why);
    }
    // Overwrites the 0 of 1 that the request for a missing file was made with, so both kinds of
    // page count no tracks.
    page.index = 0;
    page.count = 0;
    page.position = previewPosition(0, 0);
    return page;
}

// Looks at the disk anew at each call, so the answer can change when the file appears or goes.
std::optional<std::string> untakenNameReason(const std::string& fullName) {
    const std::optional<UntakenName> why = untakenName(fullName);
    if (!why)
        return std::nullopt;
    return untakenNameText(*why);
}

} // namespace mc
