#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// A folder on the way that is a regular file: no one, root included, can create the output.
TEST(SafeFileWriterTest, ParentThatIsAFileIsACreateError)
{
    TempDir dir;
    test::writeBytes(dir / "dir", kOld);
    try {
        writeFileSafely(dir / "dir" / "a.trk", kNew);
        FAIL() << "an output inside a file was written";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.file(), dir / "dir" / "a.trk");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"dir"});
    EXPECT_EQ(test::readBytes(dir / "dir"), kOld);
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

// Runs `body` in a child process and returns how the child ended (as waitpid gives it).
template <typename Body>
int inChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

TEST(SafeFileWriterTest, FileSizeLimitIsAWriteErrorNotTheEndOfTheProcess)
{
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    // The child starts with SIGXFSZ at its default, which would kill it at the first write
    // beyond the limit.
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writeFileSafely(dir / "a.trk", kNew);
        } catch (const TrackError& e) {
            _exit(e.kind() == TrackErrorKind::Write && e.reason() == TrackErrorReason::FileSizeLimit ? 3 : 4);
        }
        _exit(5);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

bool unnamedFilesWork(const fs::path& dir)
{
#ifdef O_TMPFILE
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    (void)dir;
    return false;
#endif
}

TEST(SafeFileWriterTest, KilledWriteLeavesNoNameBehind)
{
    TempDir dir;
    if (!unnamedFilesWork(dir.path()))
        GTEST_SKIP() << "no unnamed files on this file system: a killed run may leave its temporary file";
    test::writeBytes(dir / "a.trk", kOld);
    // Killed (SIGKILL: no handler runs) half way through a replacement and through a new file.
    const int status = inChild([&] {
        SafeFileWriter replacing(dir / "a.trk");
        replacing.write(kNew);
        SafeFileWriter creating(dir / "b.trk");
        creating.write(kNew);
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
}

TEST(SafeFileWriterTest, ReplacedFileKeepsItsPermissionBits)
{
    TempDir dir;
    const mode_t savedMask = umask(022);
    test::writeBytes(dir / "a.trk", kOld);
    ::chmod((dir / "a.trk").c_str(), 0640);
    writeFileSafely(dir / "a.trk", kNew);
    writeFileSafely(dir / "new.trk", kNew);
    umask(savedMask);
    struct stat replaced {}, created {};
    ASSERT_EQ(::stat((dir / "a.trk").c_str(), &replaced), 0);
    ASSERT_EQ(::stat((dir / "new.trk").c_str(), &created), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(created.st_mode & 07777, 0644u); // a new file: 0666 less the umask
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

TEST(InputFileTest, FifoIsRefusedAtOnce)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "f.trk").c_str(), 0600), 0);
    // Opening it for reading would wait for a writer; nobody will come.
    try {
        InputFile file(dir / "f.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
        EXPECT_EQ(e.reason(), TrackErrorReason::NotARegularFile);
        EXPECT_EQ(std::string(e.what()), "Datei " + (dir / "f.trk").string() + " kann nicht geöffnet werden");
    }
}

TEST(SafeFileWriterTest, FifoInThePlaceOfTheOutputIsNotReplaced)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "a.trk").c_str(), 0600), 0);
    try {
        writeFileSafely(dir / "a.trk", kNew);
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.reason(), TrackErrorReason::NotARegularFile);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "a.trk"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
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
    std::vector<std::uint8_t> bytes(kOld.size() + 1);
    EXPECT_EQ(held.size(), kOld.size());
    EXPECT_EQ(held.readSome(bytes), kOld.size());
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
