#include "track_file.h"

#include "byte_io.h"
#include "file_io.h"
#include "track_error.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace mc {

namespace {

using namespace layout;

// Reads `count` fixed-size elements after checking that the data holds them all.
template <typename T, typename ReadOne>
std::vector<T> readList(ByteReader& in, std::size_t count, std::size_t size, ReadOne readOne)
{
    in.require(count, size);
    std::vector<T> list(count);
    for (T& item : list)
        readOne(in, item);
    return list;
}

void readPlacement(ByteReader& in, TPlacement& p)
{
    p.Tag = in.u16();
    p.X = in.u16();
    p.Y = in.u16();
    p.Angle = in.u16();
}

void readMarker(ByteReader& in, TMarker& m)
{
    m.X = in.u16();
    m.Y = in.u16();
    m.Angle = in.u16();
}

void readGate(ByteReader& in, TGate& g)
{
    g.X1 = in.u16();
    g.Y1 = in.u16();
    g.X2 = in.u16();
    g.Y2 = in.u16();
}

void readPathPoint(ByteReader& in, TPathPoint& p)
{
    p.X = in.u16();
    p.Y = in.u16();
}

// The counts of fields 14 and 20: one byte below 0x102, two from 0x102.
std::uint16_t readSmallCount(ByteReader& in, std::uint16_t version)
{
    return version >= kVersionTexts ? in.u16() : in.u8();
}

TGRTrack parseBody(ByteReader& in)
{
    TGRTrack t;
    const std::uint32_t head = in.u32();
    if ((head >> 16) == kMagic) {
        t.Version = static_cast<std::uint16_t>(head);
    } else {
        t.Version = kVersionNoHeader;
        in.seek(0);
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

    // A negative 4-byte count cannot be right; like a count larger than the rest of the
    // file it ends the load before anything is allocated.
    t.LMapCount = t.Version >= kVersionWideLMap ? in.i32() : std::int32_t{in.u16()};
    if (t.LMapCount < 0)
        throw EndOfData{};
    in.require(static_cast<std::size_t>(t.LMapCount), 2);
    t.LMap.resize(static_cast<std::size_t>(t.LMapCount));
    for (auto& item : t.LMap)
        item = in.u16();

    t.HMapSize = in.u16();
    in.require(t.HMapSize, 1);
    t.HMap.resize(t.HMapSize);
    in.bytes(t.HMap);

    t.PlacementCount = readSmallCount(in, t.Version);
    t.Placements = readList<TPlacement>(in, t.PlacementCount, kPlacementSize, readPlacement);
    t.MarkerCount = in.u8();
    t.Markers = readList<TMarker>(in, t.MarkerCount, kMarkerSize, readMarker);
    t.GateCount = in.u8();
    t.Gates = readList<TGate>(in, t.GateCount, kGateSize, readGate);
    t.PathACount = readSmallCount(in, t.Version);
    t.PathA = readList<TPathPoint>(in, t.PathACount, kPathPointSize, readPathPoint);
    t.PathBCount = in.u8();
    t.PathB = readList<TPathPoint>(in, t.PathBCount, kPathPointSize, readPathPoint);

    if (t.Version >= kVersionTexts) {
        in.skip(2); // reserved word, not examined
        in.bytes(t.ShortText);
        in.bytes(t.Comment);
        in.skip(2); // reserved word
        t.FinalValue = in.u32();
    } else {
        // The 2-byte value of old files is widened without sign.
        t.FinalValue = in.u16();
    }
    return t;
}

template <typename T, typename WriteOne>
void writeList(ByteWriter& out, const std::vector<T>& list, std::size_t count, WriteOne writeOne)
{
    // Every count equals the length of its list; a record that breaks this is a bug of
    // ours, and writing past the list would read foreign memory.
    if (count > list.size())
        throw std::logic_error("track record: count exceeds its list");
    for (std::size_t i = 0; i < count; ++i)
        writeOne(out, list[i]);
}

} // namespace

std::span<const std::uint8_t> textOf(std::span<const std::uint8_t> field)
{
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return field.first(static_cast<std::size_t>(end - field.begin()));
}

void signComment(TComment& comment)
{
    const auto text = textOf(comment);
    const std::string_view textView(reinterpret_cast<const char*>(text.data()), text.size());
    if (textView.find(std::string_view(kSignature, kSignatureSize)) != std::string_view::npos)
        return;
    if (text.size() >= kSignableTextLimit)
        return;
    std::copy_n(kSignature, kSignatureSize, comment.begin() + static_cast<std::ptrdiff_t>(text.size()));
    comment[text.size() + kSignatureSize] = 0;
}

TGRTrack parseTrack(std::span<const std::uint8_t> data, const std::filesystem::path& fileName)
{
    ByteReader in(data);
    try {
        return parseBody(in);
    } catch (const EndOfData&) {
        throw TrackError(TrackErrorKind::Read, fileName);
    }
}

std::vector<std::uint8_t> serializeTrack(TGRTrack& t)
{
    const std::size_t lmapCount = t.LMapCount > 0 ? static_cast<std::size_t>(t.LMapCount) : 0;
    const std::size_t bodySize = kWrittenFixedBytes + 2 * lmapCount + t.HMapSize +
                                 kPlacementSize * t.PlacementCount + kMarkerSize * t.MarkerCount +
                                 kGateSize * t.GateCount + kPathPointSize * t.PathACount +
                                 kPathPointSize * t.PathBCount;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(bodySize + kTrailerSize);
    ByteWriter out(bytes);

    out.u16(kVersionWritten);
    out.u16(kMagic);
    const std::size_t trailerOffsetAt = out.position();
    out.u32(0); // filled in once the trailer's offset is known
    out.u8(t.Attr1);
    out.u8(t.Attr2);
    out.u16(t.Attr3);
    out.i16(t.Attr4);
    out.u8(t.Attr5);
    out.u8(t.Attr6);
    out.i32(t.LMapCount);
    writeList(out, t.LMap, lmapCount, [](ByteWriter& w, std::uint16_t item) { w.u16(item); });
    out.u16(t.HMapSize);
    if (t.HMapSize > t.HMap.size())
        throw std::logic_error("track record: HMapSize exceeds its map");
    out.bytes(std::span<const std::uint8_t>(t.HMap.data(), t.HMapSize));
    out.u16(t.PlacementCount);
    writeList(out, t.Placements, t.PlacementCount, [](ByteWriter& w, const TPlacement& p) {
        w.u16(p.Tag);
        w.u16(p.X);
        w.u16(p.Y);
        w.u16(p.Angle);
    });
    out.u8(t.MarkerCount);
    writeList(out, t.Markers, t.MarkerCount, [](ByteWriter& w, const TMarker& m) {
        w.u16(m.X);
        w.u16(m.Y);
        w.u16(m.Angle);
    });
    out.u8(t.GateCount);
    writeList(out, t.Gates, t.GateCount, [](ByteWriter& w, const TGate& g) {
        w.u16(g.X1);
        w.u16(g.Y1);
        w.u16(g.X2);
        w.u16(g.Y2);
    });
    const auto writePoint = [](ByteWriter& w, const TPathPoint& p) {
        w.u16(p.X);
        w.u16(p.Y);
    };
    out.u16(t.PathACount);
    writeList(out, t.PathA, t.PathACount, writePoint);
    out.u8(static_cast<std::uint8_t>(t.PathBCount));
    writeList(out, t.PathB, static_cast<std::uint8_t>(t.PathBCount), writePoint);
    out.u16(kReservedWord);
    out.bytes(t.ShortText);
    signComment(t.Comment);
    out.bytes(t.Comment);
    out.u16(kReservedWord);
    out.u32(t.FinalValue);

    const auto trailerOffset = static_cast<std::uint32_t>(out.position());
    for (std::size_t i = 0; i < kTrailerWordCount; ++i)
        out.u16(kTrailerWord);
    out.zeros(kTrailerZeroBytes);
    out.patchU32(trailerOffsetAt, trailerOffset);
    return bytes;
}

void LoadTrack(TGRTrack& track, const std::filesystem::path& fileName)
{
    const std::vector<std::uint8_t> data = readWholeFile(fileName);
    track = parseTrack(data, fileName);
}

void WriteTrack(TGRTrack& track, const std::filesystem::path& outputFileName)
{
    const std::vector<std::uint8_t> bytes = serializeTrack(track);
    writeFileSafely(outputFileName, bytes);
}

} // namespace mc
