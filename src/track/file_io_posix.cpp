#include "file_io.h"

#include "file_io_private.h"
#include "track_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include <dirent.h>
#ifdef __linux__
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#endif
#ifdef MC_HAVE_LIBACL
#include <acl/libacl.h>
#include <sys/acl.h>
#endif
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <ctime>
#include <unistd.h>

// The file layer on POSIX systems: a file only we know of (on Linux an unnamed one), named
// once it is complete. What only Linux has stands under __linux__.

namespace mc {

namespace fs = std::filesystem;

namespace file_io_detail {

namespace {

// Asked of the system once, and again in a forked child, not for every file.
std::atomic<unsigned long> g_processId{0};

} // namespace

std::string_view temporaryBuildMark() {
    return {};
}

unsigned long processId() {
    static std::once_flag once;
    std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, [] { g_processId = 0; }); });
    unsigned long id = g_processId;
    if (id == 0)
        g_processId = id = static_cast<unsigned long>(::getpid());
    return id;
}

TrackErrorReason reasonOf(std::int64_t error, const fs::path&) {
    switch (static_cast<int>(error)) {
    case ENOENT:
    case ENOTDIR:
        return TrackErrorReason::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return TrackErrorReason::NoPermission;
    case EISDIR:
    case ENXIO: // a socket, or a FIFO opened for writing without a reader
        return TrackErrorReason::NotARegularFile;
    case EBUSY:
    case ETXTBSY:
        return TrackErrorReason::InUse;
    case ENOSPC:
    case EDQUOT:
        return TrackErrorReason::DiskFull;
    case EFBIG:
        return TrackErrorReason::FileSizeLimit;
    case ENOMEM:
        return TrackErrorReason::NotEnoughMemory;
    default:
        return TrackErrorReason::SystemError;
    }
}

} // namespace file_io_detail

using namespace file_io_detail;

namespace {

// Set once a folder has refused an unnamed file: a file system without them.
std::atomic<bool> g_unnamedUnsupported{false};

// The temporary file being written, kept where a signal handler can reach it without
// allocating: its name in a fixed buffer, and a flag that says whether it is there.
char g_pendingTemp[4096];
volatile std::sig_atomic_t g_pendingTempSet = 0;

void notePendingTemp(const fs::path& temp) noexcept {
    const std::string& name = temp.native();
    if (name.size() >= sizeof g_pendingTemp)
        return;
    g_pendingTempSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(g_pendingTemp, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_pendingTempSet = 1;
}

void clearPendingTemp() noexcept {
    g_pendingTempSet = 0;
}

} // namespace

bool newFilesNamedInOneStep() noexcept {
#ifdef __linux__
    return !g_namedTemporaries && !g_unnamedUnsupported;
#else
    return false;
#endif
}

void discardPendingTemporaryFile() noexcept {
    if (g_pendingTempSet) {
        ::unlink(g_pendingTemp);
        g_pendingTempSet = 0;
    }
}

InputFile::InputFile(const fs::path& path) : m_path(path) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, possibly for ever. It
    // changes nothing for a regular file, the only kind we read.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw systemFailure(TrackErrorKind::Open, path, errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(m_fd);
        m_fd = -1;
        throw TrackError(TrackErrorKind::Open, path, TrackErrorReason::NotARegularFile);
    }
    m_size = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputFile::readSome(std::span<std::uint8_t> out) {
    for (;;) {
        const ssize_t got = ::read(m_fd, out.data(), out.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw systemFailure(TrackErrorKind::Read, m_path, errno);
    }
}

namespace {

// By default a write beyond the file size limit (ulimit -f) ends the process with SIGXFSZ,
// leaving a half-written file and the rest of a batch undone. Ignored, the write fails with
// EFBIG instead and is reported like a full disk. Only a default disposition is changed: a
// program that set its own keeps it.
void failWritesBeyondTheSizeLimit() noexcept {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    });
}

// Signals wait while a file name comes into being and is noted, so an interruption never
// finds a temporary file it does not know of.
class SignalsHeld {
  public:
    SignalsHeld() noexcept {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_previous);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t m_previous{};
};

// Locks a writer's file (never waiting), so that a sweep of stale temporaries leaves it alone.
bool lockAsLive(int fd) noexcept {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

namespace {

struct Protection {
    bool appendOnly = false; // chattr +a: nothing renamed over it or out of it (a folder)
    bool immutable = false;  // chattr +i: nothing changes at all
};

// The file's append-only and immutable attributes (FS_IOC_GETFLAGS, Linux), not followed
// through a link; none where the system does not tell.
Protection protectionOf([[maybe_unused]] const fs::path& file) {
    Protection protection;
#ifdef __linux__
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return protection;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        protection.appendOnly = (flags & FS_APPEND_FL) != 0;
        protection.immutable = (flags & FS_IMMUTABLE_FL) != 0;
    }
    ::close(fd);
#endif
    return protection;
}

} // namespace

// A read-only output is not replaced, though rename() would allow it: the user (or another
// program) protected it. Nor is anything but a regular file (a FIFO, a device). Nor one that
// is append-only or immutable, or in a folder that is (chattr +a, +i), which refuses the
// rename; and nothing is written into an immutable folder, nor through a named temporary
// into an append-only one, where neither renaming it nor removing it would work.
void file_io_detail::refuseTarget(const fs::path& target, const FileProbe& probe) {
    if (probe.kind == FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotARegularFile);
    if (probe.isRegularFile() && ((probe.mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
    const Protection file = probe.nameTaken() ? protectionOf(target) : Protection{};
    const Protection folder = protectionOf(folderOf(target));
    if (file.appendOnly || file.immutable || folder.immutable ||
        (folder.appendOnly && (probe.nameTaken() || !newFilesNamedInOneStep())))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
}

namespace {

std::int64_t changeTime(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

} // namespace

FileProbe probeFile(const fs::path& path) {
    FileProbe probe;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return probe;
    probe.nameIdentity =
        FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    probe.owner = static_cast<long>(st.st_uid);
    probe.changed = changeTime(st);
    probe.group = static_cast<long>(st.st_gid);
    if (S_ISLNK(st.st_mode)) {
        probe.link = true;
        if (::stat(path.c_str(), &st) != 0)
            return probe; // dangling: an output that exists, leading nowhere
    }
    probe.kind = S_ISREG(st.st_mode) ? FileProbe::Kind::RegularFile : FileProbe::Kind::Other;
    probe.identity =
        FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (probe.isRegularFile())
        probe.mode = static_cast<int>(st.st_mode & 07777);
    return probe;
}

namespace {

// The blocks a file system counts free that not even root gets: ext4 keeps back some
// clusters for its own needs (2% of them, at most 4096), which statvfs counts in f_bfree.
// Read where the system tells it (/sys/fs/ext4/DEVICE/reserved_clusters), else the
// default reckoned from the file system's size; none for other file systems.
std::uint64_t blocksNoOneGets([[maybe_unused]] const fs::path& folder,
                              [[maybe_unused]] const struct statvfs& space) {
#ifdef __linux__
    struct statfs info {};
    struct stat st {};
    if (::statfs(folder.c_str(), &info) != 0 || info.f_type != EXT4_SUPER_MAGIC ||
        ::stat(folder.c_str(), &st) != 0)
        return 0;
    std::uint64_t reserved = std::min<std::uint64_t>(space.f_blocks / 50, 4096);
    char device[64];
    std::snprintf(device, sizeof device, "/sys/dev/block/%u:%u", major(st.st_dev),
                  minor(st.st_dev));
    std::error_code error;
    const fs::path name = fs::read_symlink(device, error).filename();
    if (!error && !name.empty()) {
        const std::string file = "/sys/fs/ext4/" + name.string() + "/reserved_clusters";
        if (FILE* in = std::fopen(file.c_str(), "re")) {
            unsigned long long clusters = 0;
            if (std::fscanf(in, "%llu", &clusters) == 1)
                reserved = clusters;
            std::fclose(in);
        }
    }
    return reserved;
#else
    return 0;
#endif
}

} // namespace

std::string checkWritable(const fs::path& target, const FileProbe& probe, std::uint64_t bytes) {
    refuseTarget(target, probe);
    // The new file is made, and named, in the target's folder. "/." fails for a folder that
    // is a file as creating in it would (ENOTDIR). AT_EACCESS: with the rights the write
    // would have.
    const fs::path folder = folderOf(target) / ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw systemFailure(TrackErrorKind::Create, target, errno);
    // A name longer than the folder's file system takes fails when it is given.
    std::string notChecked;
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        notChecked = "name length";
    else if (target.filename().native().size() > static_cast<std::size_t>(nameMax))
        throw systemFailure(TrackErrorKind::Create, target, ENAMETOOLONG);
    // In a sticky folder only the owner of a file (or link), the folder's owner and root may
    // replace it.
    const uid_t user = ::geteuid();
    struct stat dir {};
    if (probe.nameTaken() && probe.owner >= 0 && user != 0 &&
        static_cast<uid_t>(probe.owner) != user && ::stat(folder.c_str(), &dir) == 0 &&
        (dir.st_mode & S_ISVTX) != 0 && dir.st_uid != user)
        throw systemFailure(TrackErrorKind::Create, target, EPERM);
    if (bytes == 0)
        return notChecked;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes > static_cast<std::uint64_t>(limit.rlim_cur))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::FileSizeLimit);
    // The new file is whole before the old one goes: it needs its own blocks and inode.
    // A file system that gives no size (no blocks at all: an unlimited tmpfs, some network
    // and FUSE file systems) says nothing of its free space either; so with no inodes.
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0 || space.f_frsize == 0 || space.f_blocks == 0)
        return notChecked.empty() ? "free space" : notChecked + ", free space";
    const std::uint64_t free =
        user == 0
            ? space.f_bfree - std::min<std::uint64_t>(space.f_bfree, blocksNoOneGets(folder, space))
            : space.f_bavail;
    const std::uint64_t needed = (bytes + space.f_frsize - 1) / space.f_frsize;
    const std::uint64_t inodes = user == 0 ? space.f_ffree : space.f_favail;
    if (free < needed || (space.f_files != 0 && inodes == 0))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::DiskFull);
    return notChecked;
}

void removeStaleTemporaries(const fs::path& folder) noexcept {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const uid_t user = ::geteuid();
    const auto now = static_cast<long long>(::time(nullptr));
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const auto parts = parseTemporaryName(name);
        if (!parts)
            continue;
        // Only a temporary of ours can be one: a regular file of the user running the sweep,
        // with no other name, that its owner may write (a read-only one was made so by
        // someone).
        struct stat named {};
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != user || named.st_nlink != 1 || (named.st_mode & S_IWUSR) == 0)
            continue;
        // Only one unwritten for some minutes: the Windows build (under wine) holds its files
        // with sharing denied, which a lock here does not see, and a lock of ours is not seen
        // everywhere either (see kUnprovenTemporaryAgeSeconds).
        if (now - static_cast<long long>(named.st_mtime) < kUnprovenTemporaryAgeSeconds)
            continue;
        const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live writer holds the lock from before its file had this name until it has
        // another; a killed one holds nothing. The name must still lead to the file locked.
        struct stat held {};
        if (lockAsLive(fd) && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino && named.st_nlink == 1)
            ::unlinkat(dirFd, name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void SafeFileWriter::open(const FileProbe& probe) {
    failWritesBeyondTheSizeLimit();
    refuseTarget(m_target, probe);
    m_expected = probe;
    sweepFolderOnce(m_target);
#ifdef __linux__
    // An unnamed file in the target's folder: whatever happens to us before commit, it
    // vanishes with us and never shows in the folder.
    int unnamed = -1;
    int unnamedError = EOPNOTSUPP;
    if (!g_namedTemporaries) {
        unnamed = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamedError = errno;
    }
    if (unnamed >= 0) {
        m_fd = unnamed;
        m_unnamed = true;
        m_open = true;
        return;
    }
    // Without support for unnamed files the system answers one of these; then as elsewhere.
    if (unnamedError != EOPNOTSUPP && unnamedError != EISDIR && unnamedError != EINVAL)
        throw systemFailure(TrackErrorKind::Create, m_target, unnamedError);
    if (!g_namedTemporaries)
        g_unnamedUnsupported = true;
#endif
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        int openError = 0;
        int fd = -1;
        {
            SignalsHeld held;
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openError = errno;
            if (fd >= 0) {
                // Locked at once. A sweep of another run that took the file between its
                // creation and the lock removes it: then another name is tried.
                struct stat st {};
                const bool sweptAway = (!lockAsLive(fd) && errno == EWOULDBLOCK) ||
                                       (::fstat(fd, &st) == 0 && st.st_nlink == 0);
                if (sweptAway) {
                    ::close(fd);
                    continue;
                }
                notePendingTemp(temp);
            }
        }
        if (fd >= 0) {
            m_fd = fd;
            m_temp = std::move(temp);
            m_open = true;
            return;
        }
        if (openError != EEXIST)
            throw systemFailure(TrackErrorKind::Create, m_target, openError);
    }
    throw TrackError(TrackErrorKind::Create, m_target);
}

void SafeFileWriter::write(std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(m_fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) { // a full disk shows as ENOSPC or as a write of nothing
            const int error = put < 0 ? errno : ENOSPC;
            discard();
            throw systemFailure(TrackErrorKind::Write, m_target, error);
        }
        done += static_cast<std::size_t>(put);
    }
}

void SafeFileWriter::closeForNaming() {
    if (m_closed || m_unnamed)
        return;
    // Closed before it is named, so that a failure to write back shows here; a second
    // descriptor keeps the lock until the file has the target's name.
    const int lockHolder = ::dup(m_fd);
    const int closed = ::close(m_fd);
    m_fd = lockHolder;
    m_closed = true;
    if (closed != 0) {
        const int error = errno;
        discard();
        throw systemFailure(TrackErrorKind::Write, m_target, error);
    }
}

namespace {

#ifndef __linux__
// Whether `name` is still what the look `expected` found there, unchanged (not followed).
bool nameShows(const fs::path& name, const FileProbe& expected) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0)
        return !expected.nameIdentity && errno == ENOENT;
    return expected.nameIdentity &&
           expected.nameIdentity->device == static_cast<std::uint64_t>(st.st_dev) &&
           expected.nameIdentity->file == static_cast<std::uint64_t>(st.st_ino) &&
           expected.changed == changeTime(st);
}
#endif

// Whether a failure to give a file a second name means the file system has no such names
// (FAT and exFAT, many FUSE file systems): then a new file is named the third way.
bool meansNoLinks(int error) noexcept {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Gives the file named `from` the name `to` in one step that fails with EEXIST when `to`
// is taken; `from` keeps its name where the system only links. ENOLINK: the file system
// has neither a rename that refuses a taken name nor links.
int renameNoReplace(const fs::path& from, const fs::path& to) noexcept {
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A second name that fails if taken, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return meansNoLinks(errno) ? ENOLINK : errno;
    ::unlink(from.c_str());
    return 0;
}

// The file systems (by device) met without links and one-step naming: asked once each, not
// for every file.
std::mutex g_devicesMutex;
std::set<dev_t> g_linklessDevices;

bool deviceIn(const std::set<dev_t>& devices, dev_t device) {
    const std::lock_guard lock(g_devicesMutex);
    return devices.contains(device);
}

void noteDevice(std::set<dev_t>& devices, dev_t device) {
    const std::lock_guard lock(g_devicesMutex);
    devices.insert(device);
}

dev_t deviceOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_dev : 0;
}

// The third way, where the file system has neither links nor a rename that refuses a taken
// name: the name is taken by an empty file created exclusively (which fails if the name is
// taken), and the finished file is renamed over that placeholder while the name still
// leads to it. Returns 0, EEXIST when the name is taken (or the placeholder changed
// meanwhile), or the error.
int nameThroughPlaceholder(const fs::path& from, const fs::path& to) noexcept {
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    struct stat placeholder {};
    const bool seen = ::fstat(fd, &placeholder) == 0;
    ::close(fd);
    struct stat now {};
    if (!seen || ::lstat(to.c_str(), &now) != 0 || now.st_dev != placeholder.st_dev ||
        now.st_ino != placeholder.st_ino || now.st_size != 0)
        return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    const int error = errno;
    // A failed rename leaves no empty output of ours behind.
    if (::lstat(to.c_str(), &now) == 0 && now.st_dev == placeholder.st_dev &&
        now.st_ino == placeholder.st_ino && now.st_size == 0)
        ::unlink(to.c_str());
    return error;
}

} // namespace

namespace {

#ifdef __linux__

// Set once linking a descriptor itself was refused where the way through /proc worked (a
// system before Linux 6.10, which allows it only with a privilege).
std::atomic<bool> g_descriptorLinkRefused{false};

// Gives the open unnamed file `fd` the name `name`; fails with EEXIST when the name is taken.
int linkUnnamed(int fd, const fs::path& name) noexcept {
    // The descriptor itself, which whoever opened the file may link on current systems: one
    // path lookup fewer than through /proc.
    int descriptorError = 0;
    if (!g_descriptorLinkRefused) {
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        descriptorError = errno;
        if (descriptorError == EEXIST)
            return EEXIST;
    }
    char self[32] = "/proc/self/fd/";
    constexpr std::size_t prefix = sizeof "/proc/self/fd/" - 1;
    *std::to_chars(self + prefix, self + sizeof self - 1, fd).ptr = '\0';
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (descriptorError != 0)
            g_descriptorLinkRefused = true;
        return 0;
    }
    if (errno != ENOENT)
        return errno;
    // No /proc: the descriptor's own answer.
    if (descriptorError != 0)
        return descriptorError;
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

#endif

} // namespace

namespace {

// What replaceAsLookedAt answers when the name no longer leads to the file looked at.
constexpr int kNameChanged = -1;

// Renames `from` over `to` only if `to` is still what the look `expected` found. Where the
// file system exchanges two names in one step (RENAME_EXCHANGE), the two are exchanged and
// what came out under `from` is looked at: the file asked about is removed, anything else is
// exchanged back (kNameChanged), so a file put at the name in the last moment is never
// replaced unasked. The file asked about is held open meanwhile, so no new file can get its
// number. Elsewhere the name is looked at just before a plain rename, which leaves the time
// between the two calls. Returns 0, kNameChanged or the error.
int replaceAsLookedAt(const fs::path& from, const fs::path& to,
                      const FileProbe& expected) noexcept {
#ifdef __linux__
    const int held = ::open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat asked {};
    if (held < 0 || ::fstat(held, &asked) != 0 || !expected.nameIdentity ||
        expected.nameIdentity->device != static_cast<std::uint64_t>(asked.st_dev) ||
        expected.nameIdentity->file != static_cast<std::uint64_t>(asked.st_ino) ||
        expected.changed != changeTime(asked)) {
        if (held >= 0)
            ::close(held);
        return kNameChanged;
    }
    runAfterLastLookHook(to);
    int result = 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat out {};
        if (::lstat(from.c_str(), &out) == 0 && out.st_dev == asked.st_dev &&
            out.st_ino == asked.st_ino)
            ::unlink(from.c_str());
        else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0)
            result = errno;
        else // not the file asked about: it went back to its name, ours to its temporary one
            result = kNameChanged;
    } else if (errno == ENOENT) {
        result = kNameChanged; // the name is free now
    } else if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        result = errno;
    } else {
        result = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    ::close(held);
    return result;
#else
    if (!nameShows(to, expected))
        return kNameChanged;
    runAfterLastLookHook(to);
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

} // namespace

namespace {

#ifdef MC_HAVE_LIBACL

// The replaced file's access ACL where it has more than the permission bits (named users or
// groups, a mask), or null.
acl_t extendedAclOf(const fs::path& file) {
    acl_t acl = ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
    if (acl && ::acl_equiv_mode(acl, nullptr) == 0) {
        ::acl_free(acl);
        return nullptr;
    }
    return acl;
}

// The rights of the ACL's owning group entry (not its mask, which the permission bits show
// in the group's place), as permission bits for the group; -1 without such an entry.
int groupEntryBits(acl_t acl) {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag{};
        acl_permset_t permset = nullptr;
        if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ ||
            ::acl_get_permset(entry, &permset) != 0)
            continue;
        return (::acl_get_perm(permset, ACL_READ) == 1 ? 040 : 0) |
               (::acl_get_perm(permset, ACL_WRITE) == 1 ? 020 : 0) |
               (::acl_get_perm(permset, ACL_EXECUTE) == 1 ? 010 : 0);
    }
    return -1;
}

#endif

} // namespace

// The rights of the file replaced: its permission bits without set-user-ID, set-group-ID and
// sticky, so that a replacement never has more rights, and its ACL where it has one (named
// users and groups, the mask). Where the new file cannot take the ACL (a file system
// without ACLs), the group gets the rights of the ACL's group entry, never those of its
// mask, which stand in the group's bits of a file with an ACL. Run as root over another
// user's file, that user's owner and group as well (as cp -p keeps them). Set before the
// new file has a name.
void SafeFileWriter::takeOverRights() {
    if (!m_expected.isRegularFile())
        return;
    int error = 0;
    if (::geteuid() == 0 && m_expected.owner >= 0 &&
        ::fchown(m_fd, static_cast<uid_t>(m_expected.owner),
                 static_cast<gid_t>(m_expected.group)) != 0)
        error = errno;
    int mode = m_expected.mode & 0777;
#ifdef MC_HAVE_LIBACL
    acl_t acl = m_expected.mode >= 0 ? extendedAclOf(m_target) : nullptr;
    if (acl) {
        const int group = groupEntryBits(acl);
        if (group >= 0)
            mode = (mode & 0707) | group;
    }
#endif
    if (error == 0 && m_expected.mode >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) != 0)
        error = errno;
#ifdef MC_HAVE_LIBACL
    if (acl) {
        // Refused only where the file system has no ACLs: the bits above stand then.
        if (error == 0 && ::acl_set_fd(m_fd, acl) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            error = errno;
        ::acl_free(acl);
    }
#endif
    if (error != 0) {
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
}

bool SafeFileWriter::nameFree() {
    int error = 0;
#ifdef __linux__
    if (m_unnamed) {
        error = linkUnnamed(m_fd, m_target);
        if (error == EEXIST)
            return false;
        if (error == 0) {
            finishNamed();
            return true;
        }
    } else
#endif
    {
        const dev_t device = deviceOf(m_fd);
        error = deviceIn(g_linklessDevices, device) ? ENOLINK : renameNoReplace(m_temp, m_target);
        if (error == ENOLINK) {
            noteDevice(g_linklessDevices, device);
            error = nameThroughPlaceholder(m_temp, m_target);
        }
        if (error == EEXIST)
            return false;
        if (error == 0) {
            finishNamed();
            return true;
        }
    }
    discard();
    throw systemFailure(TrackErrorKind::Create, m_target, error);
}

bool SafeFileWriter::nameOver() {
    takeOverRights();
    int error = 0;
#ifdef __linux__
    if (m_unnamed) {
        // An unnamed file is replaced through a temporary name that lives only between two
        // system calls, with signals held. Locked before it has a name: a sweep of stale
        // temporaries leaves it alone while we live, and removes it should we be killed
        // before the rename.
        SignalsHeld held;
        lockAsLive(m_fd);
        error = EEXIST;
        for (unsigned attempt = 0; attempt < kTempAttempts && error == EEXIST; ++attempt) {
            const fs::path temp = temporaryName(m_target, attempt);
            error = linkUnnamed(m_fd, temp);
            if (error != 0)
                continue;
            notePendingTemp(temp);
            error = replaceAsLookedAt(temp, m_target, m_expected);
            if (error == kNameChanged) {
                // Something else has the name now. Once linked, the file cannot be linked
                // again once its name is gone: it stays a named temporary (locked, noted)
                // until the caller has looked again.
                m_temp = temp;
                m_unnamed = false;
                m_closed = true;
                return false;
            }
            if (error != 0)
                ::unlink(temp.c_str());
            clearPendingTemp();
        }
    } else
#endif
    {
        error = replaceAsLookedAt(m_temp, m_target, m_expected);
        if (error == kNameChanged)
            return false;
    }
    if (error != 0) {
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    finishNamed();
    return true;
}

// After the file got the target's name: nothing of the write is left to remove.
void SafeFileWriter::finishNamed() {
    if (!m_unnamed)
        clearPendingTemp();
    m_open = false;
    const int closed = m_fd >= 0 ? ::close(m_fd) : 0;
    const int error = errno;
    m_fd = -1;
    if (closed != 0 && m_unnamed)
        throw systemFailure(TrackErrorKind::Write, m_target, error);
}

void SafeFileWriter::discard() noexcept {
    // The name goes before the descriptor, which holds the lock that keeps sweeps away.
    if (m_open) {
        if (!m_unnamed) {
            clearPendingTemp();
            ::unlink(m_temp.c_str());
        }
        m_open = false;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

namespace {

// File systems that have links and the rename that refuses a taken name, by the type
// statfs reports: not tried.
bool typeHasLinks([[maybe_unused]] const fs::path& folder) {
#ifdef __linux__
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2fc12fc1: // ZFS
        return true;
    default:
        return false;
    }
#else
    return true;
#endif
}

} // namespace

bool newFilesNeedAPlaceholder(const fs::path& folder) {
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return false;
    if (deviceIn(g_linklessDevices, st.st_dev))
        return true;
    if (typeHasLinks(dir))
        return false;
    // Tried once per file system: a temporary of ours, locked, given a second name as the
    // writer would, and both removed again.
    const fs::path from = temporaryName(dir / "x", 0);
    const fs::path to = temporaryName(dir / "x", 1);
    const int fd = ::open(from.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false; // the real run fails as the other checks say
    lockAsLive(fd);
    const int error = renameNoReplace(from, to);
    ::unlink(error == 0 ? to.c_str() : from.c_str());
    ::close(fd);
    if (error != ENOLINK)
        return false;
    noteDevice(g_linklessDevices, st.st_dev);
    return true;
}

namespace {

// Writes all of `data` at `offset`; returns 0 or the error.
int writeAllAt(int fd, std::span<const std::uint8_t> data, off_t offset) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put =
            ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) // a full disk shows as ENOSPC or as a write of nothing
            return put < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

} // namespace

bool fillEmptyFileInPlace(const fs::path& target, std::span<const std::uint8_t> data,
                          std::size_t headerBytes) {
    // No link followed, no FIFO waited for; what was opened is then looked at through the
    // descriptor, so nothing can swap the name in between.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One filler at a time: a second thumbnailer given the same empty file (a careless
    // caller) finds it locked, or no longer empty once the lock is free, and writes a fresh
    // file renamed over it instead, so the two never write into one file.
    struct stat st {};
    if (!lockAsLive(fd) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 ||
        st.st_nlink != 1) {
        ::close(fd);
        return false;
    }
    const std::size_t header = std::min(headerBytes, data.size());
    int error = writeAllAt(fd, data.subspan(header), static_cast<off_t>(header));
    if (error == 0) {
        file_io_detail::runBeforeNamingHook(target);
        error = writeAllAt(fd, data.first(header), 0);
    }
    if (error != 0) {
        (void)::ftruncate(fd, 0);
        ::close(fd);
        throw systemFailure(TrackErrorKind::Write, target, error);
    }
    if (::close(fd) != 0)
        throw systemFailure(TrackErrorKind::Write, target, errno);
    return true;
}

} // namespace mc
