#include "track_error.h"

namespace mc {

std::string displayName(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

namespace {

std::string messageFor(TrackErrorKind kind, const std::filesystem::path& file)
{
    // The texts of the German platform the program was first written for.
    switch (kind) {
    case TrackErrorKind::Open:
        return "Datei " + displayName(file) + " kann nicht geöffnet werden";
    case TrackErrorKind::Read:
        return "Stream-Lesefehler";
    case TrackErrorKind::Create:
        return "Datei " + displayName(file) + " kann nicht erstellt werden";
    case TrackErrorKind::Write:
        return "Datei " + displayName(file) + " kann nicht geschrieben werden";
    }
    return "Datei " + displayName(file);
}

} // namespace

TrackError::TrackError(TrackErrorKind kind, std::filesystem::path file)
    : std::runtime_error(messageFor(kind, file)), m_kind(kind), m_file(std::move(file))
{
}

} // namespace mc
