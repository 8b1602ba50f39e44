#include "picture_command.h"

#include "batch_run.h"
#include "cli_host.h"
#include "convert/mirror.h"
#include "convert/output_name.h"
#include "convert/reverse.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"
#include "track/file_io.h"
#include "track/track_file.h"

namespace mc {

namespace fs = std::filesystem;

fs::path pictureFileName(const fs::path& source, bool mirror, bool reverse, bool upgrade) {
    fs::path::string_type name =
        outputFileName(source, mirror, reverse, upgrade).filename().native();
    name.resize(name.size() - 4); // ".trk"
    if (!name.empty() && name.back() == ' ')
        name.pop_back(); // no letters: no blank before them either
    for (const char c : std::string_view(".png"))
        name.push_back(static_cast<fs::path::value_type>(c));
    fs::path picture = source;
    picture.replace_filename(name);
    return picture;
}

int runPicture(const std::vector<std::string>& files, bool mirror, bool reverse, bool yesToAll,
               bool noToAll, CliStreams s) {
    CliHost host(mirror, reverse, s);
    // The flags answer in advance, as Yes to All or No to All given at the first question.
    std::int32_t last = yesToAll ? answer::YesToAll : noToAll ? answer::NoToAll : answer::None;
    const auto step = [&](const fs::path& source) -> ConversionOutcome {
        TGRTrack track;
        LoadTrack(track, source);
        if (mirror)
            MirrorTrack(track);
        if (reverse)
            ReverseTrack(track);
        const fs::path output =
            pictureFileName(source, mirror, reverse, track.Version < layout::kVersionWritten);
        // Asked and answered as for a converted track.
        if (fileExists(output) && last != answer::NoToAll && last != answer::YesToAll)
            last = host.askOverwrite(TrackConverter::questionText(output));
        if (!fileExists(output) || last == answer::Yes || last == answer::YesToAll) {
            writePng(renderTrack(track), output);
            return {ConversionOutcome::Kind::Written, output};
        }
        return {ConversionOutcome::Kind::Kept, output};
    };
    return runBatch(
        files, host, step, [&] { return last; }, s);
}

} // namespace mc
