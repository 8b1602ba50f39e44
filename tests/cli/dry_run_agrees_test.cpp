// A dry run (circuiteer -n) meets what the real run meets: the same exit status and the same
// reason, case by case, each made real in a folder of its own.

#include "cli/cli.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Result {
    int status = -1;
    std::string err;
};

// Runs `prefix circuiteer ARGS` through the shell, standard output dropped.
Result shell(const std::string& prefix, const std::string& args) {
    const std::string command =
        prefix + " '" + CIRCUITEER_PATH + "' " + args + " 2>&1 >/dev/null </dev/null";
    FILE* pipe = ::popen(("sh -c \"" + command + "\"").c_str(), "r");
    Result r;
    if (!pipe)
        return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        r.err += buffer;
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// "circuiteer: NAME: would fail: REASON" and "circuiteer: NAME: cannot create: REASON" both
// give "NAME: REASON".
std::string withoutAction(std::string text) {
    for (const char* action : {": would fail", ": cannot create", ": cannot write"}) {
        const auto at = text.find(action);
        if (at != std::string::npos)
            text.erase(at, std::string(action).size());
    }
    return text;
}

// The dry run first (it must change nothing), then the real run.
void expectTheSame(const std::string& prefix, const std::string& args, int status,
                   const std::string& reason) {
    const Result dry = shell(prefix, "-n " + args);
    const Result real = shell(prefix, args);
    EXPECT_EQ(real.status, status) << real.err;
    EXPECT_EQ(dry.status, real.status) << dry.err << real.err;
    EXPECT_EQ(withoutAction(dry.err), withoutAction(real.err));
    EXPECT_NE(real.err.find(reason), std::string::npos) << real.err;
    EXPECT_NE(dry.err.find("would fail: " + reason), std::string::npos) << dry.err;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(DryRunAgrees, ANameLongerThanTheFolderTakes) {
    TempDir dir;
    const std::string stem(250, 'a'); // the source's name fits, its output's (+ " M") does not
    test::writeBytes(dir / (stem + ".trk"), test::buildTrackFile(test::sampleTrack(), {}));
    expectTheSame("", "-m " + quoted(dir / (stem + ".trk")), 1, "File name too long");
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), stem + ".trk");
}

TEST(DryRunAgrees, TheFileSizeLimit) {
    TempDir dir;
    TGRTrack track = test::sampleTrack();
    track.HMap.assign(4000, 1); // over the limit of one 1024-byte block
    track.HMapSize = 4000;
    test::writeBytes(dir / "a.trk", test::buildTrackFile(track, {}));
    expectTheSame("ulimit -f 1;", "-m " + quoted(dir / "a.trk"), 1,
                  "the file would exceed the file size limit");
    EXPECT_FALSE(fs::exists(dir / "a M.trk"));
}

// Standard output into a file past the file size limit: every kind of run gives status 1
// and says why on the error output, rather than ending with SIGXFSZ (status 153) unheard.
TEST(DryRunAgrees, StandardOutputPastTheFileSizeLimitIsAWriteError) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    const std::string a = quoted(dir / "a.trk");
    const std::string cannotWrite = "circuiteer: cannot write to standard output\n";
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--help", cannotWrite},
        {"--version", cannotWrite},
        {"--info " + a, cannotWrite},
        // The output would not fit under the limit either: said first, then the line about
        // it cannot be written.
        {"-n -m " + a, "circuiteer: " + (dir / "a M.trk").string() +
                           ": would fail: the file would exceed the file size limit\n"},
    };
    for (const Case& c : cases) {
        // Standard output into a file under the limit; the error output to the pipe.
        FILE* pipe = ::popen(("sh -c \"ulimit -f 0; exec '" + std::string(CIRCUITEER_PATH) + "' " +
                              c.args + " >" + quoted(dir / "out.txt") + " </dev/null\" 2>&1")
                                 .c_str(),
                             "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            err += buffer;
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << c.args << ": ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.args;
        EXPECT_EQ(err, c.err) << c.args;
    }
}

// Another user's file, or dangling link, in a sticky folder: only its owner, the folder's
// and root may replace it.
TEST(DryRunAgrees, AnotherUsersOutputInAStickyFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    if (shell("setpriv --reuid=65534 --regid=65534 --clear-groups", "--version").status != 0)
        GTEST_SKIP() << "setpriv cannot run circuiteer as nobody here";
    TempDir dir;
    ::chmod(dir.path().c_str(), 01777);
    test::writeBytes(dir / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    ::chmod((dir / "a.trk").c_str(), 0644);
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    test::writeBytes(dir / "a M.trk", {1, 2, 3}); // root's, writable by all
    ::chmod((dir / "a M.trk").c_str(), 0666);
    expectTheSame(nobody, "-m --yes-to-all " + quoted(dir / "a.trk"), 1, "no permission");
    fs::remove(dir / "a M.trk");
    fs::create_symlink("nowhere", dir / "a M.trk");
    expectTheSame(nobody, "-m --yes-to-all " + quoted(dir / "a.trk"), 1, "no permission");
    EXPECT_TRUE(fs::is_symlink(dir / "a M.trk"));
}

// chattr +a and +i on the output or on its folder: the dry run refuses what the real run
// cannot do, and no run leaves a temporary behind, not even in an append-only folder, where
// nothing can be renamed or removed once it has a name.
TEST(DryRunAgrees, AppendOnlyAndImmutableOutputsAndFolders) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set chattr +a and +i";
    TempDir dir;
    fs::create_directory(dir / "f");
    const fs::path folder = dir / "f";
    test::writeBytes(folder / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    const std::string a = quoted(folder / "a.trk");
    const auto chattr = [](const std::string& flags, const fs::path& file) {
        return std::system(("chattr " + flags + " '" + file.string() + "' 2>/dev/null").c_str());
    };
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    test::writeBytes(folder / "a M.trk", {1, 2, 3});
    if (chattr("+a", folder / "a M.trk") != 0)
        GTEST_SKIP() << "this file system takes no chattr +a";
    expectTheSame("", "-m --yes-to-all " + a, 1, "no permission");
    chattr("-a", folder / "a M.trk");
    chattr("+i", folder / "a M.trk");
    expectTheSame("", "-m --yes-to-all " + a, 1, "no permission");
    chattr("-i", folder / "a M.trk");
    EXPECT_EQ(names(), (std::vector<std::string>{"a M.trk", "a.trk"}));

    chattr("+a", folder);
    expectTheSame("", "-m --yes-to-all " + a, 1, "no permission"); // a replacement
    EXPECT_EQ(names(), (std::vector<std::string>{"a M.trk", "a.trk"}));
    // A new file takes its name in one step that removes nothing: written.
    const Result dry = shell("", "-n -r " + a);
    const Result real = shell("", "-r " + a);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(real.status, 0) << real.err;
    chattr("-a", folder);
    EXPECT_EQ(names(), (std::vector<std::string>{"a M.trk", "a R.trk", "a.trk"}));

    chattr("+i", folder);
    expectTheSame("", "-m -r " + a, 1, "no permission");
    expectTheSame("", "-m --yes-to-all " + a, 1, "no permission");
    chattr("-i", folder);
    EXPECT_EQ(names(), (std::vector<std::string>{"a M.trk", "a R.trk", "a.trk"}));
    EXPECT_EQ(test::readBytes(folder / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A full small file system, new outputs and replaced ones alike.
TEST(DryRunAgrees, AFullFileSystem) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    TempDir dir;
    fs::create_directory(dir / "small");
    const std::string mountPoint = (dir / "small").string();
    if (std::system(
            ("mount -t tmpfs -o size=64k tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    test::writeBytes(dir / "small" / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    test::writeBytes(dir / "small" / "a M.trk", {1, 2, 3});
    // Filled to the last block.
    std::system(("dd if=/dev/zero of='" + mountPoint + "/fill' bs=1024 2>/dev/null").c_str());
    expectTheSame("", "-m --yes-to-all " + quoted(dir / "small" / "a.trk"), 1, "disk full");
    expectTheSame("", "-r " + quoted(dir / "small" / "a.trk"), 1, "disk full");
    EXPECT_EQ(test::readBytes(dir / "small" / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
    std::system(("umount '" + mountPoint + "'").c_str());
}

// As root on a full ext4: the clusters ext4 keeps back for itself are counted free by
// statvfs, though not even root gets them; the dry run does not count them.
TEST(DryRunAgrees, AFullExt4AsRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system";
    TempDir dir;
    fs::create_directory(dir / "ext4");
    const std::string image = (dir / "ext4.img").string();
    const std::string mountPoint = (dir / "ext4").string();
    if (std::system(("truncate -s 4M '" + image + "' && mkfs.ext4 -q -F '" + image +
                     "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mountPoint +
                     "' 2>/dev/null")
                        .c_str()) != 0)
        GTEST_SKIP() << "mounting an ext4 image is not allowed here";
    test::writeBytes(dir / "ext4" / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    test::writeBytes(dir / "ext4" / "a M.trk", {1, 2, 3});
    // Filled as far as root may.
    std::system(("dd if=/dev/zero of='" + mountPoint + "/fill' bs=1024 2>/dev/null").c_str());
    expectTheSame("", "-m --yes-to-all " + quoted(dir / "ext4" / "a.trk"), 1, "disk full");
    expectTheSame("", "-r " + quoted(dir / "ext4" / "a.trk"), 1, "disk full");
    EXPECT_EQ(test::readBytes(dir / "ext4" / "a M.trk"), (std::vector<std::uint8_t>{1, 2, 3}));
    std::system(("umount '" + mountPoint + "'").c_str());
}

// A file system that does not tell its size (a tmpfs without a limit reports no blocks at
// all) cannot be said to have room: the dry run says what it did not check rather than
// promise, and the real run writes.
TEST(DryRunAgrees, AFileSystemThatDoesNotTellItsSizeIsNotPromised) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system";
    TempDir dir;
    fs::create_directory(dir / "unlimited");
    const std::string mountPoint = (dir / "unlimited").string();
    if (std::system(("mount -t tmpfs -o size=0 tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const fs::path source = dir / "unlimited" / "a.trk";
    test::writeBytes(source, test::buildTrackFile(test::sampleTrack(), {}));
    test::writeBytes(dir / "unlimited" / "a R.trk", {1, 2, 3});
    const auto run = [](const std::vector<std::string>& args) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCli(args, {in, out, err, false});
        return std::tuple{status, out.str(), err.str()};
    };
    const std::string a = source.string();
    const std::string m = (dir / "unlimited" / "a M.trk").string();
    const std::string r = (dir / "unlimited" / "a R.trk").string();
    EXPECT_EQ(
        run({"-n", "-m", a}),
        std::tuple(0, a + ": would write " + m + " (not checked: free space)\n", std::string()));
    EXPECT_EQ(
        run({"-n", "-r", "--yes-to-all", a}),
        std::tuple(0, a + ": would replace " + r + " (not checked: free space)\n", std::string()));
    EXPECT_EQ(run({"-m", a}), std::tuple(0, a + ": written " + m + "\n", std::string()));
    EXPECT_EQ(run({"-r", "--yes-to-all", a}),
              std::tuple(0, a + ": written " + r + "\n", std::string()));
    EXPECT_TRUE(fs::exists(m));
    EXPECT_EQ(fs::file_size(r), fs::file_size(m));
    std::system(("umount '" + mountPoint + "'").c_str());
}

} // namespace
} // namespace mc
#endif
