// A replaced output never has more rights than the file it replaces.

#include "support/track_fixture.h"
#include "track/file_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::vector<std::uint8_t> kOld(30, 0x11);
const std::vector<std::uint8_t> kNew(50, 0x22);

class ReplaceRights : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { useNamedTemporaryFiles(GetParam()); }
    void TearDown() override { useNamedTemporaryFiles(false); }
    struct stat statOf(const fs::path& file) {
        struct stat st {};
        EXPECT_EQ(::lstat(file.c_str(), &st), 0);
        return st;
    }
    TempDir dir;
};

// The permission bits carry over, but never set-user-ID, set-group-ID or sticky.
TEST_P(ReplaceRights, SetIdAndStickyBitsAreDropped) {
    struct Case {
        mode_t before;
        mode_t after;
    };
    for (const Case c : {Case{04755, 0755}, Case{02750, 0750}, Case{01644, 0644}, Case{07777, 0777},
                         Case{0640, 0640}}) {
        test::writeBytes(dir / "a.trk", kOld);
        ASSERT_EQ(::chmod((dir / "a.trk").c_str(), c.before), 0);
        writeFileSafely(dir / "a.trk", kNew);
        EXPECT_EQ(statOf(dir / "a.trk").st_mode & 07777, c.after) << std::oct << c.before;
        EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    }
}

// Run as root over another user's file, the new file is that user's, with that group, as cp
// -p keeps them: root never hands out a root-owned file where the user's was.
TEST_P(ReplaceRights, RootKeepsTheReplacedFilesOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    test::writeBytes(dir / "a.trk", kOld);
    ASSERT_EQ(::chown((dir / "a.trk").c_str(), 65534, 65533), 0);
    ASSERT_EQ(::chmod((dir / "a.trk").c_str(), 06777), 0);
    writeFileSafely(dir / "a.trk", kNew);
    const struct stat st = statOf(dir / "a.trk");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    // A new output is simply root's.
    writeFileSafely(dir / "b.trk", kNew);
    EXPECT_EQ(statOf(dir / "b.trk").st_uid, 0u);
}

// What getfacl shows of a file's access ACL, without its header lines; empty when getfacl
// (the acl package) is missing.
std::string aclText(const fs::path& file) {
    std::string text;
    FILE* pipe = ::popen(("getfacl -cpn '" + file.string() + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    ::pclose(pipe);
    return text;
}

// A replaced file's ACL carries over whole: its named entries, its group entry and its
// mask, the group entry's rights never widened to the mask's.
TEST_P(ReplaceRights, TheAclCarriesOverExactly) {
    test::writeBytes(dir / "a.trk", kOld);
    ASSERT_EQ(::chmod((dir / "a.trk").c_str(), 0640), 0);
    const std::string set = "setfacl -m g::---,m::rw-,u:1000:rw-,g:1001:r-- '" +
                            (dir / "a.trk").string() + "' 2>/dev/null";
    if (std::system(set.c_str()) != 0)
        GTEST_SKIP() << "setfacl (the acl package) is missing or the folder takes no ACLs";
    const std::string expected = "user::rw-\n"
                                 "user:1000:rw-\n"
                                 "group::---\n"
                                 "group:1001:r--\n"
                                 "mask::rw-\n"
                                 "other::---\n"
                                 "\n";
    ASSERT_EQ(aclText(dir / "a.trk"), expected);
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(aclText(dir / "a.trk"), expected);
    // The permission bits show the mask in the group's place, as for any file with an ACL.
    EXPECT_EQ(statOf(dir / "a.trk").st_mode & 0777, 0660u);
    // A file without ACL gives none.
    test::writeBytes(dir / "b.trk", kOld);
    ASSERT_EQ(::chmod((dir / "b.trk").c_str(), 0640), 0);
    writeFileSafely(dir / "b.trk", kNew);
    EXPECT_EQ(aclText(dir / "b.trk"), "user::rw-\ngroup::r--\nother::---\n\n");
}

INSTANTIATE_TEST_SUITE_P(BothWays, ReplaceRights, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "NamedTemporary" : "Unnamed";
                         });

} // namespace
} // namespace mc
#endif
