#include "file_io.h"

#include "track_error.h"

#include <algorithm>
#include <atomic>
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
        throw TrackError(TrackErrorKind::Open, path);
    m_handle = h;
}

InputFile::~InputFile()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

std::vector<std::uint8_t> InputFile::readAll()
{
    HANDLE h = static_cast<HANDLE>(m_handle);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0)
        throw TrackError(TrackErrorKind::Read, m_path);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(h, data.data() + done, chunk, &got, nullptr))
            throw TrackError(TrackErrorKind::Read, m_path);
        if (got == 0)
            break; // the file shrank meanwhile
        done += got;
    }
    data.resize(done);
    return data;
}

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target))
{
    const DWORD attrs = GetFileAttributesW(m_target.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        throw TrackError(TrackErrorKind::Create, m_target);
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
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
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
        if (!WriteFile(h, data.data() + done, chunk, &put, nullptr) || put == 0) {
            discard();
            throw TrackError(TrackErrorKind::Write, m_target);
        }
        done += put;
    }
}

void SafeFileWriter::commit()
{
    const BOOL closed = CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    if (!closed) {
        discard();
        throw TrackError(TrackErrorKind::Write, m_target);
    }
    if (!MoveFileExW(m_temp.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        discard();
        throw TrackError(TrackErrorKind::Create, m_target);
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
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw TrackError(TrackErrorKind::Open, path);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw TrackError(TrackErrorKind::Open, path);
    }
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<std::uint8_t> InputFile::readAll()
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || st.st_size < 0)
        throw TrackError(TrackErrorKind::Read, m_path);
    // One byte more than the size, so a file that grew meanwhile is noticed and read on.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == data.size())
            data.resize(data.size() * 2);
        const ssize_t got = ::read(m_fd, data.data() + done, data.size() - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw TrackError(TrackErrorKind::Read, m_path);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    return data;
}

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target))
{
    // A read-only output is not replaced, though rename() would allow it: the user (or
    // another program) protected it.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(m_target.c_str(), W_OK) != 0))
        throw TrackError(TrackErrorKind::Create, m_target);
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        // Signals wait while the file comes into being and its name is noted, so an
        // interruption never finds a temporary file it does not know of.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int openError = errno;
        if (fd >= 0)
            notePendingTemp(temp);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = std::move(temp);
            m_open = true;
            return;
        }
        if (openError != EEXIST)
            break;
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
            discard();
            throw TrackError(TrackErrorKind::Write, m_target);
        }
        done += static_cast<std::size_t>(put);
    }
}

void SafeFileWriter::commit()
{
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        discard();
        throw TrackError(TrackErrorKind::Write, m_target);
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        discard();
        throw TrackError(TrackErrorKind::Create, m_target);
    }
    clearPendingTemp();
    m_open = false;
}

void SafeFileWriter::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_open) {
        clearPendingTemp();
        ::unlink(m_temp.c_str());
        m_open = false;
    }
}

#endif

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

std::vector<std::uint8_t> readWholeFile(const fs::path& path)
{
    InputFile file(path);
    return file.readAll();
}

void writeFileSafely(const fs::path& target, std::span<const std::uint8_t> data)
{
    SafeFileWriter writer(target);
    writer.write(data);
    writer.commit();
}

} // namespace mc
