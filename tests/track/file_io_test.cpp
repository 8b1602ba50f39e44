#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"
#include "track/windows_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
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

TEST(SafeFileWriterTest, WritesANewFileAndLeavesNothingElse) {
    TempDir dir;
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, UncommittedWriterKeepsTheOldFileAndRemovesItsTemporary) {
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
            EXPECT_EQ(writer.tempPath().parent_path(),
                      dir.path()); // same folder: rename stays on one volume
        }
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, FolderInTheWayIsACreateError) {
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
TEST(SafeFileWriterTest, ParentThatIsAFileIsACreateError) {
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

TEST(SafeFileWriterTest, ReadOnlyTargetIsNotReplaced) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    fs::permissions(dir / "a.trk",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(writeFileSafely(dir / "a.trk", kNew), TrackError);
    fs::permissions(dir / "a.trk", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

#ifndef _WIN32
// A file size limit makes write() fail part way, as a full disk does.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(SafeFileWriterTest, ShortWriteIsAnErrorAndKeepsTheOldFile) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    try {
        FileSizeLimit limit(4096);
        writeFileSafely(dir / "a.trk", kNew);
        FAIL() << "a short write passed as success";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Write);
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + (dir / "a.trk").string() + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

TEST(SafeFileWriterTest, ShortWriteOfANewTrackLeavesNoFile) {
    TempDir dir;
    TGRTrack t;
    {
        FileSizeLimit limit(8192);
        EXPECT_THROW(WriteTrack(t, dir / "new.trk"), TrackError);
    }
    EXPECT_TRUE(dir.entries().empty());
}

TEST(SafeFileWriterTest, InterruptedWriteLosesOnlyItsTemporaryFile) {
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
template <typename Body> int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

TEST(SafeFileWriterTest, FileSizeLimitIsAWriteErrorNotTheEndOfTheProcess) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    // The child inherits SIGXFSZ as this process has it: at its default when this test runs
    // alone (as ctest runs it), where the default would kill it at the first write beyond the
    // limit; already ignored when an earlier write of this process changed it. The writer
    // changes it once per process, so the child must not reset it.
    const int status = inChild([&] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writeFileSafely(dir / "a.trk", kNew);
        } catch (const TrackError& e) {
            _exit(e.kind() == TrackErrorKind::Write && e.reason() == TrackErrorReason::FileSizeLimit
                      ? 3
                      : 4);
        }
        _exit(5);
    });
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

// An empty file another program made and holds open is filled in place: that program reads
// the bytes through its own descriptor. The header goes in last: until then the file holds
// all the rest behind zero bytes.
TEST(FillEmptyFileTest, PlaceholderHeldOpenIsFilledInPlaceHeaderLast) {
    TempDir dir;
    const fs::path target = dir / "placeholder.png";
    test::writeBytes(target, {});
    const int held = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    std::vector<std::uint8_t> data(5000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i % 251 + 1);
    std::vector<std::uint8_t> beforeHeader;
    setBeforeNamingHookForTests([&](const fs::path& t) {
        EXPECT_EQ(t, target);
        beforeHeader = test::readBytes(t);
    });
    const bool filled = fillEmptyFileInPlace(target, data, 8);
    setBeforeNamingHookForTests({});
    ASSERT_TRUE(filled);
    std::vector<std::uint8_t> expectedBefore = data;
    std::fill(expectedBefore.begin(), expectedBefore.begin() + 8, std::uint8_t{0});
    EXPECT_EQ(beforeHeader, expectedBefore);
    std::vector<std::uint8_t> seen(6000);
    const auto got = ::read(held, seen.data(), seen.size());
    ::close(held);
    ASSERT_EQ(got, 5000);
    seen.resize(5000);
    EXPECT_EQ(seen, data);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"placeholder.png"});
}

// While one filler holds the empty file's lock (it has looked and found it empty, and is
// writing), a second one leaves it alone and its caller writes a fresh file instead: the
// two never write into one file.
TEST(FillEmptyFileTest, AFileAnotherFillerHoldsIsLeftAlone) {
    TempDir dir;
    const fs::path target = dir / "placeholder.png";
    test::writeBytes(target, {});
    const int other = ::open(target.c_str(), O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_FALSE(fillEmptyFileInPlace(target, std::vector<std::uint8_t>(100, 7), 8));
    EXPECT_EQ(fs::file_size(target), 0u);
    ::close(other);
    EXPECT_TRUE(fillEmptyFileInPlace(target, std::vector<std::uint8_t>(100, 7), 8));
    EXPECT_EQ(test::readBytes(target), std::vector<std::uint8_t>(100, 7));
}

// Anything but an empty regular file with one name is left alone, and the caller writes it
// the safe way.
TEST(FillEmptyFileTest, AnythingButAnEmptyFileIsLeftAlone) {
    TempDir dir;
    test::writeBytes(dir / "full", {1, 2, 3});
    test::writeBytes(dir / "empty-target", {});
    fs::create_symlink(dir / "empty-target", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    test::writeBytes(dir / "one", {});
    fs::create_hard_link(dir / "one", dir / "two");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : {"full", "link", "dangling", "one", "folder", "fifo", "missing"})
        EXPECT_FALSE(fillEmptyFileInPlace(dir / name, kNew, 8)) << name;
    EXPECT_EQ(test::readBytes(dir / "full"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::file_size(dir / "empty-target"), 0u);
    EXPECT_EQ(fs::file_size(dir / "one"), 0u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling", "empty-target", "fifo", "folder",
                                                       "full", "link", "one", "two"}));
}

TEST(FillEmptyFileTest, ShortWriteIsAnErrorAndEmptiesTheFileAgain) {
    TempDir dir;
    test::writeBytes(dir / "placeholder.png", {});
    try {
        FileSizeLimit limit(4096);
        fillEmptyFileInPlace(dir / "placeholder.png", kNew, 8);
        FAIL() << "a short write passed as success";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Write);
    }
    EXPECT_EQ(fs::file_size(dir / "placeholder.png"), 0u);
}

bool unnamedFilesWork(const fs::path& dir) {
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

TEST(SafeFileWriterTest, KilledWriteLeavesNoNameBehind) {
    TempDir dir;
    if (!unnamedFilesWork(dir.path()))
        GTEST_SKIP()
            << "no unnamed files on this file system: a killed run may leave its temporary file";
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

TEST(SafeFileWriterTest, ReplacedFileKeepsItsPermissionBits) {
    TempDir dir;
    const mode_t savedMask = umask(022);
    test::writeBytes(dir / "a.trk", kOld);
    ::chmod((dir / "a.trk").c_str(), 0640);
    writeFileSafely(dir / "a.trk", kNew);
    writeFileSafely(dir / "new.trk", kNew);
    umask(savedMask);
    struct stat replaced {
    }, created{};
    ASSERT_EQ(::stat((dir / "a.trk").c_str(), &replaced), 0);
    ASSERT_EQ(::stat((dir / "new.trk").c_str(), &created), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(created.st_mode & 07777, 0644u); // a new file: 0666 less the umask
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

// The writer as on a file system without unnamed files (a FAT stick): a named temporary
// file from the start.
class NamedTemporaryFileTest : public ::testing::Test {
  protected:
    void SetUp() override { useNamedTemporaryFiles(true); }
    void TearDown() override { useNamedTemporaryFiles(false); }
    TempDir dir;
};

TEST_F(NamedTemporaryFileTest, WritesAndReplacesThroughANamedFile) {
    test::writeBytes(dir / "a.trk", kOld);
    ::chmod((dir / "a.trk").c_str(), 0640);
    {
        SafeFileWriter writer(dir / "a.trk");
        ASSERT_FALSE(writer.tempPath().empty()) << "the unnamed file was used";
        EXPECT_EQ(writer.tempPath().parent_path(), dir.path());
        EXPECT_TRUE(isTemporaryName(writer.tempPath().filename().string()));
        writer.write(kNew);
        writer.commit();
    }
    writeFileSafely(dir / "b.trk", kOld);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
    EXPECT_EQ(test::readBytes(dir / "b.trk"), kOld);
    struct stat replaced {};
    ASSERT_EQ(::stat((dir / "a.trk").c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.trk", "b.trk"}));
}

TEST_F(NamedTemporaryFileTest, UncommittedWriteLeavesOnlyTheOldFile) {
    test::writeBytes(dir / "a.trk", kOld);
    {
        SafeFileWriter writer(dir / "a.trk");
        writer.write(kNew);
        EXPECT_EQ(dir.entries().size(), 2u);
    }
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.trk"});
}

// A run killed after making its temporary file leaves it; it is removed by the next
// sweep, which leaves alone the temporary of a write in progress and every other file.
TEST_F(NamedTemporaryFileTest, SweepRemovesADeadRunsTemporaryAndNoLiveOne) {
    test::writeBytes(dir / "a.trk", kOld);
    test::writeBytes(dir / ".circuiteer-notes.txt", kOld); // not of our naming
    const int status = inChild([&] {
        SafeFileWriter writer(dir / "a.trk");
        writer.write(kNew);
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> afterKill = dir.entries();
    ASSERT_EQ(afterKill.size(), 3u);
    const std::string stale = afterKill[0] == ".circuiteer-notes.txt" ? afterKill[1] : afterKill[0];
    EXPECT_TRUE(isTemporaryName(stale)) << stale;

    SafeFileWriter live(dir / "b.trk");
    live.write(kNew);
    // Fresh, it stays (a lock is not seen everywhere); unwritten for ten minutes, it goes.
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::exists(dir / stale));
    fs::last_write_time(dir / stale, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    fs::last_write_time(live.tempPath(),
                        fs::file_time_type::clock::now() - std::chrono::minutes(11));
    removeStaleTemporaries(dir.path());
    EXPECT_FALSE(fs::exists(dir / stale));
    EXPECT_TRUE(fs::exists(live.tempPath())) << "a live run's temporary file was removed";
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-notes.txt"));
    live.commit();
    EXPECT_EQ(test::readBytes(dir / "b.trk"), kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kOld);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".circuiteer-notes.txt", "a.trk", "b.trk"}));
}

// The first write of a process into a folder sweeps it; a temporary that is held stays.
TEST(StaleTemporaryTest, FirstWriteIntoAFolderSweepsIt) {
    TempDir dir;
    for (const char* name : {".circuiteer-1-000000000000.tmp", ".circuiteer-2-000000000000.tmp"}) {
        test::writeBytes(dir / name, kOld);
        fs::last_write_time(dir / name,
                            fs::file_time_type::clock::now() - std::chrono::minutes(11));
    }
    // Held as a live writer holds its file. Locks taken through different opens of a file
    // exclude each other, also within one process.
    const int held = ::open((dir / ".circuiteer-2-000000000000.tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".circuiteer-2-000000000000.tmp", "a.trk"}));
    ::close(held);
}

TEST(FileProbeTest, TellsWhatStandsAtAName) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    ::chmod((dir / "a.trk").c_str(), 0640);
    fs::create_directory(dir / "folder");
    fs::create_hard_link(dir / "a.trk", dir / "b.trk");
    fs::create_symlink("a.trk", dir / "link.trk");

    EXPECT_EQ(probeFile(dir / "missing.trk").kind, FileProbe::Kind::Missing);
    EXPECT_FALSE(probeFile(dir / "missing.trk").identity);
    const FileProbe a = probeFile(dir / "a.trk");
    EXPECT_EQ(a.kind, FileProbe::Kind::RegularFile);
    EXPECT_EQ(a.mode, 0640);
    ASSERT_TRUE(a.identity);
    EXPECT_EQ(probeFile(dir / "b.trk").identity, a.identity);
    EXPECT_EQ(probeFile(dir / "link.trk").identity, a.identity);
    EXPECT_EQ(probeFile(dir / "folder").kind, FileProbe::Kind::Other);
    EXPECT_NE(probeFile(dir / "folder").identity, a.identity);
}

// What a dry run checks: the write's own refusals, word for word, and nothing created.
TEST(CheckWritableTest, RefusesWhatTheWriterRefuses) {
    struct Case {
        const char* what;
        const char* target;
        TrackErrorReason reason;
        bool asRootToo;
    };
    const Case cases[] = {
        {"folder at the name", "folder.trk", TrackErrorReason::NotARegularFile, true},
        {"FIFO at the name", "fifo.trk", TrackErrorReason::NotARegularFile, true},
        {"read-only file", "readonly.trk", TrackErrorReason::NoPermission, true},
        {"missing folder", "nowhere/a.trk", TrackErrorReason::NotFound, true},
        {"folder that is a file", "plain/a.trk", TrackErrorReason::NotFound, true},
        {"folder without write permission", "locked/a.trk", TrackErrorReason::NoPermission, false},
    };
    TempDir dir;
    fs::create_directory(dir / "folder.trk");
    ASSERT_EQ(::mkfifo((dir / "fifo.trk").c_str(), 0600), 0);
    test::writeBytes(dir / "readonly.trk", kOld);
    ::chmod((dir / "readonly.trk").c_str(), 0444);
    test::writeBytes(dir / "plain", kOld);
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    for (const Case& c : cases) {
        if (!c.asRootToo && ::geteuid() == 0)
            continue; // root writes in any folder: so would the real run
        const fs::path target = dir / c.target;
        std::optional<TrackError> refused;
        try {
            checkWritable(target, probeFile(target));
        } catch (const TrackError& e) {
            refused = e;
        }
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->kind(), TrackErrorKind::Create) << c.what;
        EXPECT_EQ(refused->reason(), c.reason) << c.what;
        EXPECT_EQ(refused->file(), target) << c.what;
        // The real write refuses the same way.
        try {
            writeFileSafely(target, kNew);
            ADD_FAILURE() << c.what << ": written";
        } catch (const TrackError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.what;
        }
    }
    EXPECT_NO_THROW(checkWritable(dir / "new.trk", probeFile(dir / "new.trk")));
    test::writeBytes(dir / "old.trk", kOld);
    EXPECT_NO_THROW(checkWritable(dir / "old.trk", probeFile(dir / "old.trk")));
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fifo.trk", "folder.trk", "locked",
                                                       "old.trk", "plain", "readonly.trk"}));
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST(InputFileTest, FifoIsRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "f.trk").c_str(), 0600), 0);
    // Opening it for reading would wait for a writer; nobody will come.
    try {
        InputFile file(dir / "f.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Open);
        EXPECT_EQ(e.reason(), TrackErrorReason::NotARegularFile);
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + (dir / "f.trk").string() + " kann nicht geöffnet werden");
    }
}

TEST(SafeFileWriterTest, FifoInThePlaceOfTheOutputIsNotReplaced) {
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
TEST(ExclusiveAccessTest, SourceCannotBeWrittenWhileBeingRead) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    InputFile held(dir / "a.trk");
    std::ofstream writer(dir / "a.trk", std::ios::binary | std::ios::app);
    EXPECT_FALSE(writer.is_open());
    EXPECT_FALSE(DeleteFileW((dir / "a.trk").wstring().c_str()));
    std::vector<std::uint8_t> bytes(kOld.size() + 1);
    EXPECT_EQ(held.size(), kOld.size());
    EXPECT_EQ(held.readSome(bytes), kOld.size());
}

// The preview draws a track while Execute converts it: two readers hold it at once.
TEST(ExclusiveAccessTest, TwoReadersHoldASourceAtOnce) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    InputFile first(dir / "a.trk");
    InputFile second(dir / "a.trk");
    std::vector<std::uint8_t> bytes(kOld.size() + 1);
    EXPECT_EQ(second.readSome(bytes), kOld.size());
    EXPECT_EQ(first.readSome(bytes), kOld.size());
}

TEST(ExclusiveAccessTest, OutputCannotBeOpenedWhileBeingWritten) {
    TempDir dir;
    SafeFileWriter writer(dir / "a.trk");
    writer.write(kNew);
    std::ifstream other(writer.tempPath(), std::ios::binary);
    EXPECT_FALSE(other.is_open());
    writer.commit();
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

TEST(ExclusiveAccessTest, ReplacingAnExistingFileWorks) {
    TempDir dir;
    test::writeBytes(dir / "a.trk", kOld);
    writeFileSafely(dir / "a.trk", kNew);
    EXPECT_EQ(test::readBytes(dir / "a.trk"), kNew);
}

// A path of 300 characters, past MAX_PATH: written, replaced, read back and looked at.
TEST(LongPathTest, FilesPastMaxPathAreWrittenAndRead) {
    TempDir dir;
    fs::path folder = dir.path();
    while (folder.native().size() < 250) {
        folder /= L"folder-of-a-long-path";
        ASSERT_TRUE(CreateDirectoryW(extendedLengthPath(folder.native()).c_str(), nullptr));
    }
    const fs::path target =
        folder / (std::wstring(300 - folder.native().size() - 5, L'x') + L".trk");
    ASSERT_EQ(target.native().size(), 300u);
    writeFileSafely(target, kOld);
    EXPECT_EQ(probeFile(target).kind, FileProbe::Kind::RegularFile);
    writeFileSafely(target, kNew);
    InputFile input(target);
    EXPECT_EQ(input.size(), kNew.size());
    std::vector<std::uint8_t> bytes(kNew.size());
    EXPECT_EQ(input.readSome(bytes), kNew.size());
    EXPECT_EQ(bytes, kNew);
}

TEST(DeviceNameTest, ADeviceNameIsNoFile) {
    for (const TrackErrorKind kind : {TrackErrorKind::Open, TrackErrorKind::Create}) {
        try {
            if (kind == TrackErrorKind::Open)
                InputFile input("CON.trk");
            else
                writeFileSafely("nul.trk", kNew);
            ADD_FAILURE() << "a device was used as a file";
        } catch (const TrackError& e) {
            EXPECT_EQ(e.kind(), kind);
            EXPECT_EQ(e.reason(), TrackErrorReason::DeviceName);
        }
    }
}

TEST(ExclusiveAccessTest, FailedReplaceKeepsTheOldFile) {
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

// A dry run weighs the bytes of the new file against the room the folder's volume gives
// (POSIX: statvfs; Windows: GetDiskFreeSpaceExW, also under wine): far more than any disk
// holds is a full disk, a small file fits, and nothing is created either way.
TEST(CheckWritableTest, TheNewFilesBytesAgainstTheFreeSpace) {
    TempDir dir;
    const fs::path target = dir / "new.trk";
    const std::string small = checkWritable(target, probeFile(target), 10'000);
    if (small == "free space")
        GTEST_SKIP() << "the temporary folder's file system does not tell its size";
    EXPECT_EQ(small, "");
    try {
        checkWritable(target, probeFile(target), std::uint64_t{1} << 60); // an exbibyte
        ADD_FAILURE() << "an exbibyte fits";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.reason(), TrackErrorReason::DiskFull);
        EXPECT_EQ(e.file(), target);
    }
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
} // namespace mc
