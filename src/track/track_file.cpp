#include "track_file.h"

#include "byte_io.h"
#include "file_io.h"
#include "file_reader.h"
#include "spare_buffers.h"
#include "track_error.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>

namespace mc {

namespace {

using namespace layout;

// A count from the file that the rest of the file cannot hold: the load ends before
// anything is allocated for it.
struct CountBeyondFile {};

// Checks that `count` elements of `size` bytes each are still in the file.
template <typename Reader>
void requireCount(const Reader& in, std::uint64_t count, std::size_t size) {
    try {
        in.require(count, size);
    } catch (const EndOfData&) {
        throw CountBeyondFile{};
    }
}

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads `count` fixed-size elements after checking that the file holds them all, as many
// at a time as the reader holds.
template <typename T, typename Reader, typename Decode>
std::vector<T> readList(Reader& in, std::size_t count, std::size_t size, Decode decode) {
    requireCount(in, count, size);
    std::vector<T> list(count);
    const std::size_t perTake = std::max<std::size_t>(in.bufferSize() / size, 1);
    for (std::size_t i = 0; i < count;) {
        const std::size_t n = std::min(count - i, perTake);
        const std::uint8_t* p = in.take(n * size);
        for (std::size_t k = 0; k < n; ++k, p += size)
            decode(p, list[i + k]);
        i += n;
    }
    return list;
}

void decodePlacement(const std::uint8_t* p, TPlacement& v) {
    v.Tag = le16(p);
    v.X = le16(p + 2);
    v.Y = le16(p + 4);
    v.Angle = le16(p + 6);
}

void decodeMarker(const std::uint8_t* p, TMarker& m) {
    m.X = le16(p);
    m.Y = le16(p + 2);
    m.Angle = le16(p + 4);
}

void decodeGate(const std::uint8_t* p, TGate& g) {
    g.X1 = le16(p);
    g.Y1 = le16(p + 2);
    g.X2 = le16(p + 4);
    g.Y2 = le16(p + 6);
}

void decodePathPoint(const std::uint8_t* p, TPathPoint& q) {
    q.X = le16(p);
    q.Y = le16(p + 2);
}

// The counts of fields 14 and 20: one byte below 0x102, two from 0x102.
template <typename Reader> std::uint16_t readSmallCount(Reader& in, std::uint16_t version) {
    return version >= kVersionTexts ? in.u16() : in.u8();
}

// The cell map's items in one block: they are most of a track's bytes.
template <typename Reader> void readItems(Reader& in, TRLELMap& items) {
    in.bytes(std::span(reinterpret_cast<std::uint8_t*>(items.data()), 2 * items.size()));
    if constexpr (std::endian::native == std::endian::big)
        for (auto& item : items)
            item = static_cast<std::uint16_t>((item >> 8) | (item << 8));
}

// Reads the fields in file order; `part` follows along, so a failure can say where it was.
template <typename Reader> TGRTrack parseBody(Reader& in, TrackPart& part) {
    TGRTrack t;
    part = TrackPart::Header;
    const std::uint32_t head = in.u32();
    if ((head >> 16) == kMagic) {
        t.Version = static_cast<std::uint16_t>(head);
    } else {
        t.Version = kVersionNoHeader;
        in.restart();
    }
    t.TrailerOffset = in.u32();
    t.Attr1 = in.u8();
    t.Attr2 = in.u8();
    t.Attr3 = in.u16();
    t.Attr4 = in.i16();
    if (t.Version >= kVersionAttr56) {
        t.Attr5 = in.u8();
        t.Attr6 = in.u8();
    } else {
        t.Attr5 = kDefaultAttr5;
        t.Attr6 = kDefaultAttr6;
    }

    part = TrackPart::CellMap;
    t.LMapCount = t.Version >= kVersionWideLMap ? in.i32() : std::int32_t{in.u16()};
    if (t.LMapCount < 0)
        throw TrackError(TrackErrorKind::Read, {}, TrackErrorReason::NegativeCount, part);
    // Every item an encoder writes covers at least one of the 262144 cells. A longer list is
    // no cell map; refused here, memory stays bounded whatever a count claims.
    if (static_cast<std::uint64_t>(t.LMapCount) > kGridCells)
        throw TrackError(TrackErrorKind::Read, {}, TrackErrorReason::TooManyCellMapItems, part);
    requireCount(in, static_cast<std::uint64_t>(t.LMapCount), 2);
    t.LMap.resize(static_cast<std::size_t>(t.LMapCount));
    readItems(in, t.LMap);

    part = TrackPart::HeightMap;
    t.HMapSize = in.u16();
    requireCount(in, t.HMapSize, 1);
    t.HMap.resize(t.HMapSize);
    in.bytes(t.HMap);

    part = TrackPart::Placements;
    t.PlacementCount = readSmallCount(in, t.Version);
    t.Placements = readList<TPlacement>(in, t.PlacementCount, kPlacementSize, decodePlacement);
    part = TrackPart::Markers;
    t.MarkerCount = in.u8();
    t.Markers = readList<TMarker>(in, t.MarkerCount, kMarkerSize, decodeMarker);
    part = TrackPart::Gates;
    t.GateCount = in.u8();
    t.Gates = readList<TGate>(in, t.GateCount, kGateSize, decodeGate);
    part = TrackPart::PathA;
    t.PathACount = readSmallCount(in, t.Version);
    t.PathA = readList<TPathPoint>(in, t.PathACount, kPathPointSize, decodePathPoint);
    part = TrackPart::PathB;
    t.PathBCount = in.u8();
    t.PathB = readList<TPathPoint>(in, t.PathBCount, kPathPointSize, decodePathPoint);

    if (t.Version >= kVersionTexts) {
        part = TrackPart::Texts;
        in.skip(2); // reserved word, not examined
        in.bytes(t.ShortText);
        in.bytes(t.Comment);
        in.skip(2); // reserved word
        part = TrackPart::FinalValue;
        t.FinalValue = in.u32();
    } else {
        // The 2-byte value of old files is widened without sign.
        part = TrackPart::FinalValue;
        t.FinalValue = in.u16();
    }
    return t;
}

// Runs the parse and turns what ended it into the read error naming the file and the part.
template <typename Reader> TGRTrack parseNamed(Reader& in, const std::filesystem::path& fileName) {
    TrackPart part = TrackPart::None;
    try {
        return parseBody(in, part);
    } catch (const EndOfData&) {
        throw TrackError(TrackErrorKind::Read, fileName, TrackErrorReason::EndsInside, part);
    } catch (const CountBeyondFile&) {
        throw TrackError(TrackErrorKind::Read, fileName, TrackErrorReason::CountBeyondFile, part);
    } catch (const std::bad_alloc&) {
        throw TrackError(TrackErrorKind::Read, fileName, TrackErrorReason::NotEnoughMemory, part);
    } catch (const TrackError& e) {
        if (!e.file().empty())
            throw;
        throw TrackError(e.kind(), fileName, e.reason(), e.part(), e.systemError());
    }
}

// Number of bytes before the trailer in the written file; also the file's TrailerOffset.
std::uint64_t writtenBodySize(const TGRTrack& t) {
    const std::uint64_t lmapCount = t.LMapCount > 0 ? static_cast<std::uint64_t>(t.LMapCount) : 0;
    return kWrittenFixedBytes + 2 * lmapCount + t.HMapSize +
           std::uint64_t{kPlacementSize} * t.PlacementCount + kMarkerSize * t.MarkerCount +
           kGateSize * t.GateCount + std::uint64_t{kPathPointSize} * t.PathACount +
           kPathPointSize * static_cast<std::uint8_t>(t.PathBCount);
}

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes the first `count` records of `list`, `size` bytes each, a chunk's worth at a time.
template <typename T, typename Encode>
void writeList(ByteWriter& out, const std::vector<T>& list, std::size_t count, std::size_t size,
               Encode encode) {
    // Every count equals the length of its list; a record that breaks this is a bug of
    // ours, and writing past the list would read foreign memory.
    if (count > list.size())
        throw std::logic_error("track record: count exceeds its list");
    const std::size_t perChunk = std::max<std::size_t>(out.chunk() / size, 1);
    for (std::size_t i = 0; i < count;) {
        const std::size_t n = std::min(count - i, perChunk);
        out.raw(n * size, [&](std::uint8_t* p) {
            for (std::size_t k = 0; k < n; ++k, p += size)
                encode(p, list[i + k]);
        });
        i += n;
    }
}

// Writes the whole file. `trailerOffset` is writtenBodySize(t), checked by the caller to fit
// in 32 bits.
void writeTrackTo(ByteWriter& out, const TGRTrack& t, std::uint32_t trailerOffset) {
    out.u16(kVersionWritten);
    out.u16(kMagic);
    out.u32(trailerOffset);
    out.u8(t.Attr1);
    out.u8(t.Attr2);
    out.u16(t.Attr3);
    out.i16(t.Attr4);
    out.u8(t.Attr5);
    out.u8(t.Attr6);
    out.i32(t.LMapCount);
    const std::size_t items = t.LMapCount > 0 ? static_cast<std::size_t>(t.LMapCount) : 0;
    if (items > t.LMap.size())
        throw std::logic_error("track record: count exceeds its list");
    out.u16s(std::span(t.LMap.data(), items));
    out.u16(t.HMapSize);
    if (t.HMapSize > t.HMap.size())
        throw std::logic_error("track record: HMapSize exceeds its map");
    out.bytes(std::span<const std::uint8_t>(t.HMap.data(), t.HMapSize));
    out.u16(t.PlacementCount);
    writeList(out, t.Placements, t.PlacementCount, kPlacementSize,
              [](std::uint8_t* w, const TPlacement& p) {
                  put16(w, p.Tag);
                  put16(w + 2, p.X);
                  put16(w + 4, p.Y);
                  put16(w + 6, p.Angle);
              });
    out.u8(t.MarkerCount);
    writeList(out, t.Markers, t.MarkerCount, kMarkerSize, [](std::uint8_t* w, const TMarker& m) {
        put16(w, m.X);
        put16(w + 2, m.Y);
        put16(w + 4, m.Angle);
    });
    out.u8(t.GateCount);
    writeList(out, t.Gates, t.GateCount, kGateSize, [](std::uint8_t* w, const TGate& g) {
        put16(w, g.X1);
        put16(w + 2, g.Y1);
        put16(w + 4, g.X2);
        put16(w + 6, g.Y2);
    });
    const auto writePoint = [](std::uint8_t* w, const TPathPoint& p) {
        put16(w, p.X);
        put16(w + 2, p.Y);
    };
    out.u16(t.PathACount);
    writeList(out, t.PathA, t.PathACount, kPathPointSize, writePoint);
    out.u8(static_cast<std::uint8_t>(t.PathBCount));
    writeList(out, t.PathB, static_cast<std::uint8_t>(t.PathBCount), kPathPointSize, writePoint);
    out.u16(kReservedWord);
    out.bytes(t.ShortText);
    out.bytes(t.Comment);
    out.u16(kReservedWord);
    out.u32(t.FinalValue);

    for (std::size_t i = 0; i < kTrailerWordCount; ++i)
        out.u16(kTrailerWord);
    out.zeros(kTrailerZeroBytes);
    out.finish();
}

// The trailer offset of the written file; a file whose offset would not fit in its 32-bit
// field cannot be written.
std::uint32_t checkedTrailerOffset(const TGRTrack& t, const std::filesystem::path& fileName) {
    const std::uint64_t offset = writtenBodySize(t);
    if (offset > UINT32_MAX)
        throw TrackError(TrackErrorKind::Write, fileName, TrackErrorReason::TooLargeToWrite);
    return static_cast<std::uint32_t>(offset);
}

class WriterSink : public ByteSink {
  public:
    explicit WriterSink(SafeFileWriter& writer) : m_writer(writer) {}
    void put(std::span<const std::uint8_t> data) override { m_writer.write(data); }

  private:
    SafeFileWriter& m_writer;
};

} // namespace

std::span<const std::uint8_t> textOf(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return field.first(static_cast<std::size_t>(end - field.begin()));
}

void signComment(TComment& comment) {
    const auto text = textOf(comment);
    const std::string_view textView(reinterpret_cast<const char*>(text.data()), text.size());
    if (textView.find(std::string_view(kSignature, kSignatureSize)) != std::string_view::npos)
        return;
    if (text.size() >= kSignableTextLimit)
        return;
    std::copy_n(kSignature, kSignatureSize,
                comment.begin() + static_cast<std::ptrdiff_t>(text.size()));
    comment[text.size() + kSignatureSize] = 0;
}

TGRTrack parseTrack(std::span<const std::uint8_t> data, const std::filesystem::path& fileName) {
    ByteReader in(data);
    return parseNamed(in, fileName);
}

std::vector<std::uint8_t> serializeTrack(const TGRTrack& track) {
    const std::uint32_t trailerOffset = checkedTrailerOffset(track, {});
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t{trailerOffset} + kTrailerSize);
    ByteWriter out(bytes);
    writeTrackTo(out, track, trailerOffset);
    return bytes;
}

void LoadTrack(TGRTrack& track, const std::filesystem::path& fileName) {
    InputFile file(fileName);
    FileReader in(file);
    track = parseNamed(in, fileName);
}

void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName) {
    WriteTrack(track, outputFileName, probeFile(outputFileName));
}

namespace {

// The buffers of earlier writes, for the next ones (spare_buffers.h).
SpareBuffers<std::vector<std::uint8_t>>& spareBuffers() {
    static SpareBuffers<std::vector<std::uint8_t>> spares;
    return spares;
}

// The file goes out in chunks: a large track is never held twice.
void writeTrackBytes(SafeFileWriter& writer, const TGRTrack& track, std::uint32_t trailerOffset) {
    WriterSink sink(writer);
    std::vector<std::uint8_t> buffer = spareBuffers().take();
    buffer.clear();
    constexpr std::size_t kChunk = 64 * 1024;
    buffer.reserve(std::min<std::size_t>(std::size_t{trailerOffset} + kTrailerSize, 2 * kChunk));
    ByteWriter out(buffer, &sink, kChunk);
    writeTrackTo(out, track, trailerOffset);
    buffer.clear();
    spareBuffers().give(std::move(buffer));
}

} // namespace

void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName,
                const FileProbe& probe) {
    signComment(track.Comment);
    const std::uint32_t trailerOffset = checkedTrailerOffset(track, outputFileName);
    SafeFileWriter writer(outputFileName, probe);
    writeTrackBytes(writer, track, trailerOffset);
    writer.commit();
}

std::unique_ptr<SafeFileWriter> writeTrackUnnamed(TGRTrack& track,
                                                  const std::filesystem::path& outputFileName,
                                                  const FileProbe& probe) {
    signComment(track.Comment);
    const std::uint32_t trailerOffset = checkedTrailerOffset(track, outputFileName);
    auto writer = std::make_unique<SafeFileWriter>(outputFileName, probe);
    writeTrackBytes(*writer, track, trailerOffset);
    return writer;
}

} // namespace mc
