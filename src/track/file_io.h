#pragma once
// Reading a whole file and replacing a file safely.
//
// On Windows the source is opened, and the output created, with sharing denied, so no
// other program can open either while we hold it. POSIX has no mandatory locks; there the
// source is read in one go and closed at once, and the output is written to a fresh
// temporary file (created with O_EXCL under a random name) that only we know of until it
// is renamed over the target in one step.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace mc {

// An open source file, read only, held exclusively where the system allows it.
class InputFile {
public:
    // Throws TrackError(Open) when the file is missing, a folder, or cannot be opened.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads the whole file. Throws TrackError(Read) when the read fails.
    std::vector<std::uint8_t> readAll();

private:
    std::filesystem::path m_path;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// Writes a new file beside the target and renames it over the target only once every byte
// is written and the file is closed. Until commit() succeeds the target stays as it was;
// a writer destroyed without commit removes its temporary file.
class SafeFileWriter {
public:
    // Throws TrackError(Create) when the target is a folder or a read-only file, or the
    // temporary file cannot be created.
    explicit SafeFileWriter(std::filesystem::path target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Throws TrackError(Write) on a short or failed write.
    void write(std::span<const std::uint8_t> data);
    // Closes and renames. Throws TrackError(Write) when closing fails, TrackError(Create)
    // when the rename fails.
    void commit();

    const std::filesystem::path& tempPath() const noexcept { return m_temp; }

private:
    void discard() noexcept;

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    bool m_open = false;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

void writeFileSafely(const std::filesystem::path& target, std::span<const std::uint8_t> data);

// Removes the temporary file of the write in progress, if any. Safe to call from a signal
// handler: a program that is interrupted (Ctrl+C) calls it so that nothing half-written
// stays behind. The target is never touched. Does nothing on Windows, where the file is
// held with sharing denied until it is closed.
void discardPendingTemporaryFile() noexcept;

// True for an existing regular file (false for a missing name and for a folder).
bool fileExists(const std::filesystem::path& path);

} // namespace mc
