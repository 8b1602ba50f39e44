#pragma once
// Reading a source file and replacing a file safely.
//
// On Windows the source is opened with writing and deleting denied to others (readers may
// share it), and the output is created with sharing denied, so nothing can change the one or
// open the other while we hold it. POSIX has no mandatory locks; there the
// output is written to a file that only we know of and that gets its name only once it is
// complete: on Linux an unnamed file (O_TMPFILE) that is linked in when done, elsewhere (and
// on file systems without unnamed files) a fresh temporary file created with O_EXCL under a
// random name, renamed over the target in one step.
//
// Replacing an existing file needs a name for the new content before it takes the target's
// (on Linux only between two system calls). The writer holds a lock on the file (flock) from
// before it has a name, so a run killed in that moment leaves a temporary file nobody holds:
// the next write into that folder removes such stale temporaries, and never one a live run
// holds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mc {

// Which file a name leads to: the device and inode number (on Windows the volume's serial
// number and the file ID). Two names with one identity name the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// What stands at a name, found with one look at the file system: links followed for what
// the name leads to, and the name itself (a link) told apart.
struct FileProbe {
    enum class Kind {
        Missing,     // nothing (or the look failed)
        RegularFile, // a file: an output of that name "exists"
        Other,       // a folder, a FIFO, a device...
    };
    Kind kind = Kind::Missing;
    std::optional<FileIdentity> identity; // where the system tells it
    int mode = -1;                        // RegularFile: its permission bits (POSIX)
    bool readOnlyAttribute = false;       // Windows: the file's read-only attribute
    bool link = false;                    // the name is a symbolic link (dangling or not)
    // What the name itself is (the link, not its target): what a replacement replaces.
    std::optional<FileIdentity> nameIdentity;
    long owner = -1; // POSIX: the owner and group of what stands at the name
    long group = -1;
    // When the name's file last changed (POSIX: its status change time in nanoseconds;
    // Windows: its last write time): a file removed and made anew may get the old one's
    // number, not its change time.
    std::int64_t changed = 0;

    bool isRegularFile() const noexcept { return kind == Kind::RegularFile; }
    // An output of that name exists: a file, or a link that leads to one or to nothing. A
    // replacement replaces the link, never what it leads to.
    bool isExistingOutput() const noexcept {
        return kind == Kind::RegularFile || (link && kind == Kind::Missing);
    }
    // Something stands at the name (the name is taken).
    bool nameTaken() const noexcept { return kind != Kind::Missing || link; }
};

FileProbe probeFile(const std::filesystem::path& path);

// An open source file, read only, held exclusively where the system allows it.
class InputFile {
  public:
    // Throws TrackError(Open) when the file is missing, is not a regular file (a folder, a
    // FIFO, a device: refused at once, without waiting for a writer), or cannot be opened.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file's size when it was opened.
    std::uint64_t size() const noexcept { return m_size; }
    // Reads up to out.size() bytes; returns how many, 0 at the end of the file. Throws
    // TrackError(Read) when the read fails.
    std::size_t readSome(std::span<std::uint8_t> out);

  private:
    std::filesystem::path m_path;
    std::uint64_t m_size = 0;
    void* m_handle = nullptr; // Windows: the file's handle
    int m_fd = -1;            // POSIX: the file's descriptor
};

// Writes a new file beside the target and gives it the target's name only once every byte
// is written. Until commit() succeeds the target stays as it was; a writer destroyed
// without commit leaves nothing behind. A replaced target's permission bits carry over.
class SafeFileWriter {
  public:
    // Throws TrackError(Create) when the target is a folder (or anything but a regular
    // file) or read-only, or the new file cannot be created.
    explicit SafeFileWriter(std::filesystem::path target);
    // The same, for a caller that has just looked at the target: `probe` is what stands there.
    SafeFileWriter(std::filesystem::path target, const FileProbe& probe);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Throws TrackError(Write) on a short or failed write; a write beyond the process's
    // file size limit is such a failure too, not the end of the process.
    void write(std::span<const std::uint8_t> data);
    // Closes and names the file, replacing whatever stands at the name then. Throws
    // TrackError(Write) when closing fails, TrackError(Create) when naming it fails.
    void commit();

    // Closes and names the file only if the name still shows what the last look found
    // (the constructor's probe, or replacing()'s): a free name is taken in one step that
    // fails if something has it meanwhile; an existing file is replaced only while the name
    // leads to that same file (or link). Returns false, with nothing changed and the writer
    // still open, when the name shows something else: the caller looks again, asks again if
    // needed, and calls replacing() and this again (or drops the writer). Throws as commit().
    bool commitAsLookedAt();

    // For a writer made before anyone looked at the target (with a FileProbe of nothing):
    // gives the file the target's name in one step if nothing has that name, and says
    // whether it did. Otherwise (the name is taken, or naming failed, or the file has a
    // name already) nothing has changed and the writer is still open: the caller looks at
    // the target, then calls replacing() and commit(), or drops the writer. Throws
    // TrackError(Write) only when the file was named but closing it failed.
    bool commitIfNew();
    // Before commit() of a writer made without a look at the target: `probe` is what stands
    // there now. Refuses what the constructor would have refused (TrackError(Create)), and
    // a replaced file's permission bits carry over.
    void replacing(const FileProbe& probe);

    // The name of the file being written, or an empty path while it has none (Linux).
    const std::filesystem::path& tempPath() const noexcept { return m_temp; }

  private:
    void open(const FileProbe& probe);
    void discard() noexcept;
    // Closes the file for writing once (its data then reaches the system).
    void closeForNaming();
    // Names the file where the look found the name free / found m_expected; false when
    // the name shows something else now.
    bool nameFree();
    bool nameOver();
    void takeOverRights();
    void finishNamed();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    FileProbe m_expected; // what the last look at the target found
    bool m_open = false;
    bool m_closed = false;
    void* m_handle = nullptr; // Windows: the file's handle
    int m_fd = -1;            // POSIX: the file's descriptor
    bool m_unnamed = false;   // O_TMPFILE: no name until commit
};

void writeFileSafely(const std::filesystem::path& target, std::span<const std::uint8_t> data);

// Fills `target` in place when it is an empty regular file with one name, not a link: a
// placeholder another program made for us and may hold open, reading the result through its
// own descriptor once we are done (as tumbler, the file manager's thumbnail service, does with
// the temporary file it hands to a thumbnailer). Replacing such a name with a new file would
// leave that program reading its empty one. The first `headerBytes` bytes (a file type's
// signature) are written last, so the file shows what it is only once all the rest is in
// it; a failed write empties it again. The file is locked (flock) while it is filled, so
// one filler at a time writes into it. Returns false, having changed nothing, when anything
// else stands at the name (nothing, a non-empty file, a link, a folder, a file with a second
// name), when another filler holds its lock, or on a system without this (Windows, where the file
// would be held with sharing denied). Throws TrackError(Write) when writing fails.
bool fillEmptyFileInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> data,
                          std::size_t headerBytes);

// Throws the TrackError(Create) that SafeFileWriter would throw for `target` (with `probe`,
// what stands there): not a regular file, read-only, a folder we may not write in or that is
// missing; and where the system tells it, what writing `bytes` there would meet: a name
// longer than the folder takes, another user's file in a sticky folder, the file size limit,
// no free inode (POSIX), too little free space (POSIX, and on Windows the room the volume
// grants the user) (TrackError(Create) with the reason the write would give). Creates and
// changes nothing: what a dry run checks.
// Returns what it could not check, for the dry run to say rather than promise (empty when
// everything was checked): "free space" where the file system does not tell its size (an
// unlimited tmpfs reports no blocks at all), "name length" where it does not tell the
// longest name it takes; on Windows "free space" where the volume does not answer.
std::string checkWritable(const std::filesystem::path& target, const FileProbe& probe,
                          std::uint64_t bytes = 0);

// Whether new files in `folder` get their name the third way, on a file system with neither
// links nor a rename that refuses a taken name (FAT or exFAT through FUSE, phones over
// MTP): the name is first taken by an empty file created exclusively, and the finished file
// is renamed over it while the name still leads to that placeholder. For the dry run to say
// so. A file system whose type is not known to have links is tried once (a temporary of
// ours given a second name and removed again); never on Windows.
bool newFilesNeedAPlaceholder(const std::filesystem::path& folder);

// Removes from `folder` the temporary files of writes that ended without cleaning up (a
// killed run): those of this program's exact naming (isTemporaryName) that no live writer
// holds and that have not been written to for ten minutes (on Windows, the Windows build's
// own go at once once their process is gone). The writer calls
// it once for each folder a process writes into.
void removeStaleTemporaries(const std::filesystem::path& folder) noexcept;

// Whether `name` (a file name without folder) is one the writer gives its temporary files.
bool isTemporaryName(std::string_view name);

// Whether new files get their name in one step that fails when the name is taken, so that
// a writer may be made before looking at the target (commitIfNew): on Linux with unnamed
// files (O_TMPFILE), until a folder turned out not to have them.
bool newFilesNamedInOneStep() noexcept;

// For tests: with `named` the writer works as on a file system without unnamed files
// (O_TMPFILE), through a named temporary file from the start.
void useNamedTemporaryFiles(bool named) noexcept;

// For tests only: `hook` (empty: none) is called by every writer with its target just
// before it names its file, after the last look at the target: the moment another program
// may create or change the name; and by fillEmptyFileInPlace just before it writes the
// header bytes, when all the rest is in the file.
void setBeforeNamingHookForTests(std::function<void(const std::filesystem::path&)> hook);

// For tests only: `hook` (empty: none) is called by a replacing writer with its target after
// its last look at the name, just before the rename: what is put at the name then is caught
// where the file system exchanges names in one step (RENAME_EXCHANGE).
void setAfterLastLookHookForTests(std::function<void(const std::filesystem::path&)> hook);

// Removes the temporary file of the write in progress, if it has a name. Safe to call from
// a signal handler: a program that is interrupted (Ctrl+C) calls it so that nothing
// half-written stays behind. The target is never touched. Does nothing on Windows, where
// the file is held with sharing denied until it is closed.
void discardPendingTemporaryFile() noexcept;

// True for an existing regular file (false for a missing name and for a folder).
bool fileExists(const std::filesystem::path& path);

} // namespace mc
