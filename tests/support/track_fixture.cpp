/*
 * Builds track records in memory, turns them into file bytes of a chosen layout, and gives tests a
 * scratch folder and plain byte input and output. A record from sampleTrack can be changed by a
 * test, passed through buildTrackFile and put on disk with writeBytes. The counts are written as
 * the record holds them and not worked out from the lists, so whoever changes a list must change
 * its count as well, unless the mismatch is wanted.
 */
#include "track_fixture.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace mc::test {

namespace fs = std::filesystem;

namespace {

// Appends numbers with the low byte first, whatever the byte order of the machine: u16(0x1234)
// adds 34 12. Higher bits that do not fit are dropped, so u8(0x1FF) adds FF.
struct Out {
    std::vector<std::uint8_t> bytes;
    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
};

} // namespace

TGRTrack sampleTrack() {
    TGRTrack t;
    t.Version = 0x105;
    t.TrailerOffset = 0xDEADBEEF;
    t.Attr1 = 0x11;
    t.Attr2 = 0x22;
    t.Attr3 = 0x3344;
    t.Attr4 = -1234;
    t.Attr5 = 0x55;
    t.Attr6 = 0x66;
    // 100 cells of 7, 4095 of 0, an empty item, one 3 (4196 cells), then 0 to the end of the
    // map: 62 items of 4095 cells and one of 4058, 262144 cells in all, as a real track's.
    t.LMap = {0x0647, 0xFFF0, 0x0000, 0x0013};
    // An item keeps the run length in its upper 12 bits and the cell value in the lower 4: 0x0647
    // is 0x064 = 100 cells of 7. One item therefore covers at most 0xFFF = 4095 cells, which is
    // why the rest of the map needs so many.
    t.LMap.insert(t.LMap.end(), 62, 0xFFF0);
    t.LMap.push_back(0xFDA0); // 4058 * 16
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    t.HMap = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    t.HMapSize = 10;
    for (std::uint16_t i = 0; i < 8; ++i)
        t.Placements.push_back(
            {static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(10 * i),
             static_cast<std::uint16_t>(20 * i), static_cast<std::uint16_t>(1000 * i)});
    t.PlacementCount = 8;
    t.Markers = {{1, 2, 0}, {1024, 5, 31415}, {512, 9, 65535}};
    t.MarkerCount = 3;
    t.Gates = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    t.GateCount = 4;
    t.PathA = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    t.PathACount = 5;
    t.PathB = {{7, 70}, {8, 80}};
    t.PathBCount = 2;
    const std::string shortText = "Oval";
    std::copy(shortText.begin(), shortText.end(), t.ShortText.begin());
    const std::string comment = "A small test track";
    std::copy(comment.begin(), comment.end(), t.Comment.begin());
    t.Comment[100] = 'x'; // behind the first zero: kept as read
    t.FinalValue = 0xCAFEF00D;
    return t;
}

TGRTrack shortCellMapTrack() {
    TGRTrack t = sampleTrack();
    // 100 cells of 7, 4095 of 0, an empty item, one 3: 4196 of the 262144 cells.
    t.LMap = {0x0647, 0xFFF0, 0x0000, 0x0013};
    // The copied record still has the count of the long map, 67, and buildTrackFile would write
    // that number in front of 4 items.
    t.LMapCount = 4;
    return t;
}

std::vector<std::uint8_t> buildTrackFile(const TGRTrack& t, const FixtureOptions& opt) {
    // Picks the newest known layout that is not above the header's version: 0x104 is laid out as
    // 0x103, and 0x106 as 0x105. The header still carries the version word as given. Whether there
    // is a header at all depends on withHeader alone.
    const unsigned v = opt.withHeader ? (opt.headerVersion >= 0x105   ? 0x105
                                         : opt.headerVersion >= 0x103 ? 0x103
                                         : opt.headerVersion >= 0x102 ? 0x102
                                                                      : 0x101)
                                      : 0x100;
    Out o;
    if (opt.withHeader) {
        o.u16(opt.headerVersion);
        o.u16(0x5247);
    }
    o.u32(t.TrailerOffset);
    o.u8(t.Attr1);
    o.u8(t.Attr2);
    o.u16(t.Attr3);
    // The cast keeps the two's complement bits: -1234 becomes 0xFB2E and is stored as 2E FB.
    o.u16(static_cast<std::uint16_t>(t.Attr4));
    if (v >= 0x105) {
        o.u8(t.Attr5);
        o.u8(t.Attr6);
    }
    // The item count has 32 bits from 0x103 on and 16 before, where a count of 65536 would be
    // stored as 0.
    if (v >= 0x103)
        o.u32(static_cast<std::uint32_t>(t.LMapCount));
    else
        o.u16(static_cast<unsigned>(t.LMapCount));
    for (auto item : t.LMap)
        o.u16(item);
    o.u16(t.HMapSize);
    for (auto b : t.HMap)
        o.u8(b);
    // These counts grow from one byte to two at 0x102; in older layouts 300 would be stored as 44.
    // The counts of markers, gates and PathB stay one byte in every layout.
    const auto smallCount = [&](unsigned n) { v >= 0x102 ? o.u16(n) : o.u8(n); };
    smallCount(t.PlacementCount);
    for (const auto& p : t.Placements) {
        o.u16(p.Tag);
        o.u16(p.X);
        o.u16(p.Y);
        o.u16(p.Angle);
    }
    o.u8(t.MarkerCount);
    for (const auto& m : t.Markers) {
        o.u16(m.X);
        o.u16(m.Y);
        o.u16(m.Angle);
    }
    o.u8(t.GateCount);
    for (const auto& g : t.Gates) {
        o.u16(g.X1);
        o.u16(g.Y1);
        o.u16(g.X2);
        o.u16(g.Y2);
    }
    smallCount(t.PathACount);
    for (const auto& p : t.PathA) {
        o.u16(p.X);
        o.u16(p.Y);
    }
    o.u8(t.PathBCount);
    for (const auto& p : t.PathB) {
        o.u16(p.X);
        o.u16(p.Y);
    }
    // Both texts go out as whole arrays, so bytes behind the first zero reach the file too. Older
    // layouts have neither texts nor reserved words and keep only the lower half of FinalValue:
    // 0xCAFEF00D is stored as 0xF00D.
    if (v >= 0x102) {
        o.u16(opt.reserved1);
        o.bytes.insert(o.bytes.end(), t.ShortText.begin(), t.ShortText.end());
        o.bytes.insert(o.bytes.end(), t.Comment.begin(), t.Comment.end());
        o.u16(opt.reserved2);
        o.u32(t.FinalValue);
    } else {
        o.u16(t.FinalValue & 0xFFFF);
    }
    o.bytes.insert(o.bytes.end(), opt.tail.begin(), opt.tail.end());
    return o.bytes;
}

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = fs::temp_directory_path() / ("mc-test-" + std::to_string(rd()));
        // create_directory returns false for a folder that already exists, so a number in use
        // leads to another try and two tests never share a folder. Other errors throw at once.
        if (fs::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken the write permission from the folder, which would keep its files from
    // being removed. The error_code overloads keep both calls from throwing filesystem errors out
    // of the destructor.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_path))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open already marks the stream as failed and write then does nothing, so this one
    // check reports both.
    if (!out)
        throw std::runtime_error("cannot write fixture " + path.string());
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace mc::test
