// What the sweep of stale temporaries takes: only what is provably a dead temporary of ours.

#include "support/track_fixture.h"
#include "track/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::vector<std::uint8_t> kBytes(10, 0x33);

TEST(TemporaryNameShape, OnlyTheWritersExactShapeCounts) {
    struct Case {
        const char* name;
        bool ours;
    };
    const Case cases[] = {
        {".circuiteer-1-2-3.tmp", true},
        {".circuiteer-4294967295-999999999-99.tmp", true},
        {".circuiteer-w12-0-0.tmp", true}, // the Windows build's
        {".circuiteer-notes.tmp", false},
        {".circuiteer-1-2.tmp", false},
        {".circuiteer-1-2-3-4.tmp", false},
        {".circuiteer-1x-2-3.tmp", false},
        {".circuiteer--2-3.tmp", false},
        {".circuiteer-1-2-3.tmp.bak", false},
        {".circuiteer-1-2-3.TMP", false},
        {"circuiteer-1-2-3.tmp", false},
        {".circuiteer-12345678901-2-3.tmp", false}, // more digits than a process number has
        {".circuiteer-1-1234567890-3.tmp", false},  // more than the random part has
        {".circuiteer-1-2-1234.tmp", false},        // more than the attempts need
        {".circuiteer-W1-2-3.tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTemporaryName(c.name), c.ours) << c.name;
}

#ifndef _WIN32

void setAge(const fs::path& file, int seconds) {
    const struct timeval now = [] {
        struct timeval t {};
        ::gettimeofday(&t, nullptr);
        return t;
    }();
    struct timeval times[2] = {now, now};
    times[0].tv_sec -= seconds;
    times[1].tv_sec -= seconds;
    ASSERT_EQ(::lutimes(file.c_str(), times), 0);
}

// A table of what stands in a folder, and whether the sweep takes it.
TEST(SweepTest, TakesOnlyDeadTemporariesOfOurs) {
    TempDir dir;
    struct Entry {
        std::string name;
        bool swept;
    };
    std::vector<Entry> entries;
    const auto file = [&](const std::string& name, bool swept) {
        test::writeBytes(dir / name, kBytes);
        entries.push_back({name, swept});
    };
    file(".circuiteer-1-2-3.tmp", true);      // a killed run's
    file(".circuiteer-notes.tmp", false);     // the user's
    file(".circuiteer-1-2-3.tmp.bak", false); // the user's
    file(".circuiteer-1-2-4.tmp", false);     // made read-only below
    ::chmod((dir / ".circuiteer-1-2-4.tmp").c_str(), 0444);
    file("keep.txt", false);
    fs::create_hard_link(dir / "keep.txt", dir / ".circuiteer-1-2-5.tmp"); // another name of a file
    entries.push_back({".circuiteer-1-2-5.tmp", false});
    fs::create_symlink("keep.txt", dir / ".circuiteer-1-2-6.tmp");
    entries.push_back({".circuiteer-1-2-6.tmp", false});
    fs::create_symlink("nowhere", dir / ".circuiteer-1-2-7.tmp");
    entries.push_back({".circuiteer-1-2-7.tmp", false});
    fs::create_directory(dir / ".circuiteer-1-2-8.tmp");
    entries.push_back({".circuiteer-1-2-8.tmp", false});
    // The Windows build's, under wine: its share-deny is invisible here, so it goes only
    // once unwritten for ten minutes.
    file(".circuiteer-w1-2-3.tmp", false);
    file(".circuiteer-w1-2-4.tmp", false);
    setAge(dir / ".circuiteer-w1-2-4.tmp", 9 * 60);
    file(".circuiteer-w1-2-5.tmp", true);
    setAge(dir / ".circuiteer-w1-2-5.tmp", 10 * 60 + 5);

    removeStaleTemporaries(dir.path());
    for (const Entry& e : entries)
        EXPECT_EQ(fs::symlink_status(dir / e.name).type() == fs::file_type::not_found, e.swept)
            << e.name;
    EXPECT_EQ(test::readBytes(dir / "keep.txt"), kBytes);
}

// As root: another user's temporary-shaped file (in a sticky folder too) is left alone.
TEST(SweepTest, AnotherUsersFileIsLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 01777);
    test::writeBytes(dir / ".circuiteer-1-2-3.tmp", kBytes);
    ASSERT_EQ(::chown((dir / ".circuiteer-1-2-3.tmp").c_str(), 65534, 65534), 0);
    test::writeBytes(dir / ".circuiteer-1-2-4.tmp", kBytes);
    ::chmod((dir / ".circuiteer-1-2-4.tmp").c_str(), 0444);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-1-2-3.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-1-2-4.tmp"));
}

// A temporary-shaped link is not a temporary of ours, not even when it leads to a lone,
// writable file of ours that the sweep would take under that name.
TEST(SweepTest, ALinkIsLeftAloneWhereverItLeads) {
    TempDir dir;
    test::writeBytes(dir / "alone.trk", kBytes);
    fs::create_symlink("alone.trk", dir / ".circuiteer-1-2-3.tmp");
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / ".circuiteer-1-2-3.tmp")));
    EXPECT_EQ(test::readBytes(dir / "alone.trk"), kBytes);
}

#else

// A Windows temporary is hidden while it is one; the output is not.
TEST(SweepTest, TemporaryIsHiddenAndTheOutputIsNot) {
    TempDir dir;
    SafeFileWriter writer(dir / "a.trk");
    writer.write(kBytes);
    const DWORD attrs = GetFileAttributesW(writer.tempPath().c_str());
    ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attrs & FILE_ATTRIBUTE_HIDDEN, 0u);
    writer.commit();
    EXPECT_EQ(GetFileAttributesW((dir / "a.trk").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// One whose process is gone goes at once; a live process's, a POSIX run's and a read-only
// one stay.
TEST(SweepTest, ATemporaryOfAProcessThatIsGoneGoesAtOnce) {
    TempDir dir;
    const std::string own = ".circuiteer-w" + std::to_string(GetCurrentProcessId()) + "-1-0.tmp";
    test::writeBytes(dir / own, kBytes);
    test::writeBytes(dir / ".circuiteer-w999999996-1-0.tmp", kBytes);
    test::writeBytes(dir / ".circuiteer-w999999992-1-0.tmp", kBytes);
    SetFileAttributesW((dir / ".circuiteer-w999999992-1-0.tmp").c_str(), FILE_ATTRIBUTE_READONLY);
    test::writeBytes(dir / ".circuiteer-999999996-1-0.tmp", kBytes);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::exists(dir / own));
    EXPECT_FALSE(fs::exists(dir / ".circuiteer-w999999996-1-0.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-w999999992-1-0.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-999999996-1-0.tmp"));
    SetFileAttributesW((dir / ".circuiteer-w999999992-1-0.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
}

#endif

} // namespace
} // namespace mc
