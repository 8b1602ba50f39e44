// What the sweep of stale temporaries takes: only what is provably a dead temporary of ours.

#include "support/track_fixture.h"
#include "track/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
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
        {".circuiteer-1-0123456789ab.tmp", true},
        {".circuiteer-4294967295-zzzzzzzzzzzz.tmp", true},
        {".circuiteer-w12-000000000000.tmp", true}, // the Windows build's
        {".circuiteer-notes.tmp", false},
        {".circuiteer-2024-06-15.tmp", false},      // a user's, with digits only
        {".circuiteer-1-0123456789a.tmp", false},   // one random character short
        {".circuiteer-1-0123456789abc.tmp", false}, // one too many
        {".circuiteer-1-0123456789aB.tmp", false},  // upper case is never made
        {".circuiteer-1-0123456789a-.tmp", false},
        {".circuiteer-1-2-3.tmp", false}, // the earlier, wider shape
        {".circuiteer-1x-0123456789ab.tmp", false},
        {".circuiteer--0123456789ab.tmp", false},
        {".circuiteer-1-0123456789ab.tmp.bak", false},
        {".circuiteer-1-0123456789ab.TMP", false},
        {"circuiteer-1-0123456789ab.tmp", false},
        {".circuiteer-12345678901-0123456789ab.tmp", false}, // more digits than a process has
        {".circuiteer-W1-0123456789ab.tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTemporaryName(c.name), c.ours) << c.name;
}

// A name the writer gives its temporary is of that shape, and two are never the same.
TEST(TemporaryNameShape, TheWritersOwnNamesHaveIt) {
    TempDir dir;
    SafeFileWriter first(dir / "a.trk", FileProbe{});
    SafeFileWriter second(dir / "a.trk", FileProbe{});
    for (const SafeFileWriter* w : {&first, &second})
        if (!w->tempPath().empty())
            EXPECT_TRUE(isTemporaryName(w->tempPath().filename().string())) << w->tempPath();
    EXPECT_TRUE(first.tempPath().empty() || first.tempPath() != second.tempPath());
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

// A table of what stands in a folder, and whether the sweep takes it. Only a file of our
// exact shape unwritten for ten minutes goes: one below (9:55) stays, one above (10:05) goes.
TEST(SweepTest, TakesOnlyDeadTemporariesOfOurs) {
    TempDir dir;
    struct Entry {
        std::string name;
        bool swept;
    };
    std::vector<Entry> entries;
    const int old = 10 * 60 + 5;
    const auto file = [&](const std::string& name, bool swept, int age = 10 * 60 + 5) {
        test::writeBytes(dir / name, kBytes);
        setAge(dir / name, age);
        entries.push_back({name, swept});
    };
    file(".circuiteer-1-00000000000a.tmp", true);               // a killed run's
    file(".circuiteer-1-00000000000g.tmp", false, 9 * 60 + 55); // maybe held without a lock
    file(".circuiteer-1-00000000000h.tmp", false, 0);
    file(".circuiteer-notes.tmp", false);              // the user's
    file(".circuiteer-2024-06-15.tmp", false);         // the user's
    file(".circuiteer-1-00000000000a.tmp.bak", false); // the user's
    file(".circuiteer-1-00000000000b.tmp", false);     // made read-only below
    ::chmod((dir / ".circuiteer-1-00000000000b.tmp").c_str(), 0444);
    file("keep.txt", false);
    fs::create_hard_link(dir / "keep.txt", dir / ".circuiteer-1-00000000000c.tmp"); // a 2nd name
    entries.push_back({".circuiteer-1-00000000000c.tmp", false});
    fs::create_symlink("keep.txt", dir / ".circuiteer-1-00000000000d.tmp");
    entries.push_back({".circuiteer-1-00000000000d.tmp", false});
    fs::create_symlink("nowhere", dir / ".circuiteer-1-00000000000e.tmp");
    entries.push_back({".circuiteer-1-00000000000e.tmp", false});
    // A folder, a FIFO and a socket of our exact shape, old enough: none is a file of ours.
    fs::create_directory(dir / ".circuiteer-1-00000000000f.tmp");
    setAge(dir / ".circuiteer-1-00000000000f.tmp", old);
    entries.push_back({".circuiteer-1-00000000000f.tmp", false});
    ASSERT_EQ(::mkfifo((dir / ".circuiteer-1-00000000000i.tmp").c_str(), 0644), 0);
    setAge(dir / ".circuiteer-1-00000000000i.tmp", old);
    entries.push_back({".circuiteer-1-00000000000i.tmp", false});
    {
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir / ".circuiteer-1-00000000000j.tmp").string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(sock);
        setAge(path, old);
        entries.push_back({".circuiteer-1-00000000000j.tmp", false});
    }
    // The Windows build's, under wine: the same ten minutes.
    file(".circuiteer-w1-00000000000a.tmp", false, 0);
    file(".circuiteer-w1-00000000000b.tmp", false, 9 * 60);
    file(".circuiteer-w1-00000000000c.tmp", true, 10 * 60 + 5);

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
    test::writeBytes(dir / ".circuiteer-1-00000000000a.tmp", kBytes);
    setAge(dir / ".circuiteer-1-00000000000a.tmp", 11 * 60);
    ASSERT_EQ(::chown((dir / ".circuiteer-1-00000000000a.tmp").c_str(), 65534, 65534), 0);
    test::writeBytes(dir / ".circuiteer-1-00000000000b.tmp", kBytes);
    setAge(dir / ".circuiteer-1-00000000000b.tmp", 11 * 60);
    ::chmod((dir / ".circuiteer-1-00000000000b.tmp").c_str(), 0444);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-1-00000000000a.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-1-00000000000b.tmp"));
}

// A temporary-shaped link is not a temporary of ours, not even when it leads to a lone,
// writable file of ours that the sweep would take under that name.
TEST(SweepTest, ALinkIsLeftAloneWhereverItLeads) {
    TempDir dir;
    test::writeBytes(dir / "alone.trk", kBytes);
    setAge(dir / "alone.trk", 11 * 60);
    fs::create_symlink("alone.trk", dir / ".circuiteer-1-00000000000a.tmp");
    setAge(dir / ".circuiteer-1-00000000000a.tmp", 11 * 60);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / ".circuiteer-1-00000000000a.tmp")));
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
    const std::string own =
        ".circuiteer-w" + std::to_string(GetCurrentProcessId()) + "-00000000000a.tmp";
    test::writeBytes(dir / own, kBytes);
    test::writeBytes(dir / ".circuiteer-w999999996-00000000000a.tmp", kBytes);
    test::writeBytes(dir / ".circuiteer-w999999992-00000000000a.tmp", kBytes);
    SetFileAttributesW((dir / ".circuiteer-w999999992-00000000000a.tmp").c_str(),
                       FILE_ATTRIBUTE_READONLY);
    test::writeBytes(dir / ".circuiteer-999999996-00000000000a.tmp", kBytes);
    removeStaleTemporaries(dir.path());
    EXPECT_TRUE(fs::exists(dir / own));
    EXPECT_FALSE(fs::exists(dir / ".circuiteer-w999999996-00000000000a.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-w999999992-00000000000a.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".circuiteer-999999996-00000000000a.tmp"));
    SetFileAttributesW((dir / ".circuiteer-w999999992-00000000000a.tmp").c_str(),
                       FILE_ATTRIBUTE_NORMAL);
}

#endif

} // namespace
} // namespace mc
