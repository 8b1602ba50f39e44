#include "window/batch_sources.h"

#include "platform/fs_path.h"

#include "convert/output_name.h"
#include "track/track_file.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>

namespace mc {

namespace {

// The version `source` is stored in; nothing when the track does not load (Execute fails on
// it: it writes nothing).
std::optional<std::uint16_t> storedVersion(const std::string& source) {
    TGRTrack track;
    try {
        LoadTrack(track, platform::pathFromUtf8(source));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return track.Version;
}

// The names of `candidates` that may be outputs of `source` by their start
// (outputNamePrefix) and are longer than it; the others need not be looked at.
std::vector<std::string> namesAfterPrefix(const std::string& source,
                                          const std::set<std::string>& candidates) {
    const std::string prefix =
        platform::utf8FromPath(outputNamePrefix(platform::pathFromUtf8(source)));
    std::vector<std::string> names;
    for (auto it = candidates.lower_bound(prefix); it != candidates.end(); ++it) {
        if (it->compare(0, prefix.size(), prefix) != 0)
            break;
        if (it->size() > source.size())
            names.push_back(*it);
    }
    return names;
}

} // namespace

BatchSources batchSources(const std::vector<std::string>& files,
                          const std::set<std::string>& foundInFolder,
                          const ConversionOptions& options) {
    std::set<std::string> candidates;
    for (const std::string& file : files)
        if (foundInFolder.contains(file))
            candidates.insert(file);
    std::vector<bool> left(files.size(), false);
    if (!candidates.empty()) {
        std::vector<std::size_t> order(files.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&files](std::size_t a, std::size_t b) {
            return files[a].size() < files[b].size();
        });
        std::set<std::string> outputs; // of the sources settled so far
        for (const std::size_t i : order) {
            const std::string& file = files[i];
            if (candidates.contains(file) && outputs.contains(file)) {
                left[i] = true;
                continue;
            }
            const std::vector<std::string> names = namesAfterPrefix(file, candidates);
            if (names.empty())
                continue;
            const auto version = storedVersion(file);
            if (!version)
                continue;
            for (const std::string& name : names)
                if (isOutputOf(platform::pathFromUtf8(name), platform::pathFromUtf8(file), options,
                               *version))
                    outputs.insert(name);
        }
    }
    BatchSources batch;
    for (std::size_t i = 0; i < files.size(); ++i)
        (left[i] ? batch.leftOut : batch.sources).push_back(files[i]);
    return batch;
}

} // namespace mc
