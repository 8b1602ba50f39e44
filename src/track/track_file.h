#pragma once
// Reading a track file of any version from 0x100 to 0x105 (and above), writing version 0x105.

#include "file_io.h"
#include "track.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace mc {

// Replaces every field of `track` with the content of the file, read field by field. Throws
// TrackError(Open) when the file cannot be opened or is not a regular file, and
// TrackError(Read) when it ends before a field the layout demands, declares more entries
// than it holds or more cell map items than the map has cells (262144), or does not fit in
// memory; `track` is then unchanged.
void LoadTrack(TGRTrack& track, const std::filesystem::path& fileName);

// Signs the comment in `track` (see signComment), then writes `track` as a version 0x105
// file, replacing a file of that name only once the new one is complete. Throws
// TrackError(Create) or TrackError(Write) (also for a track too large for the file's 32-bit
// trailer offset); an existing file then stays as it was.
void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName);
// The same, for a caller that has just looked at the output: `probe` is what stands there.
void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName,
                const FileProbe& probe);

// Signs the comment and writes the track's bytes into a new file for `outputFileName` made
// without a look at the name (SafeFileWriter with a FileProbe of nothing), which it
// returns open and unnamed: for a caller that names it at once where the name is free
// (commitIfNew) and looks at the name only when it is taken; with `probe` (what a look
// found there), for commitAsLookedAt. Throws as WriteTrack does.
std::unique_ptr<SafeFileWriter> writeTrackUnnamed(TGRTrack& track,
                                                  const std::filesystem::path& outputFileName,
                                                  const FileProbe& probe = {});

// The same two steps on bytes in memory. `fileName` only names the file in errors.
// serializeTrack writes the record as it stands: it does not sign the comment.
TGRTrack parseTrack(std::span<const std::uint8_t> data, const std::filesystem::path& fileName = {});
std::vector<std::uint8_t> serializeTrack(const TGRTrack& track);

// Appends the signature at the first zero byte of the comment unless its text already
// holds it or is 466 bytes or longer.
void signComment(TComment& comment);

// The text before the first zero byte (or all of it).
std::span<const std::uint8_t> textOf(std::span<const std::uint8_t> field);

} // namespace mc
