// --info and every conversion say when a cell map's runs do not cover exactly 262144 cells.

#include "cli/cli.h"
#include "support/track_fixture.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mc {
namespace {

// EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT; the text is
// returned even after a failure.
std::string info(const std::filesystem::path& file) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"--info", file.string()}, {in, out, err, false}), 0) << err.str();
    return out.str();
}

TEST(MendedCellMapInfo, ALineOnlyForAMapThatIsNotWhole) {
    test::TempDir dir;
    struct Case {
        std::vector<std::uint16_t> items;
        const char* line; // empty: none
    };
    // An item holds the run's length in its upper 12 bits, so one run reaches 4095 cells at most.
    // 64 such runs give 262080 cells, and the 65th item adds the last 64.
    std::vector<std::uint16_t> full;
    for (int i = 0; i < 64; ++i)
        full.push_back(0xFFF1);                              // 4095 cells of 1
    full.push_back(static_cast<std::uint16_t>(64 * 16 + 1)); // 64 more: 262144 in all
    // 0x0071 shifted right by 4 is 7, which brings the sum to 262151. The cell value is in the low
    // 4 bits.
    std::vector<std::uint16_t> over = full;
    over.push_back(0x0071); // 7 cells past the map
    const Case cases[] = {
        {{static_cast<std::uint16_t>(1000 * 16 + 1)},
         "  LMap coverage 1000 of 262144 cells (mirroring pads it with 0; otherwise written as "
         "stored)\n"},
        {over, "  LMap coverage 262151 of 262144 cells (mirroring cuts it; otherwise written as "
               "stored)\n"},
        {full, ""},
    };
    for (const Case& c : cases) {
        TGRTrack track = test::sampleTrack();
        track.LMap = c.items;
        // The count is a field of its own beside the vector, so it has to be set again whenever
        // the items are exchanged.
        track.LMapCount = static_cast<std::int32_t>(c.items.size());
        test::writeBytes(dir / "a.trk", test::buildTrackFile(track, {}));
        const std::string text = info(dir / "a.trk");
        const std::string line = c.line;
        // The expected text is tied to its neighbours: it must follow the line that ends in "
        // items" and stand directly before the height map's line. For the whole map the phrase
        // must be missing altogether.
        if (line.empty())
            EXPECT_EQ(text.find("LMap coverage"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(" items\n" + line + "  HMap height map"), std::string::npos)
                << text;
    }
}

} // namespace
} // namespace mc

namespace mc {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Keeps the two streams apart, so that a warning can be checked on standard error alone.
CliRun circuiteer(std::vector<std::string> args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, false});
    return {status, out.str(), err.str()};
}

// Reads the file back and adds up the run lengths, the upper 12 bits of each item. The sum is not
// held to 262144, so a map written as stored shows its own short or long count: 4196 for the short
// track after reversing.
std::uint64_t coverageOf(const fs::path& file) {
    TGRTrack track;
    LoadTrack(track, file);
    std::uint64_t cells = 0;
    for (std::int32_t i = 0; i < track.LMapCount; ++i)
        cells += track.LMap[static_cast<std::size_t>(i)] >> 4;
    return cells;
}

// circuiteer converts a map that is not whole as ever, and says so on standard error: the
// file, the count, and what became of the map. A dry run says the same.
TEST(MendedCellMapWarning, SaidForEveryOutputWrittenAndOnlyThen) {
    // The sample track's own map is whole, so one more item of 7 cells makes it 262151. Vector and
    // count are raised together.
    TGRTrack over = test::sampleTrack();
    over.LMap.push_back(0x0071); // 7 cells past the map
    over.LMapCount += 1;
    // `outputCells` is compared only where `output` names a file. Mirroring brings the map to
    // 262144 cells whether it was short or over, while reversing alone leaves the 4196 as they
    // were. The last row has a short map but no option, hence neither an output nor a warning.
    const struct {
        const char* name;
        TGRTrack track;
        std::vector<std::string> args;
        const char* output; // empty: nothing written
        const char* warning;
        std::uint64_t outputCells;
    } cases[] = {
        {"short mirrored",
         test::shortCellMapTrack(),
         {"-m"},
         "a M.trk",
         "the cell map covers 4,196 of 262,144 cells; converted padded with 0",
         262144},
        {"short reversed",
         test::shortCellMapTrack(),
         {"-r"},
         "a R.trk",
         "the cell map covers 4,196 of 262,144 cells; written as stored",
         4196},
        {"over mirrored",
         over,
         {"-m", "-r"},
         "a MR.trk",
         "the cell map covers 262,151 of 262,144 cells; converted cut to 262,144",
         262144},
        {"quiet",
         test::shortCellMapTrack(),
         {"-q", "-m"},
         "a M.trk",
         "the cell map covers 4,196 of 262,144 cells; converted padded with 0",
         262144},
        {"dry run",
         test::shortCellMapTrack(),
         {"-n", "-m"},
         "",
         "the cell map covers 4,196 of 262,144 cells; converted padded with 0",
         0},
        {"whole", test::sampleTrack(), {"-m"}, "a M.trk", "", 262144},
        {"nothing to do", test::shortCellMapTrack(), {}, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeBytes(dir / "a.trk", test::buildTrackFile(c.track, {}));
        std::vector<std::string> args = c.args;
        args.push_back((dir / "a.trk").string());
        const CliRun r = circuiteer(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string warning = c.warning;
        // All of standard error is compared, so a second message or a repeated warning fails too.
        // The "quiet" row shows that -q does not silence the warning.
        EXPECT_EQ(r.err, warning.empty() ? std::string()
                                         : "circuiteer: warning: " + (dir / "a.trk").string() +
                                               ": " + warning + "\n");
        const std::string output = c.output;
        if (output.empty()) {
            // Nothing may be written here, not even under another name: the input is the only
            // entry.
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
        } else {
            ASSERT_TRUE(fs::exists(dir / output));
            EXPECT_EQ(coverageOf(dir / output), c.outputCells);
        }
    }
}

// An output that is kept was not converted: nothing to say of it.
TEST(MendedCellMapWarning, NotSaidForAKeptOutput) {
    test::TempDir dir;
    test::writeBytes(dir / "a.trk", test::buildTrackFile(test::shortCellMapTrack(), {}));
    // Three bytes that are no track stand under the output's name. They are compared again after
    // each run, which shows that --no-to-all kept the file.
    test::writeBytes(dir / "a M.trk", {1, 2, 3});
    // The empty string stands for a real run: `*dry` is then the terminating zero and no argument
    // is added. Both rounds can share the folder because neither may change it.
    for (const char* dry : {"", "-n"}) {
        std::vector<std::string> args{"-m", "--no-to-all", (dir / "a.trk").string()};
        if (*dry)
            args.insert(args.begin(), dry);
        const CliRun r = circuiteer(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "") << dry;
        EXPECT_EQ(test::readBytes(dir / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

} // namespace
} // namespace mc
