#include "cli/cli.h"
#include "cli/terminal.h"
#include "cli/track_info.h"
#include "convert/mirror.h"
#include "convert/reverse.h"
#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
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

TEST_F(CliTest, EndOfInputAtTheQuestionKeepsExistingOutputsAndConvertsTheRest)
{
    const auto a = file("a.trk");
    const auto b = file("b.trk");
    const auto c = file("c.trk");
    test::writeBytes(dir / "a M.trk", {9});
    test::writeBytes(dir / "b M.trk", {8});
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
TEST_F(CliTest, NullDeviceAndFilesAreNoTerminal)
{
    const auto a = file("a.trk");
#ifdef _WIN32
    for (const std::wstring& name : {std::wstring(L"NUL"), pathFromUtf8(a).wstring()}) {
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(isTerminal(handle));
        CloseHandle(handle);
    }
#else
    for (const std::string& name : {std::string("/dev/null"), a}) {
        const int fd = open(name.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(isTerminal(fd)) << name;
        close(fd);
    }
#endif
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
