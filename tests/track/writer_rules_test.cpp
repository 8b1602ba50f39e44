// The safe writer's rules that a finished file cannot show: every temporary file of a run,
// for a new output or a replacing one, holds its lock whenever it has a name, so that a sweep
// of another run never takes it; and a dry run refuses what the real run would refuse, the
// file and the folder, with the rights of the user who runs it.
//
// This program has its own rename(): the writer's rename of a temporary file over its target
// looks first whether that file is locked, then renames it as the system does.

#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RenameSeen {
    std::string from;
    bool locked; // another open of the file could not take its lock
};

std::vector<RenameSeen>& renamesSeen() {
    static std::vector<RenameSeen> seen;
    return seen;
}

} // namespace

namespace {

void noteRename(const char* from) {
    const int fd = ::open(from, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool locked = false;
    if (fd >= 0) {
        // Locks taken through different opens of a file exclude each other, also within one
        // process; ours goes with the close.
        locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
    }
    renamesSeen().push_back({from, locked});
}

} // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    noteRename(from);
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

// A replacement exchanges the names where the file system can (and a new file's name is
// taken with RENAME_NOREPLACE): the same look first.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) noexcept {
    noteRename(from);
    return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

namespace mc {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {1, 2, 3};
const std::vector<std::uint8_t> kNew = {4, 5, 6, 7};

// True when another open of `path` cannot take its lock: a live writer holds it.
bool isLocked(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

class WriterLockTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        useNamedTemporaryFiles(GetParam());
        renamesSeen().clear();
    }
    void TearDown() override { useNamedTemporaryFiles(false); }
    test::TempDir dir;
};

// Every rename of a run is of a temporary file, and that file is locked as it is renamed.
TEST_P(WriterLockTest, EveryTemporaryIsLockedWhileItHasAName) {
    test::writeBytes(dir / "old.trk", kOld);
    writeFileSafely(dir / "old.trk", kNew); // replacing
    writeFileSafely(dir / "new.trk", kNew); // new
    EXPECT_EQ(test::readBytes(dir / "old.trk"), kNew);
    EXPECT_EQ(test::readBytes(dir / "new.trk"), kNew);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"new.trk", "old.trk"}));
    // A replacement always goes through a temporary name; a new file does where files have
    // no one-step naming.
    ASSERT_GE(renamesSeen().size(), 1u);
    ASSERT_LE(renamesSeen().size(), 2u);
    for (const RenameSeen& seen : renamesSeen()) {
        EXPECT_TRUE(isTemporaryName(fs::path(seen.from).filename().string())) << seen.from;
        EXPECT_TRUE(seen.locked) << seen.from << " was not locked as it was renamed";
    }
}

// A named temporary is locked from its first moment of being open until it is renamed.
TEST_P(WriterLockTest, NamedTemporaryIsLockedWhileTheWriterIsOpen) {
    test::writeBytes(dir / "a.trk", kOld);
    for (const char* name : {"a.trk", "b.trk"}) {
        SafeFileWriter writer(dir / name);
        // An unnamed file has no name to look at until it is committed.
        const bool named = !writer.tempPath().empty();
        EXPECT_TRUE(!named || isLocked(writer.tempPath())) << name;
        writer.write(kNew);
        EXPECT_TRUE(!named || isLocked(writer.tempPath())) << name;
        writer.commit();
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(test::readBytes(dir / "b.trk"), kNew);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, WriterLockTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Named" : "UnnamedWhereTheyWork"; });

// The reason a refusal gives, or none.
std::optional<TrackErrorReason> refusal(auto&& action) {
    try {
        action();
    } catch (const TrackError& e) {
        return e.reason();
    }
    return std::nullopt;
}

// As a user without special rights (root drops to "nobody" for it, in a child process): a
// folder without write permission and a file the user may not write are refused by the dry
// run's check exactly as by the real write, and a writable folder is not.
TEST(DryRunRulesTest, ChecksTheFileAndTheFolderWithTheUsersRights) {
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    fs::create_directory(dir / "open");
    ::chmod((dir / "open").c_str(), 0777);
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    // Root's file, writable by root only; without root, a read-only file of one's own.
    test::writeBytes(dir / "open" / "theirs.trk", kOld);
    ::chmod((dir / "open" / "theirs.trk").c_str(), ::geteuid() == 0 ? 0644 : 0444);

    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root as a user that owns nothing here; the files above belong to root.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(90);
        int failures = 0;
        const auto expect = [&](int bit, bool holds) { failures |= holds ? 0 : bit; };
        const fs::path lockedTarget = dir / "locked" / "a.trk";
        expect(1, refusal([&] { checkWritable(lockedTarget, probeFile(lockedTarget)); }) ==
                      TrackErrorReason::NoPermission);
        expect(2, refusal([&] { writeFileSafely(lockedTarget, kNew); }) ==
                      TrackErrorReason::NoPermission);
        const fs::path theirs = dir / "open" / "theirs.trk";
        expect(4, refusal([&] { checkWritable(theirs, probeFile(theirs)); }) ==
                      TrackErrorReason::NoPermission);
        expect(8,
               refusal([&] { writeFileSafely(theirs, kNew); }) == TrackErrorReason::NoPermission);
        const fs::path mine = dir / "open" / "mine.trk";
        expect(16, !refusal([&] { checkWritable(mine, probeFile(mine)); }));
        expect(32, !refusal([&] { writeFileSafely(mine, kNew); }));
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int failures = WEXITSTATUS(status);
    ASSERT_LT(failures, 64) << "could not become another user (" << failures << ")";
    EXPECT_EQ(failures & 1, 0) << "the dry run took a folder without write permission";
    EXPECT_EQ(failures & 2, 0) << "the real write into a folder without write permission";
    EXPECT_EQ(failures & 4, 0) << "the dry run took a file the user may not write";
    EXPECT_EQ(failures & 8, 0) << "the real write over a file the user may not write";
    EXPECT_EQ(failures & 16, 0) << "the dry run refused a writable folder";
    EXPECT_EQ(failures & 32, 0) << "the real write into a writable folder failed";
    EXPECT_EQ(test::readBytes(dir / "open" / "theirs.trk"), kOld);
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

} // namespace
} // namespace mc
