#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::vector<std::uint8_t> kOld(3000, 0x11);
const std::vector<std::uint8_t> kNew(5000, 0x22);

TEST(SafeFileWriterTest, WritesANewFileAndLeavesNothingElse)
{
    TempDir dir;
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, UncommittedWriterKeepsTheOldFileAndRemovesItsTemporary)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    {
        SafeFileWriter writer(dir / "a.trk");
        writer.write(kNew);
        if (writer.tempPath().empty()) {
            // An unnamed file (Linux): nothing new shows in the folder while it is written.
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
        } else {
            EXPECT_TRUE(fs::exists(writer.tempPath()));
            EXPECT_EQ(writer.tempPath().parent_path(), dir.path()); // same folder: rename stays on one volume
        }
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, FolderInTheWayIsACreateError)
{
    TempDir dir;
    fs::create_directory(dir / "a.trk");
    try {
        writeFileSafely(dir / "a.trk", kNew);
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, ReadOnlyTargetIsNotReplaced)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    fs::permissions(dir / "a.trk", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(writeFileSafely(dir / "a.trk", kNew), TrackError);
    fs::permissions(dir / "a.trk", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

#ifndef _WIN32
// A file size limit makes write() fail part way, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(SafeFileWriterTest, ShortWriteIsAnErrorAndKeepsTheOldFile)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    try {
        FileSizeLimit limit(4096);
        writeFileSafely(dir / "a.trk", kNew);
        FAIL() << "a short write passed as success";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Write);
        EXPECT_EQ(std::string(e.what()), "Datei " + (dir / "a.trk").string() + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, ShortWriteOfANewTrackLeavesNoFile)
{
    TempDir dir;
    TGRTrack t;
    {
        FileSizeLimit limit(8192);
        EXPECT_THROW(WriteTrack(t, dir / "new.trk"), TrackError);
    }
    EXPECT_TRUE(dir.entries().empty());
}

TEST(SafeFileWriterTest, InterruptedWriteLosesOnlyItsTemporaryFile)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    SafeFileWriter writer(dir / "a.trk");
    writer.write(kNew);
    discardPendingTemporaryFile(); // what the signal handler does
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    discardPendingTemporaryFile(); // nothing pending any more: no effect
    writeFileSafely(dir / "b.trk", kNew);
    discardPendingTemporaryFile(); // a finished write leaves nothing pending
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.trk", "b.trk"}));
}

TEST(SafeFileWriterTest, FolderWithoutWriteAccessIsACreateError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(writeFileSafely(dir / "a.trk", kNew), TrackError);
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(dir.entries().empty());
}
#endif

#ifdef _WIN32
TEST(ExclusiveAccessTest, SourceCannotBeOpenedWhileBeingRead)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    InputFile held(dir / "a.trk");
    std::ifstream other(dir / "a.trk", std::ios::binary);
    EXPECT_FALSE(other.is_open());
    EXPECT_EQ(held.readAll(), kOld);
}

TEST(ExclusiveAccessTest, OutputCannotBeOpenedWhileBeingWritten)
{
    TempDir dir;
    SafeFileWriter writer(dir / "a.trk");
    writer.write(kNew);
    std::ifstream other(writer.tempPath(), std::ios::binary);
    EXPECT_FALSE(other.is_open());
    writer.commit();
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

TEST(ExclusiveAccessTest, ReplacingAnExistingFileWorks)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

TEST(ExclusiveAccessTest, FailedReplaceKeepsTheOldFile)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    {
        // Another program holds the target open: the rename over it fails.
        InputFile held(dir / "a.trk");
        EXPECT_THROW(writeFileSafely(dir / "a.trk", kNew), TrackError);
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}
#endif

} // namespace
} // namespace mc
