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

fs::path pictureFileName(const fs::path& source, const ConversionOptions& options,
                         std::uint16_t version) {
    fs::path::string_type name = outputFileName(source, options, version).filename().native();
    name.resize(name.size() - 4); // ".trk"
    if (nothingToWrite(options, version))
        name.pop_back(); // no letters: no blank before them either
    for (const char c : std::string_view(".png"))
        name.push_back(static_cast<fs::path::value_type>(c));
    fs::path picture = source;
    picture.replace_filename(name);
    return picture;
}

int runPicture(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s) {
    ProgressLine progress(s.err, s.errIsTerminal && !options.quiet, s.now, files.size());
    CliHost host(options.conversion, false, s, &progress);
    TrackConverter converter(host);
    converter.setLastAnswer(answerGivenInAdvance(options));
    std::vector<fs::path> sources;
    for (const auto& file : files)
        sources.push_back(platform::pathFromUtf8(file));
    converter.setRunSources(sources);
    const auto step = [&](const fs::path& source) -> ConversionOutcome {
        const TGRTrack& track = converter.loadTransformed(source);
        const fs::path output = pictureFileName(source, options.conversion, track.Version);
        // Asked and answered as for a converted track, and never pictured over a source (a
        // track named "Oval.png").
        std::optional<std::vector<std::uint8_t>> png;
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
