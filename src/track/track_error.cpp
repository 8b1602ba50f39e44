/*
 * Fixes the what() text of a TrackError at construction from kind, file and reason; the part and
 * system code are only stored for the accessors.
 */
#include "track_error.h"

#include "platform/fs_path.h"

namespace mc {

std::string displayName(const std::filesystem::path& path) {
    return platform::utf8FromPath(path);
}

namespace {

std::string messageFor(TrackErrorKind kind, const std::filesystem::path& file,
                       TrackErrorReason reason) {
    // The texts of the German platform the program was first written for.
    if (reason == TrackErrorReason::NotEnoughMemory)
        return "Zu wenig Arbeitsspeicher";
    switch (kind) {
    case TrackErrorKind::Open:
        return "Datei " + displayName(file) + " kann nicht geöffnet werden";
    case TrackErrorKind::Read:
        // Names no file, so whoever needs the path takes it from file().
        return "Stream-Lesefehler";
    case TrackErrorKind::Create:
        return "Datei " + displayName(file) + " kann nicht erstellt werden";
    case TrackErrorKind::Write:
        return "Datei " + displayName(file) + " kann nicht geschrieben werden";
    }
    // Reached only by a value outside the four enumerators, since every case returns.
    return "Datei " + displayName(file);
}

} // namespace

// The base is initialised before the members, so the message reads `file` before it is moved from.
TrackError::TrackError(TrackErrorKind kind, std::filesystem::path file, TrackErrorReason reason,
                       TrackPart part, int systemError)
    : std::runtime_error(messageFor(kind, file, reason)), m_kind(kind), m_file(std::move(file)),
      m_reason(reason), m_part(part), m_systemError(systemError) {}

} // namespace mc
