// The writer on a file system without links and without a rename that refuses a taken name
// (FAT or exFAT through FUSE, phones over MTP), and a replacement that meets a file put at
// the output's name in the last moment.
//
// This program brings its own link(), linkat() and renameat2(): as such a file system
// answers, link gives EPERM and a rename with flags EINVAL, while `exchanging` is false;
// with it true, renameat2 does what the system does. The writer works through named
// temporaries here, as FUSE has no unnamed files.

#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_linkless{true};
std::atomic<int> g_placeholderOpens{0};

} // namespace

extern "C" int link(const char* from, const char* to) noexcept {
    if (g_linkless) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to,
                      int flags) noexcept {
    if (g_linkless) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) noexcept {
    if (g_linkless && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

// A file system without ACLs refuses to set one: then the replaced file's group entry gives
// the group's rights.
extern "C" int acl_set_fd(int, void*) noexcept {
    errno = EOPNOTSUPP;
    return -1;
}

namespace mc {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOld = {1, 2, 3};
const std::vector<std::uint8_t> kNew = {4, 5, 6, 7};
const std::vector<std::uint8_t> kPlanted = {9, 9};

class LinklessWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useNamedTemporaryFiles(true);
        g_linkless = true;
    }
    void TearDown() override {
        setBeforeNamingHookForTests({});
        setAfterLastLookHookForTests({});
        useNamedTemporaryFiles(false);
        g_linkless = false;
    }
    test::TempDir dir;
};

TEST_F(LinklessWriterTest, NewFileAndReplacementAreWrittenAndNothingElseStays) {
    writeFileSafely(dir / "new.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "new.trk"), kNew);
    test::writeBytes(dir / "old.trk", kOld);
    ::chmod((dir / "old.trk").c_str(), 0640);
    writeFileSafely(dir / "old.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "old.trk"), kNew);
    EXPECT_EQ(fs::status(dir / "old.trk").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"new.trk", "old.trk"}));
}

// The look found the name free; a file put there before the writer names its own is kept,
// and the writer says so (the caller looks again and asks).
TEST_F(LinklessWriterTest, AFileThatTookTheFreeNameIsNeverReplaced) {
    SafeFileWriter writer(dir / "a.trk", probeFile(dir / "a.trk"));
    writer.write(kNew);
    setBeforeNamingHookForTests([](const fs::path& target) { test::writeBytes(target, kPlanted); });
    EXPECT_FALSE(writer.commitAsLookedAt());
    setBeforeNamingHookForTests({});
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kPlanted);
    writer.replacing(probeFile(dir / "a.trk"));
    EXPECT_TRUE(writer.commitAsLookedAt());
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.trk"}));
}

TEST_F(LinklessWriterTest, TheDryRunKnowsTheFolderNeedsAPlaceholderAndLeavesNothing) {
    // Known by the writer once it met the file system, or tried by the dry run itself.
    writeFileSafely(dir / "new.trk", kNew);
    EXPECT_TRUE(newFilesNeedAPlaceholder(dir.path()));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"new.trk"}));
}

// With an exchanging rename: a file put at the name after the writer's last look is found
// in the exchange, put back, and the writer says the name changed; the file asked about
// (the first one) is the only one ever replaced.
TEST_F(LinklessWriterTest, AFileSwappedInAfterTheLastLookIsPutBackAndAskedAbout) {
    g_linkless = false;
    test::writeBytes(dir / "a.trk", kOld);
    SafeFileWriter writer(dir / "a.trk", probeFile(dir / "a.trk"));
    writer.write(kNew);
    setAfterLastLookHookForTests([](const fs::path& target) {
        fs::remove(target);
        test::writeBytes(target, kPlanted);
    });
    EXPECT_FALSE(writer.commitAsLookedAt());
    setAfterLastLookHookForTests({});
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kPlanted);
    const std::vector<std::string> during = dir.entries();
    ASSERT_EQ(during.size(), 2u); // the planted file and our temporary
    // Asked again, agreed: now the planted file is the one replaced.
    writer.replacing(probeFile(dir / "a.trk"));
    EXPECT_TRUE(writer.commitAsLookedAt());
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.trk"}));
}

// Where the new file takes no ACL, the group gets the rights of the ACL's group entry
// (none), not those of its mask (which the permission bits show in the group's place).
TEST_F(LinklessWriterTest, WithoutAclsTheGroupGetsTheGroupEntrysRightsNotTheMasks) {
    test::writeBytes(dir / "a.trk", kOld);
    ASSERT_EQ(::chmod((dir / "a.trk").c_str(), 0604), 0);
    const std::string set =
        "setfacl -m g::---,m::rw-,u:1000:rw- '" + (dir / "a.trk").string() + "' 2>/dev/null";
    if (std::system(set.c_str()) != 0)
        GTEST_SKIP() << "setfacl (the acl package) is missing or the folder takes no ACLs";
    struct stat before {};
    ASSERT_EQ(::stat((dir / "a.trk").c_str(), &before), 0);
    ASSERT_EQ(before.st_mode & 0777, 0664u); // the mask in the group's place
    writeFileSafely(dir / "a.trk", kNew);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "a.trk").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0604u);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

} // namespace
} // namespace mc
