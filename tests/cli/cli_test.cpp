#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli/track_info.h"
#include "convert/mirror.h"
#include "convert/reverse.h"
#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <sstream>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run run(const std::vector<std::string>& args, const std::string& input = {}, bool interactive = false)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, interactive});
    return {status, out.str(), err.str()};
}

// A clock that moves on by `step` each time it is read.
struct SteppingClock {
    std::chrono::milliseconds step;
    std::chrono::steady_clock::time_point time{};
    std::chrono::steady_clock::time_point operator()() { return time += step; }
};

std::vector<std::uint8_t> trackBytes(std::uint16_t version)
{
    test::FixtureOptions opt;
    opt.headerVersion = version;
    return test::buildTrackFile(test::sampleTrack(), opt);
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file(const std::string& name, std::uint16_t version = 0x105)
    {
        test::writeBytes(dir / name, trackBytes(version));
        return (dir / name).string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string path(const std::string& folder, const std::string& name) const
    {
        return (dir / folder / name).string();
    }
};

TEST_F(CliTest, ConvertsLikeTheWindowWithTheSameOptions)
{
    const auto a = file("a.trk");
    const auto b = file("b.trk", 0x102);
    const auto r = run({"--mirror", "--reverse", a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a + ": written " + path("a MR.trk") + "\n" + b + ": written " + path("b MRU.trk") + "\n");

    TGRTrack expected;
    LoadTrack(expected, a);
    MirrorTrack(expected);
    ReverseTrack(expected);
    EXPECT_EQ(test::readBytes(path("a MR.trk")), serializeTrack(expected));
    EXPECT_EQ(test::readBytes(a), trackBytes(0x105));
}

TEST_F(CliTest, CurrentTrackWithoutOptionsIsNothingToDo)
{
    const auto a = file("a.trk");
    const auto r = run({a});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("nothing to do"), std::string::npos);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST_F(CliTest, FailedFileIsReportedAndTheOthersStillConverted)
{
    const auto a = file("a.trk");
    const auto c = file("c.trk");
    const auto missing = path("b.trk");
    const auto r = run({"-m", a, missing, c});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "circuiteer: " + missing + ": Datei " + missing + " kann nicht geöffnet werden\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a M.trk", "a.trk", "c M.trk", "c.trk"}));
}

TEST_F(CliTest, DamagedFileLeavesNothingBehind)
{
    auto bytes = trackBytes(0x105);
    bytes.resize(100);
    test::writeBytes(dir / "bad.trk", bytes);
    const auto r = run({"-r", path("bad.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "circuiteer: " + path("bad.trk") + ": Stream-Lesefehler\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"bad.trk"});
}

TEST_F(CliTest, ExistingOutputKeptWhenNobodyCanBeAsked)
{
    const auto a = file("a.trk");
    test::writeBytes(dir / "a M.trk", {1, 2, 3});
    const auto r = run({"-m", a});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("kept existing " + path("a M.trk") + " (not a terminal"), std::string::npos) << r.out;
    EXPECT_EQ(test::readBytes(dir / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(CliTest, YesAndNoToAll)
{
    const auto a = file("a.trk");
    test::writeBytes(dir / "a M.trk", {1, 2, 3});
    EXPECT_EQ(run({"-m", "--no-to-all", a}).status, 0);
    EXPECT_EQ(test::readBytes(dir / "a M.trk").size(), 3u);
    EXPECT_EQ(run({"-m", "--yes-to-all", a}).status, 0);
    EXPECT_GT(test::readBytes(dir / "a M.trk").size(), 10000u);
}

TEST_F(CliTest, TerminalQuestionAnswersGovernTheRun)
{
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
    for (std::size_t at = 0; (at = r.out.find("already exists. Replace?", at)) != std::string::npos; ++at)
        ++questions;
    EXPECT_EQ(questions, 3u);
    for (const auto& n : names)
        EXPECT_EQ(test::readBytes(dir / (n + " M.trk")).size(), 1u) << n;
}

TEST_F(CliTest, CancelStopsTheRun)
{
    const auto a = file("a.trk");
    const auto b = file("b.trk");
    const auto c = file("c.trk");
    test::writeBytes(dir / "a M.trk", {9});
    const auto r = run({"-m", a, b, c}, "c\n", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("cancelled: 2 files not converted"), std::string::npos) << r.out;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a M.trk", "a.trk", "b.trk", "c.trk"}));
}

TEST_F(CliTest, UsageErrors)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--bogus", "a.trk"}, {"--yes-to-all", "--no-to-all", "a.trk"}, {"--info", "-m", "a.trk"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("circuiteer: "), std::string::npos);
    }
}

TEST_F(CliTest, HelpExplainsTheOptions)
{
    const auto r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--mirror", "--reverse", "--yes-to-all", "--no-to-all", "--info", "Exit status"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(CliTest, InfoSummarisesEveryVersion)
{
    for (const int version : {0x0000, 0x0101, 0x0102, 0x0103, 0x0105}) {
        const auto a = file("a.trk", static_cast<std::uint16_t>(version));
        const auto r = run({"--info", a});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("cell map items:  4"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("placements:      8"), std::string::npos);
    }
    const auto r = run({"--info", file("a.trk"), path("missing.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("comment:         \"A small test track\""), std::string::npos);
    EXPECT_NE(r.out.find("format version:  0x0105"), std::string::npos);
    EXPECT_NE(r.out.find("final value:     3405705229 (0xCAFEF00D)"), std::string::npos);
    EXPECT_NE(r.err.find("missing.trk kann nicht geöffnet werden"), std::string::npos);
}

TEST_F(CliTest, VersionNamesTheProgramAndItsNumber)
{
    const auto r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "circuiteer 1.0.0\n");
}

TEST_F(CliTest, OutputDirTakesTheOutputsUnderTheirUsualNames)
{
    const auto a = file("a.trk");
    const auto b = file("b.trk", 0x102);
    fs::create_directory(dir / "Tracks");
    const auto r = run({"-m", "--output-dir", path("Tracks"), a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a + ": written " + path("Tracks", "a M.trk") + "\n" + b + ": written " +
                         path("Tracks", "b MU.trk") + "\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Tracks", "a.trk", "b.trk"}));

    TGRTrack expected;
    LoadTrack(expected, a);
    MirrorTrack(expected);
    EXPECT_EQ(test::readBytes(dir / "Tracks" / "a M.trk"), serializeTrack(expected));

    // The overwrite rules hold there as well: kept when nobody can be asked.
    test::writeBytes(dir / "Tracks" / "a M.trk", {1, 2, 3});
    const auto again = run({"-m", "-o", path("Tracks"), a});
    EXPECT_NE(again.out.find("kept existing " + path("Tracks", "a M.trk")), std::string::npos) << again.out;
    EXPECT_EQ(test::readBytes(dir / "Tracks" / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(CliTest, OutputDirMustBeAnExistingFolder)
{
    const auto a = file("a.trk");
    for (const auto& target : {path("nowhere"), a, std::string()}) {
        const auto r = run({"-m", "-o", target, a});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "circuiteer: --output-dir: " + target +
                             " is not an existing folder\nRun with --help for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

struct DryRunCase {
    const char* what;
    std::vector<std::string> flags;
    bool outputExists;
    bool interactive;
    std::string expected; // the line after "SOURCE: ", with OUT for the output's path
};

TEST_F(CliTest, DryRunSaysWhatWouldHappenAndWritesNothing)
{
    const std::vector<DryRunCase> cases = {
        {"new output", {}, false, false, "would write OUT"},
        {"replaced", {"--yes-to-all"}, true, false, "would replace OUT"},
        {"kept", {"--no-to-all"}, true, false, "would keep existing OUT"},
        {"asked", {}, true, true, "would ask before replacing OUT"},
        {"kept unasked", {}, true, false, "would keep existing OUT (not a terminal; --yes-to-all replaces it)"},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        const fs::path source = caseDir / "a.trk";
        test::writeBytes(source, trackBytes(0x105));
        if (c.outputExists)
            test::writeBytes(caseDir / "a M.trk", {1, 2, 3});
        std::vector<std::string> args = {"-n", "-m"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(source.string());
        const auto r = run(args, "y\n", c.interactive);
        std::string expected = c.expected;
        expected.replace(expected.find("OUT"), 3, (caseDir / "a M.trk").string());
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, source.string() + ": " + expected + "\n") << c.what;
        EXPECT_EQ(caseDir.entries().size(), c.outputExists ? 2u : 1u) << c.what;
        if (c.outputExists) {
            EXPECT_EQ(test::readBytes(caseDir / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3})) << c.what;
        }
    }
}

TEST_F(CliTest, DryRunRefusesWhatTheRealRunWouldRefuse)
{
    auto bytes = trackBytes(0x105);
    bytes.resize(100);
    test::writeBytes(dir / "bad.trk", bytes);
    const auto good = file("good.trk");
    const auto r = run({"--dry-run", "--reverse", path("bad.trk"), good});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "circuiteer: " + path("bad.trk") + ": Stream-Lesefehler\n");
    EXPECT_EQ(r.out, good + ": would write " + path("good R.trk") + "\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.trk", "good.trk"}));
}

// Two sources of the same name from different folders meet in one output folder: the real
// run would find the first one's output when it comes to the second.
TEST_F(CliTest, DryRunCountsItsOwnOutputsAsWritten)
{
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    fs::create_directories(dir / "out");
    const auto first = file("one/Oval.trk");
    const auto second = file("two/Oval.trk");
    const auto r = run({"-n", "-m", "-o", path("out"), first, second});
    EXPECT_EQ(r.out, first + ": would write " + path("out", "Oval M.trk") + "\n" + second + ": would keep existing " +
                         path("out", "Oval M.trk") + " (not a terminal; --yes-to-all replaces it)\n");
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(CliTest, QuietPrintsOnlyErrors)
{
    const auto a = file("a.trk");
    const auto missing = path("missing.trk");
    test::writeBytes(dir / "a M.trk", {9});
    const auto r = run({"-q", "-m", "-r", a, missing, file("b.trk")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("circuiteer: " + missing + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_TRUE(fs::exists(dir / "a MR.trk"));
    EXPECT_TRUE(fs::exists(dir / "b MR.trk"));
}

TEST_F(CliTest, NewOptionsAreUsageErrorsWithInfoAndEachOther)
{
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

Run runOnTerminal(const std::vector<std::string>& args, std::chrono::milliseconds step, bool errIsTerminal)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, false, errIsTerminal, SteppingClock{step}});
    return {status, out.str(), err.str()};
}

TEST_F(CliTest, ProgressOnlyOnATerminalAndOnlyForALongBatch)
{
    std::vector<std::string> args = {"-m"};
    for (const char* name : {"a.trk", "b.trk", "c.trk"})
        args.push_back(file(name));
    const std::string expectedOut = args[1] + ": written " + path("a M.trk") + "\n" + args[2] + ": written " +
                                    path("b M.trk") + "\n" + args[3] + ": written " + path("c M.trk") + "\n";

    const auto slow = runOnTerminal(args, std::chrono::milliseconds(600), true);
    EXPECT_EQ(slow.status, 0);
    EXPECT_EQ(slow.out, expectedOut);
    // The clock reads 0.6 s per look: a's start is too early, b's and c's are shown, each line
    // wiped before the file's result.
    EXPECT_EQ(slow.err.find("[1/3]"), std::string::npos) << slow.err;
    EXPECT_NE(slow.err.find("[2/3] "), std::string::npos) << slow.err;
    EXPECT_NE(slow.err.find("[3/3] "), std::string::npos) << slow.err;
    EXPECT_TRUE(slow.err.ends_with(" \r")) << slow.err;

    for (const auto& flags :
         {std::pair{std::chrono::milliseconds(10), true}, std::pair{std::chrono::milliseconds(5000), false}}) {
        for (const char* name : {"a M.trk", "b M.trk", "c M.trk"})
            fs::remove(dir / name);
        const auto r = runOnTerminal(args, flags.first, flags.second);
        EXPECT_EQ(r.out, expectedOut);
        EXPECT_EQ(r.err, "");
    }
    const auto quiet =
        runOnTerminal({"-q", "-m", "--yes-to-all", args[1], args[2], args[3]}, std::chrono::milliseconds(5000), true);
    EXPECT_EQ(quiet.err, "");
}

TEST(ProgressLineTest, RewritesOneLineAndWipesIt)
{
    std::ostringstream err;
    ProgressLine progress(err, true, SteppingClock{std::chrono::milliseconds(1000)}, 12);
    progress.show(0, "Long name.trk");
    progress.show(9, "b.trk");
    progress.clear();
    progress.clear();
    EXPECT_EQ(err.str(), "\r[1/12] Long name.trk"
                         "\r[10/12] b.trk       "
                         "\r                    \r");
}

TEST(ProgressLineTest, LongNamesAreCutFromTheFront)
{
    std::ostringstream err;
    ProgressLine progress(err, true, SteppingClock{std::chrono::milliseconds(1000)}, 1);
    // 60 characters, the last ten of them two bytes each in UTF-8.
    const std::string name =
        std::string(50, 'x') + "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";
    progress.show(0, name);
    EXPECT_EQ(err.str(), "\r[1/1] ..." + std::string(37, 'x') +
                             "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
}

TEST(EscapedTextTest, UnprintableBytesAreEscapedUpToTheFirstZero)
{
    const std::vector<std::uint8_t> field = {'a', '"', '\\', '\r', '\n', 0x01, 0xE4, 'z', 0, 'q'};
    EXPECT_EQ(escapedText(field), "a\\\"\\\\\\r\\n\\x01\\xE4z");
}

// Names outside any single-byte code page: Windows needs the wide file functions for them.
TEST_F(CliTest, NamesOutsideTheAnsiCodePageConvert)
{
    const std::string name = "Strecke \xC3\x84\xC3\x96 \xE6\x97\xA5\xE6\x9C\xAC"; // "Strecke ÄÖ 日本"
    const fs::path source = dir.path() / pathFromUtf8(name + ".trk");
    test::writeBytes(source, trackBytes(0x105));
    const std::string sourceText = displayName(source);
    const auto r = run({"--mirror", sourceText});
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path output = dir.path() / pathFromUtf8(name + " M.trk");
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(r.out, sourceText + ": written " + displayName(output) + "\n");
}

#ifndef _WIN32
// The real program, as a user runs it.
TEST_F(CliTest, ProgramExitStatus)
{
    const auto a = file("a.trk");
    const std::string program = CIRCUITEER_PATH;
    const auto status = [&](const std::string& args) {
        const int raw = std::system((program + " " + args + " > /dev/null 2>&1 < /dev/null").c_str());
        return WEXITSTATUS(raw);
    };
    EXPECT_EQ(status("-m '" + a + "'"), 0);
    EXPECT_EQ(status("-m '" + a + "' '" + path("nope.trk") + "'"), 1);
    EXPECT_EQ(status("--frobnicate"), 2);
    EXPECT_TRUE(fs::exists(dir / "a M.trk"));
}

// Ctrl+C in the middle of a run: every output is complete or absent, no temporary file stays.
TEST_F(CliTest, InterruptedRunLeavesOnlyCompleteFiles)
{
    std::vector<std::string> args = {CIRCUITEER_PATH, "--mirror", "--reverse"};
    for (int i = 0; i < 400; ++i)
        args.push_back(file("t" + std::to_string(i) + ".trk"));
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    TGRTrack expected;
    LoadTrack(expected, args[3]);
    MirrorTrack(expected);
    ReverseTrack(expected);
    const auto expectedBytes = serializeTrack(expected);

    // Interrupted at several moments, so that some signal lands in the middle of a write.
    for (const useconds_t delay : {6'000u, 9'000u, 12'000u, 15'000u, 18'000u, 21'000u}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            execv(argv[0], argv.data());
            _exit(127);
        }
        usleep(delay);
        kill(child, SIGINT);
        int status = 0;
        waitpid(child, &status, 0);

        for (const auto& name : dir.entries()) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " after " << delay << " us";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, " MR.trk") == 0) {
                EXPECT_EQ(test::readBytes(dir / name), expectedBytes) << name;
                fs::remove(dir / name);
            }
        }
    }
}
#endif

} // namespace
} // namespace mc
