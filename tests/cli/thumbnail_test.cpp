// circuiteer --thumbnail SIZE INPUT OUTPUT, as file managers run it.

#include "cli/cli.h"
#include "cli/thumbnail_command.h"
#include "support/png_reader.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mc {

// gtest finds this by argument-dependent lookup, so it belongs in the namespace mc and not in the
// unnamed one below. The int{} makes each channel print as a number, where a byte would come out
// as a character.
void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The exact colours expected for the cell values 0 (tarmac), 2 (grass) and 7 (snow) that
// quarteredTrack() writes.
constexpr Rgba kTarmac{88, 89, 93, 255};
constexpr Rgba kGrass{92, 148, 64, 255};
constexpr Rgba kSnow{236, 240, 246, 255};

struct Run {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line in-process with empty input. The tests rely on the status to tell a usage
// error (2) from a track or output that failed (1).
Run run(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, false});
    return {status, out.str(), err.str()};
}

// Snow over the top quarter; below it tarmac on the left half, grass on the right. The runs
// are written by hand: an item is the cell value plus 16 times the run's length.
TGRTrack quarteredTrack() {
    TGRTrack t;
    t.Version = 0x105;
    // Every row adds up to 512 cells, so the map is whole: 128 rows of one item and 384 rows of
    // two, 896 items in all. A snow row is 7 + 16 * 512 = 8199, which still fits in 16 bits.
    for (int y = 0; y < 512; ++y) {
        if (y < 128) {
            t.LMap.push_back(7 + 16 * 512);
        } else {
            t.LMap.push_back(0 + 16 * 256);
            t.LMap.push_back(2 + 16 * 256);
        }
    }
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    return t;
}

// Every list as long as the file lets it be, with random points; a noisy cell map.
TGRTrack densestTrack() {
    // The fixed seed gives the same track on every run, so a failure can be repeated. The order of
    // the calls is part of that: braces evaluate their values from left to right.
    std::mt19937 random(7);
    const auto coordinate = [&] { return static_cast<std::uint16_t>(random() % 1024); };
    TGRTrack t;
    t.Version = 0x105;
    // Each item lies within 16..31, a run of a single cell with a value of 0..15, so neighbouring
    // cells rarely form longer runs.
    for (int i = 0; i < 200000; ++i)
        t.LMap.push_back(static_cast<std::uint16_t>(random() % 16 + 16));
    t.LMap.push_back(static_cast<std::uint16_t>(16 * (512 * 512 - 200000)));
    t.LMapCount = static_cast<std::int32_t>(t.LMap.size());
    // 65535 and 255 are the largest numbers that two bytes and one byte can hold. The counts below
    // are set by hand and must match these loops.
    for (int i = 0; i < 65535; ++i) {
        t.PathA.push_back({coordinate(), coordinate()});
        t.Placements.push_back({0, coordinate(), coordinate(), coordinate()});
    }
    for (int i = 0; i < 255; ++i) {
        t.PathB.push_back({coordinate(), coordinate()});
        t.Markers.push_back({coordinate(), coordinate(), coordinate()});
        t.Gates.push_back({coordinate(), coordinate(), coordinate(), coordinate()});
    }
    t.PathACount = t.PlacementCount = 65535;
    t.PathBCount = 255;
    t.MarkerCount = t.GateCount = 255;
    return t;
}

// gtest builds a new fixture for each test, so every test starts with an empty folder of its own.
class ThumbnailTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Returns the full path as text, ready to be passed as an argument.
    std::string put(const std::string& name, const TGRTrack& track) {
        test::writeBytes(dir / name, test::buildTrackFile(track, {}));
        return (dir / name).string();
    }
    Image picture(const std::string& name) { return test::decodePng(test::readBytes(dir / name)); }
};

// The track's surfaces where a file manager's picture shows them, at the usual sizes and
// both ends of the range, written to a name that is free and to an empty placeholder.
TEST_F(ThumbnailTest, TypicalTrackAtEverySize) {
    const auto track = put("Quarters.trk", quarteredTrack());
    // Snow ends at a quarter of the height and tarmac at half the width. At size 16 those bounds
    // are row 4 and column 8, so (3, 1) is snow, (3, 12) tarmac and (13, 12) grass. The points
    // keep clear of the bounds, where scaling could blend two colours.
    struct Case {
        int size;
        int x, yTop, yLow, xRight; // pixels well inside snow, tarmac and grass
    };
    for (const Case& c : {Case{16, 3, 1, 12, 13}, Case{128, 20, 10, 100, 110},
                          Case{256, 40, 20, 200, 220}, Case{1024, 100, 100, 800, 900}}) {
        SCOPED_TRACE(c.size);
        const auto r =
            run({"--thumbnail", std::to_string(c.size), track, (dir / "t.png").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const Image image = picture("t.png");
        // The size is asserted first, so the pixels read below lie inside the picture.
        ASSERT_EQ(image.width, c.size);
        ASSERT_EQ(image.height, c.size);
        EXPECT_EQ(image.at(c.x, c.yTop), kSnow);
        EXPECT_EQ(image.at(c.x, c.yLow), kTarmac);
        EXPECT_EQ(image.at(c.xRight, c.yLow), kGrass);
        // Frees the name for the next size; the listing after the loop then shows that no other
        // file was left behind.
        fs::remove(dir / "t.png");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Quarters.trk"});
}

// The noise leaves no pixel whose colour could be foretold, so only success and the picture's size
// are checked.
TEST_F(ThumbnailTest, DensestTrackIsDrawn) {
    const auto track = put("Dense.trk", densestTrack());
    const auto r = run({"--thumbnail", "128", track, (dir / "d.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Image image = picture("d.png");
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
}

// A track that cannot be read: status 1, a message, and no picture; a placeholder the caller
// made stays as it was (empty).
TEST_F(ThumbnailTest, DamagedOrMissingTrackLeavesNoPicture) {
    auto bytes = test::buildTrackFile(quarteredTrack(), {});
    // Half of a good file: it starts as a track should and then breaks off.
    bytes.resize(bytes.size() / 2);
    test::writeBytes(dir / "Damaged.trk", bytes);
    test::writeBytes(dir / "Tiny.trk", {0x05, 0x01, 0x47});
    // A folder with a track's name exists but cannot be read as a file, which is a different
    // failure from the missing name.
    fs::create_directory(dir / "Folder.trk");
    for (const char* name : {"Damaged.trk", "Tiny.trk", "Missing.trk", "Folder.trk"}) {
        SCOPED_TRACE(name);
        const auto r = run({"--thumbnail", "128", (dir / name).string(), (dir / "t.png").string()});
        EXPECT_EQ(r.status, 1);
        // Only the start of the message is fixed, program and input path; the reason after it may
        // differ between the four.
        EXPECT_NE(r.err.find("circuiteer: " + (dir / name).string() + ": "), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "t.png"));
        // Made anew for each name, so that a size of 0 afterwards speaks for this run alone.
        test::writeBytes(dir / "placeholder.png", {});
        EXPECT_EQ(
            run({"--thumbnail", "128", (dir / name).string(), (dir / "placeholder.png").string()})
                .status,
            1);
        EXPECT_EQ(fs::file_size(dir / "placeholder.png"), 0u);
        fs::remove(dir / "placeholder.png");
    }
}

// Sizes outside 16..1024 or not plain numbers: a usage error, and nothing written.
TEST_F(ThumbnailTest, BadSizesAreRefused) {
    const auto track = put("Quarters.trk", quarteredTrack());
    // 15 and 1025 are the nearest sizes outside the range. The others hold a sign, a unit, a
    // space, an exponent or a hex prefix, or nothing at all, and the last is too large even for 64
    // bits.
    for (const char* size : {"0", "15", "1025", "4096", "-128", "+128", "128px", "", " 128", "1e2",
                             "0x80", "99999999999999999999"}) {
        SCOPED_TRACE(size);
        const auto r = run({"--thumbnail", size, track, (dir / "t.png").string()});
        EXPECT_EQ(r.status, 2);
        // The size is repeated as it was typed; for the empty one, two spaces stand next to each
        // other in the message.
        EXPECT_NE(r.err.find("circuiteer: --thumbnail: size " + std::string(size) +
                             " is not a number of pixels within 16..1024"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "t.png"));
    }
    // Both ends of the range are accepted, and a leading zero is read as decimal: "0128" gives 128
    // pixels. From the second round on, the picture of the round before is replaced.
    for (const char* size : {"16", "0128", "1024"}) {
        EXPECT_EQ(run({"--thumbnail", size, track, (dir / "t.png").string()}).status, 0) << size;
        EXPECT_EQ(picture("t.png").width, std::stoi(size));
    }
}

// --thumbnail takes its three values and nothing else.
TEST_F(ThumbnailTest, UsedAloneWithThreeValues) {
    const auto track = put("Quarters.trk", quarteredTrack());
    const auto out = (dir / "t.png").string();
    // In turn: a value too few, one too many, another option before and after, and an empty
    // OUTPUT. All are usage errors with status 2, not failures of the track.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--thumbnail", "128", track},
                                               {"--thumbnail", "128", track, out, track},
                                               {"--mirror", "--thumbnail", "128", track, out},
                                               {"--thumbnail", "128", track, out, "--picture"},
                                               {"--thumbnail", "128", track, ""}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("circuiteer: "), std::string::npos);
    }
    // One check after the loop is enough, since a picture from any of the runs would still be
    // there.
    EXPECT_FALSE(fs::exists(dir / "t.png"));
    EXPECT_NE(run({"--help"}).out.find("--thumbnail SIZE INPUT OUTPUT"), std::string::npos);
}

#ifndef _WIN32
// The forms in which Linux file managers name the track: its file name or its file://
// address. (On Windows the shell hands the thumbnail handler the file itself.)
TEST_F(ThumbnailTest, TrackNamedByFileNameOrAddress) {
    // The folder has a space and the file a letter outside ASCII and a percent sign, so each
    // address below has something to decode.
    fs::create_directory(dir / "My Tracks");
    const std::string folder = (dir / "My Tracks").string();
    put("My Tracks/Öl 100%.trk", quarteredTrack());
    // Only spaces are escaped, so the temporary folder's own path must not hold other characters
    // that need it, such as a percent sign or a #.
    const std::string escapedFolder = [&] {
        std::string s;
        for (const char c : folder)
            s += c == ' ' ? std::string("%20") : std::string(1, c);
        return s;
    }();
    // The plain path must be taken as it is, with its "%." left undecoded. The addresses vary the
    // case of the hex digits, of the scheme and of localhost, leave out the host with its slashes,
    // or keep a bare space. %C3%96 is the UTF-8 form of Ö and %25 the percent sign.
    for (const std::string& input :
         {folder + "/Öl 100%.trk", "file://" + escapedFolder + "/%C3%96l%20100%25.trk",
          "file://" + escapedFolder + "/%c3%96l%20100%25.trk",
          "FILE://" + escapedFolder + "/%C3%96l%20100%25.trk",
          "file://localhost" + escapedFolder + "/%C3%96l%20100%25.trk",
          "file://LocalHost" + escapedFolder + "/%C3%96l%20100%25.trk",
          "file:" + escapedFolder + "/%C3%96l%20100%25.trk",
          "file://" + escapedFolder + "/%C3%96l 100%25.trk"}) {
        SCOPED_TRACE(input);
        const auto r = run({"--thumbnail", "128", input, (dir / "t.png").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        // At 128 pixels (20, 100) lies in the tarmac, so this shows that the named track was
        // really drawn.
        EXPECT_EQ(picture("t.png").at(20, 100), kTarmac);
        fs::remove(dir / "t.png");
    }
}

TEST_F(ThumbnailTest, AddressesOfNoLocalFileAreRefused) {
    // The track exists, so the local addresses built on its path are refused for their form and
    // not for a missing file.
    put("a.trk", quarteredTrack());
    const std::string a = (dir / "a.trk").string();
    struct Case {
        std::string input;
        const char* why;
    };
    // "%2" breaks off, "%zz" is not hex, and "%00" would put a zero byte into the path, where a C
    // string ends. The last two addresses leave no path that starts with a slash.
    for (const Case& c :
         std::vector<Case>{{"sftp://host" + a, "is not a local file"},
                           {"smb://host/share/a.trk", "is not a local file"},
                           {"trash:///a.trk", "is not a local file"},
                           {"http://localhost" + a, "is not a local file"},
                           {"file://otherhost" + a, "is on another machine (otherhost)"},
                           {"file://" + a + "%2", "has a bad escape"},
                           {"file://" + a + "%zz", "has a bad escape"},
                           {"file://" + a + "%00", "has a bad escape"},
                           {"file://" + a + "#part", "has a query or fragment"},
                           {"file://" + a + "?x=1", "has a query or fragment"},
                           {"file:a.trk", "holds no absolute path"},
                           {"file://", "holds no absolute path"}}) {
        SCOPED_TRACE(c.input);
        const auto r = run({"--thumbnail", "128", c.input, (dir / "t.png").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "t.png"));
    }
}

// OUTPUT is the caller's: an empty file there is filled in place, so a caller that holds it
// open (as tumbler does) reads the picture through its own descriptor; anything else there
// is replaced by a complete new file, a link never followed.
TEST_F(ThumbnailTest, OutputPlaceholderFilledInPlaceOtherFilesReplaced) {
    const auto track = put("Quarters.trk", quarteredTrack());
    const auto thumbnail = [&](const std::string& name) {
        return run({"--thumbnail", "128", track, (dir / name).string()}).status;
    };

    test::writeBytes(dir / "held.png", {});
    // Opened before the run on purpose: had the file been replaced, this descriptor would still
    // refer to the old, empty one.
    const int held = ::open((dir / "held.png").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "held.png").c_str(), &before), 0);
    ASSERT_EQ(thumbnail("held.png"), 0);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "held.png").c_str(), &after), 0);
    // The same inode number means the same file was filled and no new one was put under its name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // One byte more than the file's size, so a read that returns exactly that size has also met
    // the end of the file.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(after.st_size) + 1);
    const auto got = ::read(held, seen.data(), seen.size());
    ::close(held);
    // Must hold before the resize: a failed read returns -1, which would turn into an enormous
    // size.
    ASSERT_EQ(got, after.st_size);
    seen.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(test::decodePng(seen).at(20, 100), kTarmac);

    test::writeBytes(dir / "old.png", {1, 2, 3});
    ASSERT_EQ(thumbnail("old.png"), 0);
    EXPECT_EQ(picture("old.png").width, 128);

    // The target is empty and would pass for a placeholder if the link were followed. Instead the
    // link itself gives way to a regular file, and the target keeps its 0 bytes.
    test::writeBytes(dir / "target.png", {});
    fs::create_symlink(dir / "target.png", dir / "link.png");
    ASSERT_EQ(thumbnail("link.png"), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(picture("link.png").width, 128);
    EXPECT_EQ(fs::file_size(dir / "target.png"), 0u);

    // An empty file with a second name is not filled in place, or the picture would appear under
    // second.png as well. first.png becomes a new file and the other name keeps the empty one.
    test::writeBytes(dir / "first.png", {});
    fs::create_hard_link(dir / "first.png", dir / "second.png");
    ASSERT_EQ(thumbnail("first.png"), 0);
    EXPECT_EQ(picture("first.png").width, 128);
    EXPECT_EQ(fs::file_size(dir / "second.png"), 0u);

    // A folder can be neither filled nor replaced: status 1, and nothing is left inside it.
    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(thumbnail("folder.png"), 1);
    EXPECT_TRUE(fs::is_empty(dir / "folder.png"));
}
#endif

} // namespace
} // namespace mc
