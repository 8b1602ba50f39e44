/*
 * Exercises the command-line program, for the most part by calling runCli inside the test process,
 * with string streams for its input, output and messages, and comparing the exit status, the exact
 * text and the files left in a fresh temporary folder. The helpers write small tracks into that
 * folder, start a run and hand back all three results together. A second group feeds the progress
 * line and the two text-escaping functions directly, with a clock that moves by itself. On POSIX
 * systems further tests start the built program as a child process, because exit codes, signals
 * and resource limits can only be seen from outside. Their checks compare whole files with bytes
 * computed through the same load, change, sign and serialize steps.
 */
#include "cli/cli.h"
#include "cli/picture_command.h"
#include "cli/progress_line.h"
#include "convert/terminal_text.h"
#include "cli/track_info.h"
#include "convert/mirror.h"
#include "convert/reverse.h"
#include "platform/fs_path.h"
#include "support/png_reader.h"
#include "support/golden_files.h"
#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>

#ifdef _WIN32
#include "cli/terminal_windows.h"

#include <windows.h>
#else
#include "cli/terminal_posix.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <sstream>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// What one run produced. Output and messages stay apart, so that a test can require one to be
// empty while it checks the other.
struct Run {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line in-process. With `interactive` false the program takes its input for
// something that cannot answer questions; to test a question, pass true together with the lines to
// be typed. The progress line's terminal flag and clock are left at their defaults here;
// runOnTerminal sets them.
Run run(const std::vector<std::string>& args, const std::string& input = {},
        bool interactive = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, interactive});
    return {status, out.str(), err.str()};
}

// A clock that moves on by `step` each time it is read.
struct SteppingClock {
    std::chrono::milliseconds step;
    std::chrono::steady_clock::time_point time{};
    // The clock moves on before it answers, so the first reading is already one step on: with a
    // step of 600 ms the readings are 600, 1200, 1800 ms and so on. Tests of elapsed time
    // therefore depend on how often the clock is read, not on the speed of the machine.
    std::chrono::steady_clock::time_point operator()() { return time += step; }
};

// The same sample track whatever the version, so differences between two results come from the
// header version alone.
std::vector<std::uint8_t> trackBytes(std::uint16_t version) {
    test::FixtureOptions opt;
    opt.headerVersion = version;
    return test::buildTrackFile(test::sampleTrack(), opt);
}

class CliTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Writes a valid track and returns its full name as a command-line argument. The default,
    // 0x105, is the current version, which needs no update. A name may contain a folder, as in
    // "one/Oval.trk", but the test has to create that folder first. An existing file of the name
    // is replaced.
    std::string file(const std::string& name, std::uint16_t version = 0x105) {
        test::writeBytes(dir / name, trackBytes(version));
        return (dir / name).string();
    }
    // Only puts the name together and creates nothing, so it also serves for files that must be
    // missing and for expected outputs.
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string path(const std::string& folder, const std::string& name) const {
        return (dir / folder / name).string();
    }
};

// Golden sources under names of their own: the outputs hold the bytes written by hand for
// them, as the window writes them.
TEST_F(CliTest, ConvertsLikeTheWindowWithTheSameOptions) {
    // One source is current and one is old, so a single run shows both namings: the 0x105 track
    // gets " MR", the 0x102 track " MRU", with the U for the update to the current version.
    fs::copy_file(test::goldenSourceDir() / "v105.trk", dir / "a.trk");
    fs::copy_file(test::goldenSourceDir() / "v102.trk", dir / "b.trk");
    const auto a = path("a.trk");
    const auto b = path("b.trk");
    const auto r = run({"--mirror", "--reverse", a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a + ": written " + path("a MR.trk") + "\n" + b + ": written " +
                         path("b MRU.trk") + "\n");

    EXPECT_TRUE(test::sameBytes(test::readBytes(path("a MR.trk")),
                                test::readBytes(test::goldenExpectedDir() / "v105 MR.trk")));
    EXPECT_TRUE(test::sameBytes(test::readBytes(path("b MRU.trk")),
                                test::readBytes(test::goldenExpectedDir() / "v102 MRU.trk")));
    // The sources are only read.
    EXPECT_TRUE(
        test::sameBytes(test::readBytes(a), test::readBytes(test::goldenSourceDir() / "v105.trk")));
    EXPECT_TRUE(
        test::sameBytes(test::readBytes(b), test::readBytes(test::goldenSourceDir() / "v102.trk")));
}

// Having nothing to do counts as success: the status is 0 and no copy of the source is written.
TEST_F(CliTest, CurrentTrackWithoutOptionsIsNothingToDo) {
    const auto a = file("a.trk");
    const auto r = run({a});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("nothing to do"), std::string::npos);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

// The missing file stands between two good ones, so the output for c shows that the run went on
// after the failure, while the status still ends as 1.
TEST_F(CliTest, FailedFileIsReportedAndTheOthersStillConverted) {
    const auto a = file("a.trk");
    const auto c = file("c.trk");
    const auto missing = path("b.trk");
    const auto r = run({"-m", a, missing, c});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "circuiteer: " + missing + ": cannot open: no such file\n");
    // The expected list is in byte order: the blank (0x20) sorts before the dot (0x2E), so "a
    // M.trk" comes before "a.trk". Lists in the other tests follow the same order.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a M.trk", "a.trk", "c M.trk", "c.trk"}));
}

TEST_F(CliTest, DamagedFileLeavesNothingBehind) {
    auto bytes = trackBytes(0x105);
    // The parts before the placements take 20 + 134 + 12 = 166 bytes, which leaves 226 - 166 = 60
    // bytes. At ten bytes each that is six placements, two fewer than the eight of the sample
    // track, so reading has to stop with an error.
    bytes.resize(226); // 20 bytes of header, 134 of cell map, 12 of height map: 6 placements in
    test::writeBytes(dir / "bad.trk", bytes);
    const auto r = run({"-r", path("bad.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "circuiteer: " + path("bad.trk") +
                  ": cannot read: the header declares more placements than the file holds\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"bad.trk"});
}

// Without a terminal and without an overwrite option the existing file wins. Keeping it is not a
// failure, hence status 0, but the output line has to give the reason.
TEST_F(CliTest, ExistingOutputKeptWhenNobodyCanBeAsked) {
    const auto a = file("a.trk");
    test::writeBytes(dir / "a M.trk", {1, 2, 3});
    const auto r = run({"-m", a});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("kept existing " + path("a M.trk") + " (not a terminal"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(test::readBytes(dir / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(CliTest, YesAndNoToAll) {
    const auto a = file("a.trk");
    test::writeBytes(dir / "a M.trk", {1, 2, 3});
    EXPECT_EQ(run({"-m", "--no-to-all", a}).status, 0);
    EXPECT_EQ(test::readBytes(dir / "a M.trk").size(), 3u);
    EXPECT_EQ(run({"-m", "--yes-to-all", a}).status, 0);
    // The three-byte marker cannot be mistaken for a track, whose file is above 10000 bytes, so
    // the size alone tells whether the output was replaced.
    EXPECT_GT(test::readBytes(dir / "a M.trk").size(), 10000u);
}

// Every source has an output in its way, so each would bring up a question unless an earlier
// answer covers it.
TEST_F(CliTest, TerminalQuestionAnswersGovernTheRun) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    std::vector<std::string> args = {"-m"};
    for (const auto& n : names) {
        args.push_back(file(n + ".trk"));
        test::writeBytes(dir / (n + " M.trk"), {9});
    }
    // "maybe" is asked again; No keeps a; No to All keeps b and, silently, c and d.
    const auto r = run(args, "maybe\nn\nnone\n", true);
    EXPECT_EQ(r.status, 0);
    std::size_t questions = 0;
    // Counts the questions by searching on from one past the last match; without the step the same
    // match would be found forever. Three are expected: two for a, since "maybe" is no answer and
    // "n" is, and one for b, where "none" settles c and d as well.
    for (std::size_t at = 0; (at = r.out.find("already exists. Replace?", at)) != std::string::npos;
         ++at)
        ++questions;
    EXPECT_EQ(questions, 3u);
    for (const auto& n : names)
        EXPECT_EQ(test::readBytes(dir / (n + " M.trk")).size(), 1u) << n;
}

TEST_F(CliTest, EndOfInputAtTheQuestionKeepsExistingOutputsAndConvertsTheRest) {
    const auto a = file("a.trk");
    const auto b = file("b.trk");
    const auto c = file("c.trk");
    test::writeBytes(dir / "a M.trk", {9});
    test::writeBytes(dir / "b M.trk", {8});
    // The input claims to be a terminal but is empty, so the first question meets the end of
    // input. That must act as a No to All and not as a cancel: a and b are kept, and c, which has
    // no output in its way, is still converted.
    const auto r = run({"-m", a, b, c}, "", true);
    EXPECT_EQ(r.status, 0);
    std::size_t questions = 0;
    for (std::size_t at = 0; (at = r.out.find("already exists. Replace?", at)) != std::string::npos;
         ++at)
        ++questions;
    EXPECT_EQ(questions, 1u); // asked once; the end of input answers for b too
    EXPECT_NE(r.out.find("kept existing " + path("a M.trk") + " (end of input"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("cancelled"), std::string::npos) << r.out;
    EXPECT_EQ(test::readBytes(dir / "a M.trk"), std::vector<std::uint8_t>{9});
    EXPECT_EQ(test::readBytes(dir / "b M.trk"), std::vector<std::uint8_t>{8});
    EXPECT_GT(test::readBytes(dir / "c M.trk").size(), 10000u);
}

// Redirected input is no terminal, also the null device, which is a character device.
TEST_F(CliTest, NullDeviceAndFilesAreNoTerminal) {
    const auto a = file("a.trk");
#ifdef _WIN32
    for (const std::wstring& name : {std::wstring(L"NUL"), platform::pathFromUtf8(a).wstring()}) {
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(isTerminal(handle));
        CloseHandle(handle);
    }
#else
    for (const std::string& name : {std::string("/dev/null"), a}) {
        // The flag handed to runCli in the other tests is only claimed; here isTerminal judges a
        // real descriptor. Both kinds of redirected input have to be turned down.
        const int fd = open(name.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(isTerminal(fd)) << name;
        close(fd);
    }
#endif
}

// Cancelling at the question for a leaves b and c unconverted. The count in the message is 2, so
// a, where the question was asked, is not part of it. The status stays 0 because the user chose to
// stop.
TEST_F(CliTest, CancelStopsTheRun) {
    const auto a = file("a.trk");
    const auto b = file("b.trk");
    const auto c = file("c.trk");
    test::writeBytes(dir / "a M.trk", {9});
    const auto r = run({"-m", a, b, c}, "c\n", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("cancelled: 2 files not converted"), std::string::npos) << r.out;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a M.trk", "a.trk", "b.trk", "c.trk"}));
}

// Covers no arguments at all, an unknown option and options that exclude each other. Status 2 is
// kept for a command line that cannot be carried out; a file that fails during a run gives 1.
TEST_F(CliTest, UsageErrors) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--bogus", "a.trk"},
                                               {"--yes-to-all", "--no-to-all", "a.trk"},
                                               {"--info", "-m", "a.trk"},
                                               {"--info", "--picture", "a.trk"}}) {
        const auto r = run(args);
        // The first case has no arguments, so args[0] may only be read after the check for empty.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("circuiteer: "), std::string::npos);
    }
}

TEST_F(CliTest, HelpExplainsTheOptions) {
    const auto r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--mirror", "--reverse", "--yes-to-all", "--no-to-all", "--info",
                             "--picture", "Exit status"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(CliTest, InfoSummarisesEveryVersion) {
    // Each round writes a.trk anew under another header version. The summary has to show the same
    // cell map and placements for all of them, so the differences between the formats must be gone
    // once a track is loaded.
    for (const int version : {0x0000, 0x0101, 0x0102, 0x0103, 0x0105}) {
        const auto a = file("a.trk", static_cast<std::uint16_t>(version));
        const auto r = run({"--info", a});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("LMap cell map 67 items"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Placements objects 8 (the first six: starting grid)"),
                  std::string::npos);
    }
    // A missing file sets the status to 1 and gets its message, but the summary of the readable
    // track is printed in full all the same.
    const auto r = run({"--info", file("a.trk"), path("missing.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Comment author's comment \"A small test track\""), std::string::npos);
    EXPECT_NE(r.out.find("Version format 0x0105"), std::string::npos);
    EXPECT_NE(r.out.find("FinalValue track length 3405705229 (0xCAFEF00D)"), std::string::npos);
    EXPECT_EQ(r.err, "circuiteer: " + path("missing.trk") + ": cannot open: no such file\n");
}

// Every field named by its record name and its use, with the sample track's values.
TEST_F(CliTest, InfoNamesEachFieldByItsUse) {
    const auto r = run({"--info", file("a.trk")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The lines are searched for with their indentation and line end, so a value that merely
    // begins the same way, such as 30 where 3 is expected, does not pass.
    for (const char* line :
         {"  Attr1 world size 17\n", "  Attr2 water level 34\n", "  Attr3 view angle 13124\n",
          "  Attr4 rotation -1234\n", "  Attr5 zoom 85\n",
          "  Attr6 start/finish line setting 102\n", "  HMap height map 10 bytes\n",
          "  Markers pit crews 3\n", "  Gates checkpoints 4 (the last: start/finish line)\n",
          "  PathA racing line 5 points\n", "  PathB pit lane line 2 points\n",
          "  ShortText author \"Oval\"\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST(PictureFileNameTest, NamedLikeTheOutputEndingInPng) {
    constexpr ConversionOptions none{}, m{.mirror = true}, r{.reverse = true},
        mr{.mirror = true, .reverse = true};
    struct Case {
        const char* source;
        ConversionOptions options;
        std::uint16_t version;
        const char* picture;
    };
    // The U depends on the version alone: 0x100 and 0x104 get it, 0x105 and the newer 0x106 do
    // not. It joins the option letters, as in "RU", and shares their single blank. The ending is
    // removed whatever its case, and a folder in the name is kept. A name of only three characters
    // has nothing left before ".png".
    for (const Case& c :
         {Case{"Oval.trk", none, 0x105, "Oval.png"}, Case{"Oval.trk", none, 0x106, "Oval.png"},
          Case{"Oval.trk", mr, 0x105, "Oval MR.png"}, Case{"Oval.trk", r, 0x104, "Oval RU.png"},
          Case{"Oval.trk", none, 0x100, "Oval U.png"},
          Case{"dir/Hill Top.TRK", m, 0x105, "dir/Hill Top M.png"},
          Case{"abc", none, 0x105, ".png"}})
        EXPECT_EQ(pictureFileName(c.source, c.options, c.version), fs::path(c.picture)) << c.source;
}

// The old track's picture carries the U as its converted file would, although no track is written.
TEST_F(CliTest, PictureWrittenBesideTheTrackReadsBackAtFullSize) {
    const auto a = file("a.trk");
    const auto b = file("b.trk", 0x102);
    auto r = run({"--picture", a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              a + ": written " + path("a.png") + "\n" + b + ": written " + path("b U.png") + "\n");
    r = run({"--picture", "--mirror", "--reverse", a});
    EXPECT_EQ(r.out, a + ": written " + path("a MR.png") + "\n");
    // With --picture the options change only what is drawn: there is no "a MR.trk" in the folder.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"a MR.png", "a.png", "a.trk", "b U.png", "b.trk"}));
    for (const char* name : {"a.png", "b U.png", "a MR.png"}) {
        const Image picture = test::decodePng(test::readBytes(dir / name));
        EXPECT_EQ(picture.width, 512) << name;
        EXPECT_EQ(picture.height, 512) << name;
    }
    // If the options changed only the file name, the two pictures would hold the same bytes.
    EXPECT_NE(test::readBytes(dir / "a.png"), test::readBytes(dir / "a MR.png"));
    EXPECT_EQ(test::readBytes(a), trackBytes(0x105));
}

// Goes through three ways of keeping the file: nobody to ask, --no-to-all and a typed "n". The
// marker bytes are checked once after all three, and only then does --yes-to-all replace them with
// a picture that decodes.
TEST_F(CliTest, PictureAsksBeforeReplacingAsTheConversionDoes) {
    const auto a = file("a.trk");
    test::writeBytes(dir / "a.png", {1, 2, 3});
    EXPECT_NE(run({"--picture", a}).out.find("kept existing " + path("a.png") + " (not a terminal"),
              std::string::npos);
    EXPECT_EQ(run({"--picture", "--no-to-all", a}).status, 0);
    const auto asked = run({"--picture", a}, "n\n", true);
    EXPECT_NE(asked.out.find("a.png already exists. Replace?"), std::string::npos) << asked.out;
    EXPECT_EQ(test::readBytes(dir / "a.png"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(run({"--picture", "--yes-to-all", a}).status, 0);
    EXPECT_EQ(test::decodePng(test::readBytes(dir / "a.png")).width, 512);
}

// The whole line is compared, so a new version number has to be entered here too.
TEST_F(CliTest, VersionNamesTheProgramAndItsNumber) {
    const auto r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "circuiteer 1.0.0\n");
}

TEST_F(CliTest, OutputDirTakesTheOutputsUnderTheirUsualNames) {
    const auto a = file("a.trk");
    const auto b = file("b.trk", 0x102);
    // The folder is made first because the program takes only an existing one and does not create
    // it.
    fs::create_directory(dir / "Tracks");
    const auto r = run({"-m", "--output-dir", path("Tracks"), a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a + ": written " + path("Tracks", "a M.trk") + "\n" + b + ": written " +
                         path("Tracks", "b MU.trk") + "\n");
    // Only the folder and the two sources may be here: an output written beside its source would
    // show up in this list.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Tracks", "a.trk", "b.trk"}));

    // The same bytes as the output written beside the source.
    EXPECT_EQ(run({"-m", a}).status, 0);
    EXPECT_EQ(test::readBytes(dir / "Tracks" / "a M.trk"), test::readBytes(dir / "a M.trk"));

    // The overwrite rules hold there as well: kept when nobody can be asked.
    test::writeBytes(dir / "Tracks" / "a M.trk", {1, 2, 3});
    const auto again = run({"-m", "-o", path("Tracks"), a});
    EXPECT_NE(again.out.find("kept existing " + path("Tracks", "a M.trk")), std::string::npos)
        << again.out;
    EXPECT_EQ(test::readBytes(dir / "Tracks" / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(CliTest, OutputDirMustBeAnExistingFolder) {
    const auto a = file("a.trk");
    // A missing folder, a regular file and an empty name are refused in the same words. The folder
    // is checked before any track is converted, so the whole run ends as a usage error with no
    // output at all.
    for (const auto& target : {path("nowhere"), a, std::string()}) {
        const auto r = run({"-m", "-o", target, a});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "circuiteer: --output-dir: " + target +
                             " is not an existing folder\nRun with --help for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

// One situation of a dry run: the options and the state of the output file on one side, the single
// line to be printed on the other. The output's path is known only once the case has its temporary
// folder, so `expected` carries a placeholder for it.
struct DryRunCase {
    const char* what;
    std::vector<std::string> flags;
    bool outputExists;
    bool interactive;
    std::string expected; // the line after "SOURCE: ", with OUT for the output's path
};

TEST_F(CliTest, DryRunSaysWhatWouldHappenAndWritesNothing) {
    const std::vector<DryRunCase> cases = {
        {"new output", {}, false, false, "would write OUT"},
        {"replaced", {"--yes-to-all"}, true, false, "would replace OUT"},
        {"kept", {"--no-to-all"}, true, false, "would keep existing OUT"},
        {"asked", {}, true, true, "would ask before replacing OUT"},
        {"kept unasked",
         {},
         true,
         false,
         "would keep existing OUT (not a terminal; --yes-to-all replaces it)"},
    };
    for (const auto& c : cases) {
        // A folder for each case, so that no output or marker of one case decides the result of
        // the next.
        TempDir caseDir;
        const fs::path source = caseDir / "a.trk";
        test::writeBytes(source, trackBytes(0x105));
        if (c.outputExists)
            test::writeBytes(caseDir / "a M.trk", {1, 2, 3});
        std::vector<std::string> args = {"-n", "-m"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(source.string());
        // A "y" lies ready in every case. In the "asked" case the program must still only say that
        // it would ask: the exact comparison of the output below would fail if the question were
        // printed, and the marker would be gone if the answer were taken.
        const auto r = run(args, "y\n", c.interactive);
        std::string expected = c.expected;
        // The 3 is the length of the placeholder "OUT", which occurs once in each expected line.
        expected.replace(expected.find("OUT"), 3, (caseDir / "a M.trk").string());
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, source.string() + ": " + expected + "\n") << c.what;
        // The source, and the marker where there was one: a dry run adds no file.
        EXPECT_EQ(caseDir.entries().size(), c.outputExists ? 2u : 1u) << c.what;
        if (c.outputExists) {
            EXPECT_EQ(test::readBytes(caseDir / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}))
                << c.what;
        }
    }
}

// A dry run has to read its sources, not just work out names: the cut-off track gives the same
// message and status as in a real run, and the good one after it is still announced.
TEST_F(CliTest, DryRunRefusesWhatTheRealRunWouldRefuse) {
    auto bytes = trackBytes(0x105);
    bytes.resize(226); // 20 bytes of header, 134 of cell map, 12 of height map: 6 placements in
    test::writeBytes(dir / "bad.trk", bytes);
    const auto good = file("good.trk");
    const auto r = run({"--dry-run", "--reverse", path("bad.trk"), good});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "circuiteer: " + path("bad.trk") +
                  ": cannot read: the header declares more placements than the file holds\n");
    EXPECT_EQ(r.out, good + ": would write " + path("good R.trk") + "\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.trk", "good.trk"}));
}

// Two sources of the same name from different folders meet in one output folder: the real
// run would find the first one's output when it comes to the second.
TEST_F(CliTest, DryRunCountsItsOwnOutputsAsWritten) {
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    fs::create_directories(dir / "out");
    const auto first = file("one/Oval.trk");
    const auto second = file("two/Oval.trk");
    // Both sources lead to "Oval M.trk" in the output folder. Nothing is on the disk when the
    // second is looked at, so the program has to remember the names it has announced and treat
    // them as existing; otherwise it would announce the same file twice.
    const auto r = run({"-n", "-m", "-o", path("out"), first, second});
    EXPECT_EQ(r.out, first + ": would write " + path("out", "Oval M.trk") + "\n" + second +
                         ": would keep existing " + path("out", "Oval M.trk") +
                         " (not a terminal; --yes-to-all replaces it)\n");
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(CliTest, QuietPrintsOnlyErrors) {
    const auto a = file("a.trk");
    const auto missing = path("missing.trk");
    test::writeBytes(dir / "a M.trk", {9});
    const auto r = run({"-q", "-m", "-r", a, missing, file("b.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 can match only at the start of the text, so this tests how the text
    // begins. Together with the single line end counted below it proves that the missing file's
    // message is the only one.
    EXPECT_EQ(r.err.rfind("circuiteer: " + missing + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_TRUE(fs::exists(dir / "a MR.trk"));
    EXPECT_TRUE(fs::exists(dir / "b MR.trk"));
}

// Takes in options that --info does not combine with, a dry run together with quiet, and -o as the
// last word without its folder. All have to be caught while the arguments are read, so a.trk need
// not exist.
TEST_F(CliTest, NewOptionsAreUsageErrorsWithInfoAndEachOther) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--info", "-n", "a.trk"},
                                                                  {"--info", "-q", "a.trk"},
                                                                  {"--info", "-o", ".", "a.trk"},
                                                                  {"-n", "-q", "a.trk"},
                                                                  {"-o"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.err.rfind("circuiteer: ", 0), 0u) << r.err;
    }
}

// Like run(), but with the message stream declared a terminal or not and with a clock of a known
// step. The input is empty and not interactive, so no question can mix with the progress text.
Run runOnTerminal(const std::vector<std::string>& args, std::chrono::milliseconds step,
                  bool errIsTerminal) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, false, errIsTerminal, SteppingClock{step}});
    return {status, out.str(), err.str()};
}

TEST_F(CliTest, ProgressOnlyOnATerminalAndOnlyForALongBatch) {
    std::vector<std::string> args = {"-m"};
    for (const char* name : {"a.trk", "b.trk", "c.trk"})
        args.push_back(file(name));
    const std::string expectedOut = args[1] + ": written " + path("a M.trk") + "\n" + args[2] +
                                    ": written " + path("b M.trk") + "\n" + args[3] + ": written " +
                                    path("c M.trk") + "\n";

    const auto slow = runOnTerminal(args, std::chrono::milliseconds(600), true);
    EXPECT_EQ(slow.status, 0);
    EXPECT_EQ(slow.out, expectedOut);
    // The clock reads 0.6 s per look: a's start is too early, b's and c's are shown, each line
    // wiped before the file's result.
    EXPECT_EQ(slow.err.find("[1/3]"), std::string::npos) << slow.err;
    EXPECT_NE(slow.err.find("[2/3] "), std::string::npos) << slow.err;
    EXPECT_NE(slow.err.find("[3/3] "), std::string::npos) << slow.err;
    EXPECT_TRUE(slow.err.ends_with(" \r")) << slow.err;

    // Each pair is the clock's step and whether messages go to a terminal. The first batch is on a
    // terminal but over too soon, the second is slow but not on a terminal; either reason alone
    // has to keep the progress line away.
    for (const auto& flags : {std::pair{std::chrono::milliseconds(10), true},
                              std::pair{std::chrono::milliseconds(5000), false}}) {
        // Without removing the outputs of the run before, these runs would keep the existing files
        // and print other lines than expectedOut.
        for (const char* name : {"a M.trk", "b M.trk", "c M.trk"})
            fs::remove(dir / name);
        const auto r = runOnTerminal(args, flags.first, flags.second);
        EXPECT_EQ(r.out, expectedOut);
        EXPECT_EQ(r.err, "");
    }
    // The clock and the terminal would both allow progress here, so only -q can be the reason for
    // the silence. The outputs exist by now, hence --yes-to-all.
    const auto quiet = runOnTerminal({"-q", "-m", "--yes-to-all", args[1], args[2], args[3]},
                                     std::chrono::milliseconds(5000), true);
    EXPECT_EQ(quiet.err, "");
}

// The index passed to show counts from 0 and is displayed from 1. With a step of 1000 ms the very
// first line is already late enough to appear.
TEST(ProgressLineTest, RewritesOneLineAndWipesIt) {
    std::ostringstream err;
    ProgressLine progress(err, true, SteppingClock{std::chrono::milliseconds(1000)}, 12);
    progress.show(0, "Long name.trk");
    progress.show(9, "b.trk");
    progress.clear();
    progress.clear();
    // The first line is 20 characters long and the second only 13, so seven blanks follow it to
    // cover what is left of the first. Clearing writes 20 blanks between two returns, and the
    // second call adds nothing because no line is showing any more.
    EXPECT_EQ(err.str(), "\r[1/12] Long name.trk"
                         "\r[10/12] b.trk       "
                         "\r                    \r");
}

TEST(ProgressLineTest, LongNamesAreCutFromTheFront) {
    std::ostringstream err;
    ProgressLine progress(err, true, SteppingClock{std::chrono::milliseconds(1000)}, 1);
    // 60 characters, the last ten of them two bytes each in UTF-8.
    const std::string name =
        std::string(50, 'x') +
        "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";
    // The name shrinks to 50 characters: three dots and the last 47 of its 60, that is 37 x and
    // the ten umlauts. The count goes by characters and not by bytes; counted in bytes, the
    // umlauts would take up 20 places and fewer x would remain. The end is kept because it tells
    // similar names apart.
    progress.show(0, name);
    EXPECT_EQ(
        err.str(),
        "\r[1/1] ..." + std::string(37, 'x') +
            "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
}

TEST(EscapedTextTest, UnprintableBytesAreEscapedUpToTheFirstZero) {
    // The quote and the backslash are escaped as well, since the summary prints such a text
    // between quotes. The "q" lies behind the zero and must not appear.
    const std::vector<std::uint8_t> field = {'a', '"', '\\', '\r', '\n', 0x01, 0xE4, 'z', 0, 'q'};
    EXPECT_EQ(escapedText(field), "a\\\"\\\\\\r\\n\\x01\xC3\xA4z"); // 0xE4: "ä" in Windows-1252
}

// Printable from the blank up to "~", and from U+00A0 on; the controls between escaped.
TEST(EscapedTextTest, ControlsAtTheBoundsOfTheCodePageAreEscaped) {
    // In Windows-1252 the bytes 0x80 and 0x9F are characters (the euro sign and Ÿ) and come out as
    // UTF-8, while 0x81 and 0x9D between them have none and are escaped. So the range from 0x80 to
    // 0x9F cannot be treated as one block.
    const std::vector<std::uint8_t> field = {0x1F, 0x20, 0x7E, 0x7F, 0x80,
                                             0x81, 0x9D, 0x9F, 0xA0, 0xFF};
    EXPECT_EQ(escapedText(field), "\\x1F ~\\x7F\xE2\x82\xAC\\x81\\x9D\xC5\xB8\xC2\xA0\xC3\xBF");
}

// Names outside any single-byte code page: Windows needs the wide file functions for them.
TEST_F(CliTest, NamesOutsideTheAnsiCodePageConvert) {
    const std::string name =
        "Strecke \xC3\x84\xC3\x96 \xE6\x97\xA5\xE6\x9C\xAC"; // "Strecke ÄÖ 日本"
    const fs::path source = dir.path() / platform::pathFromUtf8(name + ".trk");
    test::writeBytes(source, trackBytes(0x105));
    // The same text serves as the argument and as the expected start of the output line, so a name
    // damaged on the way in or out would show.
    const std::string sourceText = displayName(source);
    const auto r = run({"--mirror", sourceText});
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path output = dir.path() / platform::pathFromUtf8(name + " M.trk");
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(r.out, sourceText + ": written " + displayName(output) + "\n");
}

// A source and the output of another source are one: it is not replaced, the others are.
TEST_F(CliTest, AnOutputThatIsASourceOfTheRunIsNotWritten) {
    const auto a = file("A.trk");
    const auto aM = file("A M.trk", 0x103);
    const auto before = test::readBytes(aM);
    // The dry run comes first, while the folder is still untouched, and has to refuse the same
    // file as the real run. With -m the output of "A.trk" would be "A M.trk", itself a source
    // here; --yes-to-all does not lift the refusal. "A M.trk" is of version 0x103 and has its own
    // output, "A M MU.trk".
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args = {"-m", "--yes-to-all", a, aM};
        if (dryRun)
            args.insert(args.begin(), "-n");
        const auto r = run(args);
        EXPECT_EQ(r.status, 1) << dryRun;
        EXPECT_EQ(r.err, "circuiteer: " + aM + ": not written: it is a source of this run\n")
            << dryRun;
        EXPECT_EQ(r.out,
                  aM + (dryRun ? ": would write " : ": written ") + path("A M MU.trk") + "\n")
            << dryRun;
        EXPECT_EQ(test::readBytes(aM), before);
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"A M MU.trk", "A M.trk", "A.trk"}));
}

// A current track named like its own picture: the picture would replace the track.
TEST_F(CliTest, PictureThatWouldReplaceItsSourceIsNotWritten) {
    // The content is a track and only the name ends in .png. It is current and no option is given,
    // so nothing is added to the name and the picture's path equals the source's.
    const auto track = file("Oval.png");
    const auto r = run({"--picture", "--yes-to-all", track});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "circuiteer: " + track + ": not written: it is a source of this run\n");
    EXPECT_EQ(test::readBytes(track), trackBytes(0x105));
}

TEST_F(CliTest, OutputDirWithATrailingSeparatorIsPrintedWithOne) {
    fs::create_directory(dir / "out");
    const auto a = file("a.trk");
    // The folder's own separator must not be doubled when the file name is added.
    const auto r = run({"-m", "-o", path("out") + "/", a});
    EXPECT_EQ(r.out, a + ": written " + (dir / "out" / "a M.trk").string() + "\n");
}

#ifndef _WIN32 // Windows allows no control characters in names
// Control characters in a name would act on the terminal: every line shows them escaped.
TEST_F(CliTest, ControlCharactersInNamesArePrintedEscaped) {
    const std::string name = "a\x1B]0;owned\x07\x1B[2J\tb\xC2\x9B";
    const std::string shown = "a\\x1B]0;owned\\x07\\x1B[2J\\tb\\xC2\\x9B";
    const auto source = file(name + ".trk");
    // The second file does not exist, so one run shows the escaping on both streams: in the result
    // line and in the error message.
    const auto r = run({"-m", source, path(name + "x.trk")});
    EXPECT_EQ(r.out, path(shown + ".trk") + ": written " + path(shown + " M.trk") + "\n");
    EXPECT_EQ(r.err, "circuiteer: " + path(shown + "x.trk") + ": cannot open: no such file\n");

    // The first run wrote the output, which is why this one asks. The question gives the file name
    // without its folder, so the escaped name has to stand at the very start.
    const auto asked = run({"-m", source}, "n\n", true);
    EXPECT_EQ(asked.out.rfind(shown + " M.trk already exists. Replace?", 0), 0u) << asked.out;
    const auto info = run({"--info", source});
    EXPECT_EQ(info.out.rfind(path(shown + ".trk") + "\n", 0), 0u);
    // An unknown option is text from outside as well: its escape character must not come back raw
    // in the usage error.
    const auto usage = run({"--frobnicate\x1B[2J"});
    EXPECT_EQ(usage.err.find('\x1B'), std::string::npos) << usage.err;
}

#endif

TEST(ProgressLineTest, ControlCharactersAreEscaped) {
    std::ostringstream err;
    ProgressLine progress(err, true, SteppingClock{std::chrono::milliseconds(1000)}, 1);
    progress.show(0, "a\x1B[2J.trk");
    EXPECT_EQ(err.str(), "\r[1/1] a\\x1B[2J.trk");
}

// Unlike escapedText, this function leaves backslashes alone, because they belong to Windows
// paths. Bytes that form no valid UTF-8 are escaped one by one: a continuation byte on its own, a
// lead byte followed by the wrong byte, and ED A0 80, which would encode a surrogate.
TEST(TerminalTextTest, EscapesControlsAndBrokenUtf8AndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Oval M.trk", "Oval M.trk"},
        {"C:\\Tracks\\Oval.trk", "C:\\Tracks\\Oval.trk"}, // backslashes stay
        {"\t\n\r\x01\x1B\x7F", "\\t\\n\\r\\x01\\x1B\\x7F"},
        {"\xC3\xA4\xE6\x97\xA5\xF0\x9F\x8F\x81", "\xC3\xA4\xE6\x97\xA5\xF0\x9F\x8F\x81"}, // "ä日🏁"
        {"\xC2\x85\xC2\x9B\xC2\xA0", "\\xC2\\x85\\xC2\\x9B\xC2\xA0"},     // C1 escaped, U+00A0 kept
        {"\x9B\xC3\xE4x\xED\xA0\x80", "\\x9B\\xC3\\xE4x\\xED\\xA0\\x80"}, // no UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalText(c.text), c.shown);
}

#ifndef _WIN32
// The real program, as a user runs it.
TEST_F(CliTest, ProgramExitStatus) {
    const auto a = file("a.trk");
    const std::string program = CIRCUITEER_PATH;
    // The shell's redirections keep the program off any terminal, so it cannot stop at a question.
    // std::system returns a wait status, from which the exit code has to be taken.
    const auto status = [&](const std::string& args) {
        const int raw =
            std::system((program + " " + args + " > /dev/null 2>&1 < /dev/null").c_str());
        return WEXITSTATUS(raw);
    };
    EXPECT_EQ(status("-m '" + a + "'"), 0);
    // "a M.trk" exists by now and is kept, which counts as success, so the 1 comes from the
    // missing file alone.
    EXPECT_EQ(status("-m '" + a + "' '" + path("nope.trk") + "'"), 1);
    EXPECT_EQ(status("--frobnicate"), 2);
    EXPECT_TRUE(fs::exists(dir / "a M.trk"));
}

// Ctrl+C in the middle of a run: every output is complete or absent, no temporary file stays.
TEST_F(CliTest, InterruptedRunLeavesOnlyCompleteFiles) {
    std::vector<std::string> args = {CIRCUITEER_PATH, "--mirror", "--reverse"};
    for (int i = 0; i < 400; ++i)
        args.push_back(file("t" + std::to_string(i) + ".trk"));
    // The pointers lead into the strings of `args`, which must not be changed or moved from here
    // on. execv needs the null pointer at the end.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // All 400 sources have the same content, so one expected result serves for every output.
    // args[3] is the first track, after the program and its two options. The comment has to be
    // signed as the program signs it, or the bytes would differ.
    TGRTrack expected;
    LoadTrack(expected, args[3]);
    MirrorTrack(expected);
    ReverseTrack(expected);
    signComment(expected.Comment);
    const auto expectedBytes = serializeTrack(expected);

    // Interrupted at several moments, so that some signal lands in the middle of a write:
    // by Ctrl+C, which the program handles, and by SIGKILL, which it cannot see.
    std::vector<int> signals = {SIGINT};
    // Tests whether the folder's file system can hold files without a name. The kernel drops such
    // a file when its process dies, even by SIGKILL. Where this fails, SIGKILL is left out,
    // because a named temporary file could then remain.
    if (const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600); probe >= 0) {
        ::close(probe);
        signals.push_back(SIGKILL); // only unnamed files survive that without a trace
    }
    for (const int signal : signals)
        for (const useconds_t delay : {6'000u, 9'000u, 12'000u, 15'000u, 18'000u, 21'000u}) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::freopen("/dev/null", "w", stdout);
                execv(argv[0], argv.data());
                // Reached only if execv fails. _exit ends the child without running the exit
                // handlers or flushing the buffers it shares in copy with the test process.
                _exit(127);
            }
            usleep(delay);
            // The child may have finished already. Until waitpid collects it, its process number
            // stays taken, so the signal cannot hit another process.
            kill(child, signal);
            int status = 0;
            // The folder is looked at only after the child has ended; before that an unfinished
            // state would be normal.
            waitpid(child, &status, 0);

            for (const auto& name : dir.entries()) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos)
                    << name << " after " << delay << " us, signal " << signal;
                if (name.size() > 7 && name.compare(name.size() - 7, 7, " MR.trk") == 0) {
                    EXPECT_EQ(test::readBytes(dir / name), expectedBytes) << name;
                    // Frees the name again, so that the next round has an output to write there
                    // and not an existing one to deal with.
                    fs::remove(dir / name);
                }
            }
        }
}

// Not a regular file: refused at once, without waiting for a writer, and the rest goes on.
TEST_F(CliTest, FifoIsRefusedAndTheNextFileConverted) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does so here: a program that simply opened it would make this test hang.
    ASSERT_EQ(::mkfifo(path("f.trk").c_str(), 0600), 0);
    const auto good = file("good.trk");
    const std::string expectedError =
        "circuiteer: " + path("f.trk") + ": cannot open: not a regular file\n";
    const auto converted = run({"--mirror", path("f.trk"), good});
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.err, expectedError);
    EXPECT_TRUE(fs::exists(dir / "good M.trk"));
    const auto info = run({"--info", path("f.trk"), good});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, expectedError);
    EXPECT_NE(info.out.find("Version format 0x0105"), std::string::npos);
}

// As under `ulimit -f 8`: every output is larger than the limit. Each write fails with its
// message, nothing is left behind and the batch goes on; the process is not killed.
TEST_F(CliTest, FileSizeLimitFailsEachWriteAndTheBatchGoesOn) {
    const auto a = file("a.trk");
    const auto b = file("b.trk");
    const std::string errors = path("errors.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen(errors.c_str(), "w", stderr);
        // An ignored signal stays ignored across exec. Setting the default action, which ends the
        // process, makes sure that the program itself has to cope with the signal and is not
        // helped by the environment of the test.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 8192 bytes; the hard limit read above stays. The
        // outputs have more than 10000 bytes and exceed it, while the messages in errors.txt stay
        // far below. The limit carries over to the program through exec.
        limit.rlim_cur = 8 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(CIRCUITEER_PATH, CIRCUITEER_PATH, "--mirror", a.c_str(), b.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto text = test::readBytes(errors);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "circuiteer: " + path("a M.trk") +
                  ": cannot write: the file would exceed the file size limit\n" + "circuiteer: " +
                  path("b M.trk") + ": cannot write: the file would exceed the file size limit\n");
    // The message file lies in the same folder and has to go before the check that only the
    // sources are left.
    fs::remove(errors);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.trk", "b.trk"}));
}

// Each refusal of the real run, told by the dry run in the real run's words: "would fail"
// where the run says "cannot create", the same exit status, nothing written.
TEST_F(CliTest, DryRunFailsWhereTheRealRunWouldFail) {
    // `what` selects how the output is blocked and labels the failures, `reason` is the wording
    // both runs share, and `asRootToo` tells whether the case also holds for root.
    struct Case {
        const char* what;
        const char* reason;
        bool asRootToo;
    };
    // The read-only output is to be refused for root too, although the system would let root write
    // to it, so the program cannot rely on a failed open. A folder without write permission does
    // not stop root, and that case is skipped there.
    const Case cases[] = {
        {"folder", "not a regular file", true},
        {"fifo", "not a regular file", true},
        {"read-only", "no permission (or the file is read-only)", true},
        {"unwritable folder", "no permission (or the file is read-only)", false},
    };
    for (const Case& c : cases) {
        if (!c.asRootToo && ::geteuid() == 0)
            continue; // root may write in any folder: so may its real run
        TempDir caseDir;
        const fs::path source = caseDir / "a.trk";
        test::writeBytes(source, trackBytes(0x105));
        const fs::path output = caseDir / "a M.trk";
        if (std::string(c.what) == "folder")
            fs::create_directory(output);
        else if (std::string(c.what) == "fifo")
            ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
        else if (std::string(c.what) == "read-only")
            test::writeBytes(output, {1, 2, 3}), ::chmod(output.c_str(), 0444);
        else
            ::chmod(caseDir.path().c_str(), 0555);
        // Taken after the obstacle is in place and before either run, so that it can be compared
        // at the end. The folder gets its write permission back before the checks, since the
        // temporary folder could not be emptied without it.
        const auto entries = caseDir.entries();
        // The dry run goes first. Both have --yes-to-all, so the refusal comes from the obstacle
        // and not from the rule for existing files.
        const auto dry = run({"-n", "-m", "--yes-to-all", source.string()});
        const auto real = run({"-m", "--yes-to-all", source.string()});
        ::chmod(caseDir.path().c_str(), 0755);
        EXPECT_EQ(real.err,
                  "circuiteer: " + output.string() + ": cannot create: " + c.reason + "\n")
            << c.what;
        EXPECT_EQ(dry.err, "circuiteer: " + output.string() + ": would fail: " + c.reason + "\n")
            << c.what;
        EXPECT_EQ(dry.status, 1) << c.what;
        EXPECT_EQ(real.status, 1) << c.what;
        EXPECT_EQ(dry.out, "") << c.what;
        EXPECT_EQ(caseDir.entries(), entries) << c.what;
    }
}

// SIGKILL at random moments of runs that replace their outputs (reversing only: little work
// beside the writing, so many kills land in it): every output is complete
// (old or new), and what a killed run may leave for a moment (the new content under a
// temporary name, between linking and renaming it) is gone after the next run in that
// folder.
TEST_F(CliTest, KilledRunsLeaveNothingOnceTheNextRunHasBeen) {
    // Three bytes that no conversion produces, so that old and new content cannot be confused.
    const std::vector<std::uint8_t> oldOutput = {1, 2, 3};
    std::vector<std::string> args = {CIRCUITEER_PATH, "--reverse", "--yes-to-all"};
    for (int i = 0; i < 20; ++i) {
        args.push_back(file("t" + std::to_string(i) + ".trk"));
        test::writeBytes(dir / ("t" + std::to_string(i) + " R.trk"), oldOutput);
    }
    // Starts the program, kills it after the given time or lets it finish, and returns the raw
    // wait status: 0 for an exit with status 0, otherwise to be read with WIFSIGNALED. The
    // arguments are taken by value because execv wants pointers to writable characters.
    const auto runProgram = [](std::vector<std::string> programArgs,
                               std::optional<int> killAfterUs) {
        std::vector<char*> argv;
        for (auto& a : programArgs)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Whatever is still buffered would be copied into the child by fork and written a second
        // time when the child reopens stdout.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (killAfterUs) {
            usleep(static_cast<useconds_t>(*killAfterUs));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    TGRTrack expected;
    LoadTrack(expected, args[3]);
    ReverseTrack(expected);
    signComment(expected.Comment);
    const auto reversed = serializeTrack(expected);

    // Every run replaces all its outputs, old or new: the kills land anywhere between the
    // program's start (timed as a run that converts nothing) and the end of a whole run.
    const auto timed = [&](const std::vector<std::string>& programArgs) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(runProgram(programArgs, std::nullopt), 0);
        return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
    };
    int runUs = timed(args);
    // The start can be measured longer than the whole run on an uneven machine. The minimum keeps
    // the lower bound from passing the upper one, which the random distribution below requires.
    int startUs = std::min(timed({CIRCUITEER_PATH, "--version"}), runUs);
    // A fixed seed gives the same sequence of random numbers each time; where the kills land still
    // depends on the machine.
    std::mt19937 random(12345);
    int killedRuns = 0;
    int leftovers = 0;
    // Four seconds, or on a busy machine as long as it takes to kill 30 runs (at most two
    // minutes, which a sanitizer build on a loaded machine meets).
    const auto begin = std::chrono::steady_clock::now();
    // Goes on for four seconds and beyond that only while fewer than 30 runs have been killed:
    // with 200 kills at four seconds it stops, with 12 it continues. 500 kills or two minutes end
    // it in any case.
    const auto goOn = [&] {
        const auto spent = std::chrono::steady_clock::now() - begin;
        return killedRuns < 500 && spent < std::chrono::seconds(120) &&
               (spent < std::chrono::seconds(4) || killedRuns < 30);
    };
    while (goOn()) {
        const int delay = std::uniform_int_distribution<int>(startUs, runUs)(random);
        if (!WIFSIGNALED(runProgram(args, delay))) {
            // The run was over before the kill (the first, timed run was slower, as it often
            // is under a sanitizer): aim within the time it took at most.
            runUs = std::max(1, std::min(runUs, delay));
            // Keeps the lower bound below the new upper one. With a start of 8000 us and a run
            // that was over at 10000 us, the bounds become 5000 and 10000; with one over at 30000
            // us the start stays at 8000. The limit of 1 above keeps the range valid.
            startUs = std::min(startUs, runUs / 2);
            continue;
        }
        ++killedRuns;
        bool leftover = false;
        for (const auto& name : dir.entries()) {
            if (isTemporaryName(name)) {
                leftover = true;
                ++leftovers;
                // A file may get its temporary name only when its content is complete, so even a
                // leftover has to equal the whole reversed track. All sources are alike, which is
                // why one expected result fits every file.
                EXPECT_EQ(test::readBytes(dir / name), reversed)
                    << "a temporary file holds less than a whole track";
            } else if (name.ends_with(" R.trk")) {
                const auto bytes = test::readBytes(dir / name);
                EXPECT_TRUE(bytes == oldOutput || bytes == reversed)
                    << name << " is neither old nor new";
            }
        }
        if (!leftover)
            continue;
        // The next run, into the same folder, once the leftovers are unwritten for ten minutes
        // (the sweep leaves a younger one alone: a lock is not seen everywhere).
        for (const auto& name : dir.entries())
            if (isTemporaryName(name))
                fs::last_write_time(dir / name,
                                    fs::file_time_type::clock::now() - std::chrono::minutes(11));
        // This run converts a single track, yet it has to clear the temporary files of all the
        // others in the folder, since the sweep goes by folder and not by source.
        ASSERT_EQ(runProgram({CIRCUITEER_PATH, "--reverse", "--yes-to-all", args[3]}, std::nullopt),
                  0);
        for (const auto& name : dir.entries())
            ASSERT_FALSE(isTemporaryName(name))
                << name << " left after the next run (delay " << delay << " us)";
    }
    std::cout << "[          ] " << killedRuns << " runs killed (a whole run: " << runUs
              << " us, its start " << startUs << " us), " << leftovers
              << " left a temporary file that the next run removed\n";
    // The loop can also end because its two minutes are over, with hardly any run killed. The
    // checks inside it would then have passed without testing much.
    EXPECT_GE(killedRuns, 10) << "too few runs were killed to tell";
}
#endif

} // namespace
} // namespace mc
