// circuiteer on a real FUSE mount without links and without a rename that refuses a taken
// name (tests/support/linkless_fs.cpp, as FAT through FUSE answers): a conversion, a
// replacement, a picture and a thumbnail are written, and the dry run says how the name is
// taken. Skipped, saying why, where FUSE cannot mount (no /dev/fuse, no right to mount).

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mc {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kFuseMagic = 0x65735546;

struct Ran {
    int status;
    std::string out;
};

Ran shell(const std::string& command) {
    Ran run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.out += buffer;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class LinklessMountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no /dev/fuse here";
        fs::create_directory(dir / "backing");
        fs::create_directory(mount);
        // In the background; it stays until unmounted.
        shell(std::string(LINKLESS_FS_PATH) + " " + quoted(dir / "backing") + " " + quoted(mount) +
              " >/dev/null 2>&1 &");
        // Mounted once the folder is on the FUSE file system; 60 s for a loaded machine.
        for (int i = 0; i < 600 && !mounted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!mounted())
            GTEST_SKIP() << "FUSE cannot mount here (no right to mount)";
    }
    void TearDown() override {
        if (mounted())
            shell("fusermount3 -u " + quoted(mount) + " 2>/dev/null || umount " + quoted(mount));
    }
    bool mounted() const {
        struct statfs info {};
        return ::statfs(mount.c_str(), &info) == 0 &&
               static_cast<unsigned long>(info.f_type) == kFuseMagic;
    }
    Ran circuiteer(const std::string& args) {
        return shell("cd " + quoted(mount) + " && " + CIRCUITEER_PATH + " " + args +
                     " </dev/null 2>&1");
    }
    test::TempDir dir;
    fs::path mount = dir / "mnt";
};

TEST_F(LinklessMountTest, ConversionReplacementPictureAndThumbnailAreWritten) {
    // The file system really refuses a second name.
    test::writeBytes(mount / "probe", {1});
    EXPECT_NE(::link((mount / "probe").c_str(), (mount / "probe2").c_str()), 0);
    fs::remove(mount / "probe");

    test::writeBytes(mount / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    Ran dry = circuiteer("-n --mirror a.trk");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, "a.trk: would write a M.trk (this file system has no links: an empty "
                       "file takes the name first)\n");
    Ran run = circuiteer("--mirror a.trk");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "a.trk: written a M.trk\n");
    const auto first = test::readBytes(mount / "a M.trk");
    EXPECT_GT(first.size(), 10000u);

    // A replacement: the dry run says so, the real run replaces it.
    dry = circuiteer("-n --yes-to-all --mirror a.trk");
    EXPECT_EQ(dry.out, "a.trk: would replace a M.trk\n");
    test::writeBytes(mount / "a M.trk", {1, 2, 3});
    run = circuiteer("--yes-to-all --mirror a.trk");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(test::readBytes(mount / "a M.trk"), first);

    run = circuiteer("--picture --mirror a.trk");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "a.trk: written a M.png\n");
    run = circuiteer("--thumbnail 128 a.trk t.png");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto png = test::readBytes(mount / "t.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // Nothing of the writes stays behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mount))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a M.png", "a M.trk", "a.trk", "t.png"}));
}

} // namespace
} // namespace mc
