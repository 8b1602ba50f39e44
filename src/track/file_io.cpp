#include "file_io.h"

#include "track_error.h"
#include "windows_path.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mc {

namespace fs = std::filesystem;

bool fileExists(const fs::path& path) {
    return probeFile(path).isRegularFile();
}

namespace {

constexpr std::string_view kTempPrefix = ".circuiteer-";
constexpr std::string_view kTempSuffix = ".tmp";

#ifdef _WIN32
unsigned long processId() {
    return GetCurrentProcessId();
}
#else
// Asked of the system once, and again in a forked child, not for every file.
std::atomic<unsigned long> g_processId{0};

unsigned long processId() {
    static std::once_flag once;
    std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, [] { g_processId = 0; }); });
    unsigned long id = g_processId;
    if (id == 0)
        g_processId = id = static_cast<unsigned long>(::getpid());
    return id;
}
#endif

// A name for the temporary file; random so that two runs never pick the same one, and with
// the process's number, which tells a forked child's names from its parent's.
fs::path temporaryName(const fs::path& target, unsigned attempt) {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    const auto dir = target.parent_path();
    const std::string name = std::string(kTempPrefix) + std::to_string(processId()) + "-" +
                             std::to_string(rng() % 1'000'000'000ULL) + "-" +
                             std::to_string(attempt) + std::string(kTempSuffix);
    return dir.empty() ? fs::path(name) : dir / name;
}

constexpr unsigned kTempAttempts = 100;

std::atomic<bool> g_namedTemporaries{false};
// Set once a folder has refused an unnamed file: a file system without them.
std::atomic<bool> g_unnamedUnsupported{false};

fs::path folderOf(const fs::path& target) {
    const fs::path dir = target.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Removes the stale temporaries of a folder the first time this process writes into it.
void sweepFolderOnce(const fs::path& target) {
    static std::mutex mutex;
    static std::set<fs::path> swept;
    const fs::path folder = folderOf(target);
    {
        const std::lock_guard lock(mutex);
        if (!swept.insert(folder).second)
            return;
    }
    removeStaleTemporaries(folder);
}

// What a failure of the system means for the user; SystemError where nothing more fits.
#ifdef _WIN32
using SystemCode = DWORD;

TrackErrorReason reasonOf(SystemCode error, const fs::path& file) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return TrackErrorReason::NotFound;
    case ERROR_ACCESS_DENIED: {
        // Opening a folder as a file is refused as access denied.
        std::error_code ec;
        return fs::is_directory(file, ec) ? TrackErrorReason::NotARegularFile
                                          : TrackErrorReason::NoPermission;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TrackErrorReason::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TrackErrorReason::DiskFull;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return TrackErrorReason::NotEnoughMemory;
    default:
        return TrackErrorReason::SystemError;
    }
}
#else
using SystemCode = int;

TrackErrorReason reasonOf(SystemCode error, const fs::path&) {
    switch (error) {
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
#endif

TrackError systemFailure(TrackErrorKind kind, const fs::path& file, SystemCode error) {
    const TrackErrorReason reason = reasonOf(error, file);
    return TrackError(kind, file, reason, TrackPart::None,
                      reason == TrackErrorReason::SystemError ? static_cast<int>(error) : 0);
}

#ifndef _WIN32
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
#endif

} // namespace

bool isTemporaryName(std::string_view name) {
    return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
           name.ends_with(kTempSuffix);
}

void useNamedTemporaryFiles(bool named) noexcept {
    g_namedTemporaries = named;
}

bool newFilesNamedInOneStep() noexcept {
#ifdef __linux__
    return !g_namedTemporaries && !g_unnamedUnsupported;
#else
    return false;
#endif
}

void discardPendingTemporaryFile() noexcept {
#ifndef _WIN32
    if (g_pendingTempSet) {
        ::unlink(g_pendingTemp);
        g_pendingTempSet = 0;
    }
#endif
}

#ifdef _WIN32

namespace {

// The path as the file functions take it: an absolute path past MAX_PATH in its
// extended-length form; a relative one that would be that long made absolute first.
std::wstring systemPath(const fs::path& path) {
    const std::wstring& text = path.native();
    if (text.size() < kWindowsMaxPath && path.is_absolute())
        return text;
    if (!path.is_absolute()) {
        std::error_code ec;
        const fs::path full = fs::absolute(path, ec);
        if (ec || full.native().size() < kWindowsMaxPath)
            return text;
        return extendedLengthPath(full.native());
    }
    return extendedLengthPath(text);
}

// "CON.trk" opens the console, not a file: refused with its own reason.
void refuseDeviceName(TrackErrorKind kind, const fs::path& path) {
    if (isReservedDeviceName(path.filename().native()))
        throw TrackError(kind, path, TrackErrorReason::DeviceName);
}

void refuseTarget(const fs::path& target, const FileProbe& probe) {
    refuseDeviceName(TrackErrorKind::Create, target);
    if (probe.kind == FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotARegularFile);
    if (probe.isRegularFile() && probe.readOnlyAttribute)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
}

} // namespace

FileProbe probeFile(const fs::path& path) {
    FileProbe probe;
    if (isReservedDeviceName(path.filename().native())) {
        probe.kind = FileProbe::Kind::Other;
        return probe;
    }
    const std::wstring name = systemPath(path);
    // No access asked for but the attributes, and every sharing allowed: a file another
    // program holds can still be looked at.
    HANDLE h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Held with sharing denied (our own writes do that): the attributes still tell what it is.
        const DWORD attrs = GetFileAttributesW(name.c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES)
            return probe;
        probe.kind = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileProbe::Kind::Other
                                                             : FileProbe::Kind::RegularFile;
        probe.readOnlyAttribute = (attrs & FILE_ATTRIBUTE_READONLY) != 0;
        return probe;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    if (!known) {
        probe.kind = FileProbe::Kind::Other;
        return probe;
    }
    probe.kind = disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
                     ? FileProbe::Kind::RegularFile
                     : FileProbe::Kind::Other;
    probe.readOnlyAttribute = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    probe.identity = FileIdentity{info.dwVolumeSerialNumber,
                                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return probe;
}

InputFile::InputFile(const fs::path& path) : m_path(path) {
    refuseDeviceName(TrackErrorKind::Open, path);
    // Sharing denied: no other program can open the file while we read it.
    HANDLE h = CreateFileW(systemPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw systemFailure(TrackErrorKind::Open, path, GetLastError());
    m_handle = h;
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        CloseHandle(h);
        m_handle = nullptr;
        throw TrackError(TrackErrorKind::Open, path, TrackErrorReason::NotARegularFile);
    }
    m_size = static_cast<std::uint64_t>(size.QuadPart);
}

InputFile::~InputFile() {
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

std::size_t InputFile::readSome(std::span<std::uint8_t> out) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(m_handle), out.data(), chunk, &got, nullptr))
        throw systemFailure(TrackErrorKind::Read, m_path, GetLastError());
    return got;
}

void SafeFileWriter::open(const FileProbe& probe) {
    refuseTarget(m_target, probe);
    sweepFolderOnce(m_target);
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        // Sharing denied, and CREATE_NEW never opens a file that is already there.
        HANDLE h = CreateFileW(systemPath(temp).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = h;
            m_temp = std::move(temp);
            m_open = true;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    throw TrackError(TrackErrorKind::Create, m_target);
}

void checkWritable(const fs::path& target, const FileProbe& probe) {
    refuseTarget(target, probe);
    const FileProbe folder = probeFile(folderOf(target));
    if (folder.kind != FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotFound);
}

void removeStaleTemporaries(const fs::path& folder) noexcept {
    try {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(systemPath(folder / L".circuiteer-*.tmp").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return;
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        const auto ticks = [](const FILETIME& t) {
            return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
        };
        do {
            const fs::path name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !isTemporaryName(displayName(name)))
                continue;
            // A live writer holds its file with sharing denied, so it cannot be opened here;
            // it closes the file just before renaming it, so a file written to in the last
            // minute is left too.
            if (ticks(now) - ticks(found.ftLastWriteTime) < 60ULL * 10'000'000ULL)
                continue;
            HANDLE h =
                CreateFileW(systemPath(folder / name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    } catch (...) {
        // A name that cannot be put together: nothing is removed.
    }
}

void SafeFileWriter::write(std::span<const std::uint8_t> data) {
    HANDLE h = static_cast<HANDLE>(m_handle);
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD put = 0;
        const BOOL ok = WriteFile(h, data.data() + done, chunk, &put, nullptr);
        if (!ok || put == 0) {
            // A call that succeeds but stores nothing is a full disk; a failed one says why.
            const DWORD error = ok ? ERROR_DISK_FULL : GetLastError();
            discard();
            throw systemFailure(TrackErrorKind::Write, m_target, error);
        }
        done += put;
    }
}

void SafeFileWriter::commit() {
    const BOOL closed = CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    if (!closed) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Write, m_target, error);
    }
    if (!MoveFileExW(systemPath(m_temp).c_str(), systemPath(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    m_open = false;
}

void SafeFileWriter::replacing(const FileProbe& probe) {
    try {
        refuseTarget(m_target, probe);
    } catch (...) {
        discard();
        throw;
    }
}

void SafeFileWriter::discard() noexcept {
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    if (m_open) {
        DeleteFileW(systemPath(m_temp).c_str());
        m_open = false;
    }
}

#else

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

// A read-only output is not replaced, though rename() would allow it: the user (or another
// program) protected it. Nor is anything but a regular file (a FIFO, a device).
void refuseTarget(const fs::path& target, const FileProbe& probe) {
    if (probe.kind == FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotARegularFile);
    if (probe.isRegularFile() && ((probe.mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
}

// Locks a writer's file (never waiting), so that a sweep of stale temporaries leaves it alone.
bool lockAsLive(int fd) noexcept {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

FileProbe probeFile(const fs::path& path) {
    FileProbe probe;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return probe;
    probe.kind = S_ISREG(st.st_mode) ? FileProbe::Kind::RegularFile : FileProbe::Kind::Other;
    probe.identity =
        FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (probe.isRegularFile())
        probe.mode = static_cast<int>(st.st_mode & 07777);
    return probe;
}

void checkWritable(const fs::path& target, const FileProbe& probe) {
    refuseTarget(target, probe);
    // The new file is made, and named, in the target's folder. "/." fails for a folder that
    // is a file as creating in it would (ENOTDIR). AT_EACCESS: with the rights the write
    // would have.
    const fs::path folder = folderOf(target) / ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw systemFailure(TrackErrorKind::Create, target, errno);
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
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTemporaryName(name))
            continue;
        const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live writer holds the lock from before its file had this name until it has
        // another; a killed one holds nothing. The name must still lead to the file locked.
        struct stat held {
        }, named{};
        if (lockAsLive(fd) && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void SafeFileWriter::open(const FileProbe& probe) {
    failWritesBeyondTheSizeLimit();
    refuseTarget(m_target, probe);
    if (probe.isRegularFile())
        m_keepMode = probe.mode;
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

void SafeFileWriter::commit() {
    // The replaced file's permission bits, set before the new file has a name, so it never
    // shows with others.
    if (m_keepMode >= 0 && ::fchmod(m_fd, static_cast<mode_t>(m_keepMode)) != 0) {
        const int error = errno;
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
#ifdef __linux__
    if (m_unnamed) {
        commitUnnamed();
        return;
    }
#endif
    // Closed before it is named, so that a failure to write back shows here; a second
    // descriptor keeps the lock until the file has the target's name.
    const int lockHolder = ::dup(m_fd);
    const int closed = ::close(m_fd);
    m_fd = lockHolder;
    if (closed != 0) {
        const int error = errno;
        discard();
        throw systemFailure(TrackErrorKind::Write, m_target, error);
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    clearPendingTemp();
    m_open = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void SafeFileWriter::replacing(const FileProbe& probe) {
    try {
        refuseTarget(m_target, probe);
    } catch (...) {
        discard();
        throw;
    }
    m_keepMode = probe.isRegularFile() ? probe.mode : -1;
}

#ifdef __linux__
namespace {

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

} // namespace

bool SafeFileWriter::commitIfNew() {
    if (!m_open || !m_unnamed || m_keepMode >= 0)
        return false;
    if (linkUnnamed(m_fd, m_target) != 0)
        return false; // taken (or not to be named so): the caller looks, then commit() says why
    const int closed = ::close(m_fd);
    m_fd = -1;
    m_open = false;
    if (closed != 0)
        throw systemFailure(TrackErrorKind::Write, m_target, errno);
    return true;
}

void SafeFileWriter::commitUnnamed() {
    // A new output gets its name in one step. An existing one, or one that appeared since
    // the writer was made (the caller has already decided to write), is replaced through a
    // temporary name that lives only between two system calls, with signals held.
    int error = m_keepMode < 0 ? linkUnnamed(m_fd, m_target) : EEXIST;
    if (error == EEXIST) {
        SignalsHeld held;
        // Locked before it has a name: a sweep of stale temporaries leaves it alone while we
        // live, and removes it should we be killed before the rename.
        lockAsLive(m_fd);
        for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
            fs::path temp = temporaryName(m_target, attempt);
            error = linkUnnamed(m_fd, temp);
            if (error == EEXIST)
                continue;
            if (error == 0) {
                notePendingTemp(temp);
                if (::rename(temp.c_str(), m_target.c_str()) != 0) {
                    error = errno;
                    ::unlink(temp.c_str());
                }
                clearPendingTemp();
            }
            break;
        }
    }
    const int closed = ::close(m_fd);
    m_fd = -1;
    m_open = false;
    if (error != 0)
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    if (closed != 0)
        throw systemFailure(TrackErrorKind::Write, m_target, errno);
}
#endif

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
#endif

#ifndef __linux__
bool SafeFileWriter::commitIfNew() {
    return false; // the named file is renamed over the target once it has been looked at
}
#endif

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target)) {
    open(probeFile(m_target));
}

SafeFileWriter::SafeFileWriter(fs::path target, const FileProbe& probe)
    : m_target(std::move(target)) {
    open(probe);
}

SafeFileWriter::~SafeFileWriter() {
    discard();
}

void writeFileSafely(const fs::path& target, std::span<const std::uint8_t> data) {
    SafeFileWriter writer(target);
    writer.write(data);
    writer.commit();
}

} // namespace mc
