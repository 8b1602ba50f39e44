#pragma once
// Reading a track file of any version from 0x100 to 0x105 (and above), writing version 0x105.

#include "track.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace mc {

// Replaces every field of `track` with the content of the file. Throws TrackError(Open)
// when the file cannot be opened and TrackError(Read) when it ends before a field the
// layout demands or declares more entries than it holds; `track` is then unchanged.
void LoadTrack(TGRTrack& track, const std::filesystem::path& fileName);

// Writes `track` as a version 0x105 file, replacing a file of that name only once the new
// one is complete. Signs the comment in `track` (see signComment). Throws
// TrackError(Create) or TrackError(Write); an existing file then stays as it was.
void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName);

// The same two steps on bytes in memory. `fileName` only names the file in errors.
TGRTrack parseTrack(std::span<const std::uint8_t> data, const std::filesystem::path& fileName = {});
std::vector<std::uint8_t> serializeTrack(TGRTrack& track);

// Appends the signature at the first zero byte of the comment unless its text already
// holds it or is 466 bytes or longer.
void signComment(TComment& comment);

// The text before the first zero byte (or all of it).
std::span<const std::uint8_t> textOf(std::span<const std::uint8_t> field);

} // namespace mc
