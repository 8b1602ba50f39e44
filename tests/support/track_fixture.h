#pragma once
// Builds track files of any layout in memory, independently of the writer under test.

#include "track/track.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mc::test {

struct FixtureOptions {
    // The header's version word; 0x100 writes a file without header.
    std::uint16_t headerVersion = 0x105;
    bool withHeader = true;
    std::uint16_t reserved1 = 0x1234; // the two reserved words of files from 0x102
    std::uint16_t reserved2 = 0x5678;
    std::vector<std::uint8_t> tail; // bytes behind FinalValue
};

// A small track with a few entries in every list, counts consistent; its cell map covers
// the whole map (262144 cells) in 67 items.
TGRTrack sampleTrack();
// The same track with a cell map of 4 items that covers only 4196 cells, as a damaged or
// hand-made file may store it.
TGRTrack shortCellMapTrack();

// The bytes of `track` in the layout of `opt`; counts are taken from the record.
std::vector<std::uint8_t> buildTrackFile(const TGRTrack& track, const FixtureOptions& opt);

// A fresh empty folder for one test, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> entries() const;

  private:
    std::filesystem::path m_path;
};

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

} // namespace mc::test
