// circuiteer meets a file that appears at its output name between its look and the naming
// (made to happen through the writer's test seam), and a second circuiteer writing the same
// outputs at the same time.

#include "cli/cli.h"
#include "support/png_reader.h"
#include "support/track_fixture.h"
#include "support/writer_race.h"
#include "track/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result circuiteer(const std::vector<std::string>& args, const std::string& input = {},
                  bool interactive = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, interactive});
    return {status, out.str(), err.str()};
}

const std::vector<std::uint8_t> kIntruder(99, 0x49);

using test::WritePath;

class CliWriterRace : public ::testing::TestWithParam<WritePath> {
  protected:
    void SetUp() override {
        test::writeBytes(dir / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    }
    // Puts kIntruder at `name` the first time a writer is about to name it.
    void intruderAt(const std::string& name) {
        const fs::path at = dir / name;
        test::atFirstNaming(at, [at] { test::writeBytes(at, kIntruder); });
    }
    std::string a() const { return (dir / "a.trk").string(); }
    test::WritePathScope writing{GetParam()};
    TempDir dir;
};

TEST_P(CliWriterRace, TrackOutputThatAppearsMeanwhileIsKeptWithNoToAll) {
    intruderAt("a R.trk");
    const Result r = circuiteer({"--reverse", "--no-to-all", a()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a() + ": kept existing " + (dir / "a R.trk").string() + "\n");
    EXPECT_EQ(test::readBytes(dir / "a R.trk"), kIntruder);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a R.trk", "a.trk"}));
}

TEST_P(CliWriterRace, PictureThatAppearsMeanwhileIsKeptWithNoToAll) {
    intruderAt("a.png");
    const Result r = circuiteer({"--picture", "--no-to-all", a()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, a() + ": kept existing " + (dir / "a.png").string() + "\n");
    EXPECT_EQ(test::readBytes(dir / "a.png"), kIntruder);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "a.trk"}));
}

TEST_P(CliWriterRace, PictureThatAppearsMeanwhileIsAskedAbout) {
    intruderAt("a.png");
    const Result no = circuiteer({"--picture", a()}, "n\n", true);
    EXPECT_NE(no.out.find("a.png already exists. Replace?"), std::string::npos) << no.out;
    EXPECT_EQ(test::readBytes(dir / "a.png"), kIntruder);
    fs::remove(dir / "a.png");
    intruderAt("a.png");
    const Result yes = circuiteer({"--picture", a()}, "y\n", true);
    EXPECT_NE(yes.out.find("a.png already exists. Replace?"), std::string::npos) << yes.out;
    EXPECT_EQ(test::decodePng(test::readBytes(dir / "a.png")).width, 512);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "a.trk"}));
}

INSTANTIATE_TEST_SUITE_P(BothWays, CliWriterRace,
                         ::testing::Values(WritePath::Unnamed, WritePath::NamedTemporary),
                         [](const auto& param) { return test::writePathName(param.param); });

#ifndef _WIN32
// Standard output that cannot take what is written (a full disk behind a redirection) fails
// the run, and says so on standard error.
TEST(CliOutput, AWriteErrorOnStandardOutputFailsTheRun) {
    for (const char* args : {"--version", "--help"}) {
        const std::string command =
            std::string("'") + CIRCUITEER_PATH + "' " + args + " 2>&1 > /dev/full";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            err += buffer;
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << args;
        EXPECT_EQ(err, "circuiteer: cannot write to standard output\n") << args;
    }
}

// Two runs write the same three outputs, from sources of different content, each keeping
// what it finds (--no-to-all): every round, each output is whole and the work of one run,
// the other run says it kept it, and no temporary is left.
TEST(CliWriterStress, TwoRunsWritingTheSameOutputsLoseAndMixNothing) {
    TempDir dir;
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    fs::create_directories(dir / "out");
    // Two tracks of the same names that differ in their comment.
    TGRTrack other = test::sampleTrack();
    other.Comment[0] = static_cast<std::uint8_t>(other.Comment[0] ^ 0x20);
    const std::vector<std::string> names{"a.trk", "b.trk", "c.trk"};
    for (const auto& name : names) {
        test::writeBytes(dir / "one" / name, test::buildTrackFile(test::sampleTrack(), {}));
        test::writeBytes(dir / "two" / name, test::buildTrackFile(other, {}));
    }
    const auto runFrom = [&](const std::string& folder, bool named) {
        std::vector<std::string> args{"--mirror", "--no-to-all", "--quiet", "--output-dir",
                                      (dir / "out").string()};
        for (const auto& name : names)
            args.push_back((dir / folder / name).string());
        useNamedTemporaryFiles(named);
        return circuiteer(args).status;
    };
    // What each run alone writes.
    ASSERT_EQ(runFrom("one", false), 0);
    const std::vector<std::string> outputs{"a M.trk", "b M.trk", "c M.trk"};
    std::vector<std::vector<std::uint8_t>> fromOne, fromTwo;
    for (const auto& name : outputs)
        fromOne.push_back(test::readBytes(dir / "out" / name));
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    ASSERT_EQ(runFrom("two", false), 0);
    for (const auto& name : outputs)
        fromTwo.push_back(test::readBytes(dir / "out" / name));
    ASSERT_NE(fromOne[0], fromTwo[0]);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0)
                ::_exit(runFrom(i == 0 ? "one" : "two", round % 2 == 1));
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::vector<std::string> entries = [&] {
            std::vector<std::string> found;
            for (const auto& entry : fs::directory_iterator(dir / "out"))
                found.push_back(entry.path().filename().string());
            std::sort(found.begin(), found.end());
            return found;
        }();
        ASSERT_EQ(entries, outputs); // nothing lost, no temporary left
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const auto bytes = test::readBytes(dir / "out" / outputs[i]);
            EXPECT_TRUE(bytes == fromOne[i] || bytes == fromTwo[i]) << outputs[i] << " is mixed";
        }
        if (HasFailure())
            break;
    }
    useNamedTemporaryFiles(false);
}
#endif

} // namespace
} // namespace mc
