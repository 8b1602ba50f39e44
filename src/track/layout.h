#pragma once
// Numbers of the GeneRally track file layout, kept in one place.

#include <cstddef>
#include <cstdint>

namespace mc::layout {

// Format versions: the reader decides the layout by these three thresholds.
inline constexpr std::uint16_t kVersionNoHeader = 0x100; // file without the 4-byte header
inline constexpr std::uint16_t kVersionTexts = 0x102;    // 2-byte counts, texts, 4-byte FinalValue
inline constexpr std::uint16_t kVersionWideLMap = 0x103; // 4-byte (signed) LMapCount
inline constexpr std::uint16_t kVersionAttr56 = 0x105;   // Attr5 and Attr6 present
inline constexpr std::uint16_t kVersionWritten = 0x105;  // every file we write

// The header's second word: the bytes 'G' 'R'.
inline constexpr std::uint16_t kMagic = 0x5247;

// Defaults for files that lack Attr5/Attr6.
inline constexpr std::uint8_t kDefaultAttr5 = 105;
inline constexpr std::uint8_t kDefaultAttr6 = 1;

// Element sizes in the file.
inline constexpr std::size_t kPlacementSize = 8;
inline constexpr std::size_t kMarkerSize = 6;
inline constexpr std::size_t kGateSize = 8;
inline constexpr std::size_t kPathPointSize = 4;

inline constexpr std::size_t kShortTextSize = 30;
inline constexpr std::size_t kCommentSize = 500;
inline constexpr std::uint16_t kReservedWord = 0xFFFF; // written in both reserved places

// Bytes of a written file that do not depend on any count: header 4, TrailerOffset 4,
// Attr1..Attr6 8, LMapCount 4, HMapSize 2, PlacementCount 2, MarkerCount 1, GateCount 1,
// PathACount 2, PathBCount 1, reserved 2, ShortText 30, Comment 500, reserved 2,
// FinalValue 4.
inline constexpr std::size_t kWrittenFixedBytes = 567;

// The trailer: seven 16-bit values 6000, then 9611 zero bytes.
inline constexpr std::uint16_t kTrailerWord = 6000;
inline constexpr std::size_t kTrailerWordCount = 7;
inline constexpr std::size_t kTrailerZeroBytes = 9611;
inline constexpr std::size_t kTrailerSize = 2 * kTrailerWordCount + kTrailerZeroBytes; // 9625

// The cell map: 512 x 512 cells, values 0..15, run lengths 1..4095 when encoded.
inline constexpr std::size_t kGridSide = 512;
inline constexpr std::size_t kGridCells = kGridSide * kGridSide; // 262144
inline constexpr unsigned kMaxRunLength = 4095;

// Map coordinates span 1024 units; angles are ten-thousandths of a radian.
inline constexpr std::uint16_t kMapExtent = 1024;
inline constexpr std::uint32_t kHalfTurn = 31415;
inline constexpr std::uint32_t kFullTurn = 62830;

// The signature appended to the comment of every written track.
inline constexpr char kSignature[] = "\r\nedited with MarrowgateCircuiteer";
inline constexpr std::size_t kSignatureSize = sizeof(kSignature) - 1; // 34
// A comment text of this many bytes or more is not signed: text + signature + zero must fit.
inline constexpr std::size_t kSignableTextLimit = kCommentSize - kSignatureSize; // 466

} // namespace mc::layout
