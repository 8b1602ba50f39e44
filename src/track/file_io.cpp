/*
 * Holds the system-independent half of safe file replacement: temporary names, the once-per-folder
 * sweep and the commit sequence. A writer is opened against a probe of its target, filled, closed
 * and then named, and that probe decides whether naming expects a free name or a known file. When
 * the name has changed meanwhile, the target is probed again and naming is retried.
 */
#include "file_io.h"

#include "file_io_private.h"
#include "track_error.h"

#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

// The file layer's shared part; what differs by system is in file_io_posix.cpp and
// file_io_windows.cpp, of which CMake builds one.

namespace mc {

namespace fs = std::filesystem;

namespace file_io_detail {

std::atomic<bool> g_namedTemporaries{false};

// The name goes beside the target, so the later rename stays within one folder. parseTemporaryName
// reads this same layout back, so the two must change together. The generator is per thread and
// needs no lock.
fs::path temporaryName(const fs::path& target, unsigned /*attempt: a fresh random part each*/) {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string name = std::string(kTempPrefix) + std::string(temporaryBuildMark()) +
                       std::to_string(processId()) + "-";
    for (std::size_t i = 0; i < kTempRandomLength; ++i)
        name += kTempRandomDigits[rng() % kTempRandomDigits.size()];
    name += kTempSuffix;
    const auto dir = target.parent_path();
    return dir.empty() ? fs::path(name) : dir / name;
}

fs::path folderOf(const fs::path& target) {
    const fs::path dir = target.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    return dir.empty() ? fs::path(".") : dir;
}

void sweepFolderOnce(const fs::path& target) {
    static std::mutex mutex;
    static std::set<fs::path> swept;
    const fs::path folder = folderOf(target);
    {
        const std::lock_guard lock(mutex);
        // The insert decides which thread sweeps. The lock is released before the sweep, so a slow
        // folder holds up nobody else. Paths are compared as spelled, so a folder reached by two
        // spellings is swept once for each.
        if (!swept.insert(folder).second)
            return;
    }
    removeStaleTemporaries(folder);
}

namespace {

// Takes a run of 1 to `most` decimal digits from the front of `text`.
std::optional<unsigned long> takeDigits(std::string_view& text, std::size_t most) {
    std::size_t n = 0;
    unsigned long value = 0;
    // Stops at the first non-digit or after `most` digits: "123-ab" yields 123 and leaves "-ab".
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9')
        value = value * 10 + static_cast<unsigned long>(text[n++] - '0');
    if (n == 0)
        return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<TemporaryNameParts> parseTemporaryName(std::string_view name) {
    if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix))
        return std::nullopt;
    name.remove_prefix(kTempPrefix.size());
    name.remove_suffix(kTempSuffix.size());
    TemporaryNameParts parts;
    parts.windowsBuild = takeChar(name, 'w');
    const auto process = takeDigits(name, 10);
    // The random part must match in length and alphabet, so a file that merely shares the prefix
    // and suffix is not taken for a temporary. An eleventh process digit is left over and fails
    // the '-' test.
    if (!process || !takeChar(name, '-') || name.size() != kTempRandomLength ||
        name.find_first_not_of(kTempRandomDigits) != std::string_view::npos)
        return std::nullopt;
    parts.process = *process;
    return parts;
}

TrackError systemFailure(TrackErrorKind kind, const fs::path& file, std::int64_t error) {
    const TrackErrorReason reason = reasonOf(error, file);
    // The raw system number is kept only when no more specific reason was found; otherwise it is
    // 0.
    return TrackError(kind, file, reason, TrackPart::None,
                      reason == TrackErrorReason::SystemError ? static_cast<int>(error) : 0);
}

} // namespace file_io_detail

using namespace file_io_detail;

bool fileExists(const fs::path& path) {
    return probeFile(path).isRegularFile();
}

bool isTemporaryName(std::string_view name) {
    return parseTemporaryName(name).has_value();
}

void useNamedTemporaryFiles(bool named) noexcept {
    g_namedTemporaries = named;
}

namespace {

std::mutex g_hookMutex;
std::function<void(const fs::path&)> g_beforeNaming;
std::function<void(const fs::path&)> g_afterLastLook;

} // namespace

void file_io_detail::runBeforeNamingHook(const fs::path& target) {
    std::function<void(const fs::path&)> hook;
    {
        const std::lock_guard lock(g_hookMutex);
        // Copied under the lock and called outside it, so a hook may set another hook without
        // deadlocking on the mutex.
        hook = g_beforeNaming;
    }
    if (hook)
        hook(target);
}

void setBeforeNamingHookForTests(std::function<void(const fs::path&)> hook) {
    const std::lock_guard lock(g_hookMutex);
    g_beforeNaming = std::move(hook);
}

void file_io_detail::runAfterLastLookHook(const fs::path& target) {
    std::function<void(const fs::path&)> hook;
    {
        const std::lock_guard lock(g_hookMutex);
        hook = g_afterLastLook;
    }
    if (hook)
        hook(target);
}

void setAfterLastLookHookForTests(std::function<void(const fs::path&)> hook) {
    const std::lock_guard lock(g_hookMutex);
    g_afterLastLook = std::move(hook);
}

bool SafeFileWriter::commitAsLookedAt() {
    if (!m_open)
        throw TrackError(TrackErrorKind::Create, m_target);
    // Closing comes before the hook, so the hook sees the last moment before the name is taken.
    closeForNaming();
    runBeforeNamingHook(m_target);
    return m_expected.nameTaken() ? nameOver() : nameFree();
}

bool SafeFileWriter::commitIfNew() {
    if (!m_open || m_expected.nameTaken())
        return false;
    return commitAsLookedAt();
}

void SafeFileWriter::commit() {
    // Whatever stands at the name when it is named is replaced: a look again each time
    // something else took the name meanwhile.
    for (unsigned round = 0; round < kTempAttempts; ++round) {
        if (commitAsLookedAt())
            return;
        // Takes the new state of the name as the expected one for the next round. If a folder has
        // appeared there, this throws instead of retrying.
        replacing(probeFile(m_target));
    }
    discard();
    throw TrackError(TrackErrorKind::Create, m_target);
}

void SafeFileWriter::replacing(const FileProbe& probe) {
    try {
        refuseTarget(m_target, probe);
    } catch (...) {
        // A refused target also ends the write: the new file is dropped before the error goes on,
        // and m_expected keeps its old value.
        discard();
        throw;
    }
    m_expected = probe;
}

SafeFileWriter::SafeFileWriter(fs::path target) : m_target(std::move(target)) {
    // Probes m_target, since the parameter has already been moved from.
    open(probeFile(m_target));
}

SafeFileWriter::SafeFileWriter(fs::path target, const FileProbe& probe)
    : m_target(std::move(target)) {
    open(probe);
}

SafeFileWriter::~SafeFileWriter() {
    // Runs after a successful commit too, so discard must leave a file that already has its final
    // name alone.
    discard();
}

void writeFileSafely(const fs::path& target, std::span<const std::uint8_t> data) {
    // If writing or committing throws, the writer's destructor drops the unfinished file.
    SafeFileWriter writer(target);
    writer.write(data);
    writer.commit();
}

} // namespace mc
