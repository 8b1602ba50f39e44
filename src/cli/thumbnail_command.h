#pragma once
// circuiteer --thumbnail SIZE INPUT OUTPUT: the picture a file manager shows for a track, as
// the freedesktop thumbnailers are run (the package's .thumbnailer entry: "%s %u %o").

#include "cli.h"
#include "thumbnail/thumbnail_pixels.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mc {

// INPUT as a file manager hands it over: a file's name, or its file:// address (a "file:"
// address with no host or "localhost", percent-escapes decoded). Returns nothing, with the
// reason in `why`, for an address of another scheme ("sftp://..."), of another host, with a
// query or fragment, with a bad or zero escape, or without an absolute path.
std::optional<std::filesystem::path> thumbnailInputPath(const std::string& input, std::string& why);

// Loads the one track INPUT names, draws its thumbnail (SIZE x SIZE, without the legend) and
// writes it as a PNG file at OUTPUT. An empty file there is the caller's placeholder, which
// it may hold open: it is filled in place, the PNG signature last, so it is a PNG only once
// complete (fillEmptyFileInPlace). Anything else goes through the safe writer: OUTPUT gets
// the complete file or nothing, and an existing file there is replaced (the caller named it
// for us), a link by a file, never what it leads to. Reads no settings and no other file.
// Returns 0;
// 1 when the track cannot be read or the PNG not written (OUTPUT then stays as it was); 2 for
// a SIZE outside kSmallestThumbnail..kLargestFileManagerThumbnail or an INPUT that names no local
// file.
int runThumbnail(const std::string& size, const std::string& input, const std::string& output,
                 CliStreams s);

} // namespace mc
