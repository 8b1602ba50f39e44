/*
 * Runs --picture as a batch: for each source, runBatch calls a step that loads and transforms the
 * track, names the PNG and leaves the overwrite decision to the converter's writeOutput. One
 * converter and one host serve the whole run, so an answer for all files carries over from file to
 * file.
 */
#include "picture_command.h"

#include "batch_run.h"
#include "cli_host.h"
#include "convert/converter.h"
#include "convert/output_name.h"
#include "platform/fs_path.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"
#include "track/file_io.h"

#include <memory>
#include <optional>
#include <vector>

namespace mc {

namespace fs = std::filesystem;

int runPicture(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s) {
    // Declared before the host, which keeps a pointer to it.
    ProgressLine progress(s.err, s.errIsTerminal && !options.quiet, s.now, files.size());
    CliHost host(options.conversion, false, s, &progress);
    TrackConverter converter(host);
    converter.setLastAnswer(answerGivenInAdvance(options));
    converter.setRunSources(platform::pathsFromUtf8(files));
    const auto step = [&](const fs::path& source) -> ConversionOutcome {
        const TGRTrack& track = converter.loadTransformed(source);
        const fs::path output = pictureFileName(source, options.conversion, track.Version);
        // Asked and answered as for a converted track, and never pictured over a source (a
        // track named "Oval.png").
        std::optional<std::vector<std::uint8_t>> png;
        // The track is drawn only when a writer is asked for, so a kept file costs no drawing; a
        // repeated call for the same track reuses the encoded bytes.
        return converter.writeOutput(output, source, nullptr, [&](const FileProbe& probe) {
            if (!png)
                png = encodePng(renderTrack(track));
            auto writer = std::make_unique<SafeFileWriter>(output, probe);
            writer->write(*png);
            return writer;
        });
    };
    return runBatch(
        files, host, step, [&] { return converter.lastAnswer(); }, options, progress, s);
}

} // namespace mc
