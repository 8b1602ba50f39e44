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

// The output of `source` with `options`, as a full name; nothing when the track does not
// load or nothing is written for it.
std::optional<std::string> outputOf(const std::string& source, const ConversionOptions& options) {
    TGRTrack track;
    try {
        LoadTrack(track, platform::pathFromUtf8(source));
    } catch (const std::exception&) {
        return std::nullopt; // Execute fails on it: it writes nothing
    }
    if (nothingToWrite(options, track.Version))
        return std::nullopt;
    return platform::utf8FromPath(
        outputFileName(platform::pathFromUtf8(source), options, track.Version));
}

// Whether some file of `candidates` may be an output of `source`: its name begins with the
// source's less its last four characters and a blank. Spares loading the others.
bool mayHaveOutputAmong(const std::string& source, const std::set<std::string>& candidates) {
    const std::string stem = source.substr(0, source.size() > 4 ? source.size() - 4 : 0) + " ";
    for (auto it = candidates.lower_bound(stem); it != candidates.end(); ++it) {
        if (it->compare(0, stem.size(), stem) != 0)
            break;
        if (it->size() > source.size())
            return true;
    }
    return false;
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
            if (!mayHaveOutputAmong(file, candidates))
                continue;
            if (const auto output = outputOf(file, options))
                outputs.insert(*output);
        }
    }
    BatchSources batch;
    for (std::size_t i = 0; i < files.size(); ++i)
        (left[i] ? batch.leftOut : batch.sources).push_back(files[i]);
    return batch;
}

} // namespace mc
