// A replaced output never has more rights than the file it replaces.

#include "support/track_fixture.h"
#include "track/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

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

INSTANTIATE_TEST_SUITE_P(BothWays, ReplaceRights, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "NamedTemporary" : "Unnamed";
                         });

} // namespace
} // namespace mc
#endif
