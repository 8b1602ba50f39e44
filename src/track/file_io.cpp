#include "file_io.h"

#include "track_error.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mc {

namespace fs = std::filesystem;

bool fileExists(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

namespace {

// A name for the temporary file; random so that two runs never pick the same one.
fs::path temporaryName(const fs::path& target, unsigned attempt)
{
    thread_local std::mt19937_64 rng{std::random_device{}()};
    const auto dir = target.parent_path();
    const std::string name = ".circuiteer-" + std::to_string(rng() % 1'000'000'000ULL) + "-" +
                             std::to_string(attempt) + ".tmp";
    return dir.empty() ? fs::path(name) : dir / name;
}

constexpr unsigned kTempAttempts = 100;

// What a failure of the system means for the user; SystemError where nothing more fits.
#ifdef _WIN32
using SystemCode = DWORD;

TrackErrorReason reasonOf(SystemCode error, const fs::path& file)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return TrackErrorReason::NotFound;
    case ERROR_ACCESS_DENIED: {
        // Opening a folder as a file is refused as access denied.
        std::error_code ec;
        return fs::is_directory(file, ec) ? TrackErrorReason::NotARegularFile : TrackErrorReason::NoPermission;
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

TrackErrorReason reasonOf(SystemCode error, const fs::path&)
{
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

TrackError systemFailure(TrackErrorKind kind, const fs::path& file, SystemCode error)
{
    const TrackErrorReason reason = reasonOf(error, file);
    return TrackError(kind, file, reason, TrackPart::None,
                      reason == TrackErrorReason::SystemError ? static_cast<int>(error) : 0);
}

#ifndef _WIN32
// The temporary file being written, kept where a signal handler can reach it without
// allocating: its name in a fixed buffer, and a flag that says whether it is there.
char g_pendingTemp[4096];
volatile std::sig_atomic_t g_pendingTempSet = 0;

void notePendingTemp(const fs::path& temp) noexcept
{
    const std::string& name = temp.native();
    if (name.size() >= sizeof g_pendingTemp)
        return;
    g_pendingTempSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(g_pendingTemp, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_pendingTempSet = 1;
}

void clearPendingTemp() noexcept { g_pendingTempSet = 0; }
#endif

} // namespace

void discardPendingTemporaryFile() noexcept
{
#ifndef _WIN32
    if (g_pendingTempSet) {
        ::unlink(g_pendingTemp);
        g_pendingTempSet = 0;
    }
#endif
}

#ifdef _WIN32

InputFile::InputFile(const fs::path& path) : m_path(path)
{
    // Sharing denied: no other program can open the file while we read it.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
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

InputFile::~InputFile()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

std::size_t InputFile::readSome(std::span<std::uint8_t> out)
{
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(m_handle), out.data(), chunk, &got, nullptr))
        throw systemFailure(TrackErrorKind::Read, m_path, GetLastError());
    return got;
}

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target))
{
    const DWORD attrs = GetFileAttributesW(m_target.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw TrackError(TrackErrorKind::Create, m_target, TrackErrorReason::NotARegularFile);
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY) != 0)
        throw TrackError(TrackErrorKind::Create, m_target, TrackErrorReason::NoPermission);
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        // Sharing denied, and CREATE_NEW never opens a file that is already there.
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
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

void SafeFileWriter::write(std::span<const std::uint8_t> data)
{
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

void SafeFileWriter::commit()
{
    const BOOL closed = CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    if (!closed) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Write, m_target, error);
    }
    if (!MoveFileExW(m_temp.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    m_open = false;
}

void SafeFileWriter::discard() noexcept
{
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    if (m_open) {
        DeleteFileW(m_temp.c_str());
        m_open = false;
    }
}

#else

InputFile::InputFile(const fs::path& path) : m_path(path)
{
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

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputFile::readSome(std::span<std::uint8_t> out)
{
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
void failWritesBeyondTheSizeLimit() noexcept
{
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
    SignalsHeld() noexcept
    {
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

fs::path folderOf(const fs::path& target)
{
    const fs::path dir = target.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

} // namespace

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target))
{
    failWritesBeyondTheSizeLimit();
    // A read-only output is not replaced, though rename() would allow it: the user (or
    // another program) protected it. Nor is anything but a regular file (a FIFO, a device).
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw TrackError(TrackErrorKind::Create, m_target, TrackErrorReason::NotARegularFile);
        if ((st.st_mode & 0222) == 0 || ::access(m_target.c_str(), W_OK) != 0)
            throw TrackError(TrackErrorKind::Create, m_target, TrackErrorReason::NoPermission);
        m_keepMode = static_cast<int>(st.st_mode & 07777);
    }
#ifdef __linux__
    // An unnamed file in the target's folder: whatever happens to us before commit, it
    // vanishes with us and never shows in the folder.
    const int unnamed = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        m_fd = unnamed;
        m_unnamed = true;
        m_open = true;
        return;
    }
    // Without support for unnamed files the system answers one of these; then as elsewhere.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw systemFailure(TrackErrorKind::Create, m_target, errno);
#endif
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        int openError = 0;
        int fd = -1;
        {
            SignalsHeld held;
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openError = errno;
            if (fd >= 0)
                notePendingTemp(temp);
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

void SafeFileWriter::write(std::span<const std::uint8_t> data)
{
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

void SafeFileWriter::commit()
{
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
    const int closed = ::close(m_fd);
    m_fd = -1;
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
}

#ifdef __linux__
namespace {

// Gives the open unnamed file `fd` the name `name`; fails with EEXIST when the name is taken.
int linkUnnamed(int fd, const fs::path& name) noexcept
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // No /proc: linking the descriptor itself works with the right privilege.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

} // namespace

void SafeFileWriter::commitUnnamed()
{
    // A new output gets its name in one step. An existing one, or one that appeared since
    // the writer was made (the caller has already decided to write), is replaced through a
    // temporary name that lives only between two system calls, with signals held.
    int error = m_keepMode < 0 ? linkUnnamed(m_fd, m_target) : EEXIST;
    if (error == EEXIST) {
        SignalsHeld held;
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

void SafeFileWriter::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_open) {
        if (!m_unnamed) {
            clearPendingTemp();
            ::unlink(m_temp.c_str());
        }
        m_open = false;
    }
}
#endif

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void writeFileSafely(const fs::path& target, std::span<const std::uint8_t> data)
{
    SafeFileWriter writer(target);
    writer.write(data);
    writer.commit();
}

} // namespace mc
