#include "file_io.h"

#include "file_io_private.h"
#include "track_error.h"
#include "windows_path.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

// The file layer on Windows: handles with sharing denied, a named temporary file moved
// into place.

namespace mc {

namespace fs = std::filesystem;

namespace file_io_detail {

std::string_view temporaryBuildMark() {
    return "w";
}

unsigned long processId() {
    return GetCurrentProcessId();
}

TrackErrorReason reasonOf(std::int64_t error, const fs::path& file) {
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

} // namespace file_io_detail

using namespace file_io_detail;

bool newFilesNamedInOneStep() noexcept {
    return false;
}

void discardPendingTemporaryFile() noexcept {}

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

// Whether a process of that number runs now (or may: when the system does not say).
bool processRuns(unsigned long id) {
    if (id == GetCurrentProcessId())
        return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// "CON.trk" opens the console, not a file: refused with its own reason.
void refuseDeviceName(TrackErrorKind kind, const fs::path& path) {
    if (isReservedDeviceName(path.filename().native()))
        throw TrackError(kind, path, TrackErrorReason::DeviceName);
}

} // namespace

void file_io_detail::refuseTarget(const fs::path& target, const FileProbe& probe) {
    refuseDeviceName(TrackErrorKind::Create, target);
    if (probe.kind == FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotARegularFile);
    if (probe.isRegularFile() && probe.readOnlyAttribute)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
}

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
    probe.nameIdentity = probe.identity;
    // A file removed and made anew may get the old one's number, not its write time.
    probe.changed =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    return probe;
}

InputFile::InputFile(const fs::path& path) : m_path(path) {
    refuseDeviceName(TrackErrorKind::Open, path);
    // Writing and deleting denied: nothing can change the file while we read it. Reading is
    // shared, so the preview drawing a track and Execute converting it can both hold it.
    HANDLE h =
        CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
    m_expected = probe;
    sweepFolderOnce(m_target);
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        fs::path temp = temporaryName(m_target, attempt);
        // Sharing denied, and CREATE_NEW never opens a file that is already there.
        HANDLE h = CreateFileW(systemPath(temp).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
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

namespace {

// Whether this process may add a file to `folder`, by the folder's access list; true where
// the system does not tell (no access list read, no token): the write then says.
bool mayAddFileTo(const fs::path& folder) {
    const std::wstring name = systemPath(folder);
    constexpr SECURITY_INFORMATION kWhat =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    GetFileSecurityW(name.c_str(), kWhat, nullptr, 0, &needed);
    if (needed == 0)
        return true;
    std::vector<BYTE> descriptor(needed);
    if (!GetFileSecurityW(name.c_str(), kWhat, descriptor.data(), needed, &needed))
        return true;
    HANDLE process = nullptr, token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process))
        return true;
    const BOOL duplicated = DuplicateToken(process, SecurityImpersonation, &token);
    CloseHandle(process);
    if (!duplicated)
        return true;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    DWORD wanted = FILE_ADD_FILE;
    MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = TRUE;
    const BOOL checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges,
                                     &privilegesSize, &granted, &allowed);
    CloseHandle(token);
    return !checked || allowed != FALSE;
}

} // namespace

std::string checkWritable(const fs::path& target, const FileProbe& probe, std::uint64_t bytes) {
    refuseTarget(target, probe);
    const FileProbe folder = probeFile(folderOf(target));
    if (folder.kind != FileProbe::Kind::Other)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NotFound);
    // The new file is made in the folder, also where it replaces one.
    if (!mayAddFileTo(folderOf(target)))
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::NoPermission);
    if (bytes == 0)
        return {};
    // The new file is whole before the old one goes: it needs room of its own. What the
    // volume grants this user (quotas included); a volume that does not answer is not checked.
    ULARGE_INTEGER available{};
    std::wstring folderName = systemPath(folderOf(target));
    if (!folderName.empty() && folderName.back() != L'\\' && folderName.back() != L'/')
        folderName += L'\\';
    if (!GetDiskFreeSpaceExW(folderName.c_str(), &available, nullptr, nullptr))
        return "free space";
    if (available.QuadPart < bytes)
        throw TrackError(TrackErrorKind::Create, target, TrackErrorReason::DiskFull);
    return {};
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
            const auto parts = parseTemporaryName(displayName(name));
            // Never a folder, a link, or a file someone made read-only.
            if (!parts ||
                (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                           FILE_ATTRIBUTE_READONLY)) != 0)
                continue;
            const std::uint64_t age = ticks(now) - ticks(found.ftLastWriteTime);
            constexpr std::uint64_t kSecond = 10'000'000ULL;
            if (!parts->windowsBuild) {
                // A POSIX run's (beside us under wine): its lock is not seen here.
                if (age < static_cast<std::uint64_t>(kUnprovenTemporaryAgeSeconds) * kSecond)
                    continue;
            } else if (processRuns(parts->process)) {
                // A live writer holds its file with sharing denied, so it cannot be opened
                // here; it closes the file just before renaming it, so a file written to in
                // the last minute is left too. One whose process is gone goes at once.
                if (age < 60ULL * kSecond)
                    continue;
            }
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

void SafeFileWriter::closeForNaming() {
    if (m_closed)
        return;
    m_closed = true;
    HANDLE h = static_cast<HANDLE>(m_handle);
    // Hidden while it is a temporary; an output is a plain file.
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
        basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    }
    const BOOL closed = CloseHandle(h);
    m_handle = nullptr;
    if (!closed) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Write, m_target, error);
    }
}

void SafeFileWriter::takeOverRights() {}

void SafeFileWriter::finishNamed() {
    m_open = false;
}

bool SafeFileWriter::nameFree() {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (MoveFileExW(systemPath(m_temp).c_str(), systemPath(m_target).c_str(), 0)) {
        finishNamed();
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    discard();
    throw systemFailure(TrackErrorKind::Create, m_target, error);
}

bool SafeFileWriter::nameOver() {
    const FileProbe now = probeFile(m_target);
    if (now.nameIdentity != m_expected.nameIdentity || now.changed != m_expected.changed)
        return false;
    if (!MoveFileExW(systemPath(m_temp).c_str(), systemPath(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        discard();
        throw systemFailure(TrackErrorKind::Create, m_target, error);
    }
    finishNamed();
    return true;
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

bool fillEmptyFileInPlace(const fs::path&, std::span<const std::uint8_t>, std::size_t) {
    return false;
}

bool newFilesNeedAPlaceholder(const fs::path&) {
    return false; // a new file is created at its name with sharing denied
}

} // namespace mc
