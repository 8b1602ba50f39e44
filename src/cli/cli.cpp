/*
 * Reads the command line with CLI11 and hands it to one of four jobs: thumbnail, info, picture or
 * conversion. runCommand declares the options, bound to local variables that the parser fills,
 * then picks the job and returns its exit status. Conflicts between options are declared to the
 * parser, while a missing FILE and a bad output folder are checked by hand afterwards. runCli
 * wraps all this and checks at the end that the output really got written.
 */
#include "cli.h"

#include "batch_run.h"
#include "cli_host.h"
#include "convert/converter.h"
#include "convert/failure_text.h"
#include "help_format.h"
#include "picture_command.h"
#include "convert/terminal_text.h"
#include "thumbnail_command.h"
#include "track/track_error.h"
#include "track/track_file.h"
#include "track_info.h"
#include "text/message.h"
#include "version.h"
#include "platform/fs_path.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace mc {

namespace fs = std::filesystem;
using platform::pathFromUtf8;

namespace {

// A constant cannot depend on the language chosen at run time, so the text is only marked here and
// goes through tr in runCommand.
constexpr std::string_view kDescription = text::mark(R"(Mirrors and reverses GeneRally tracks.

Each FILE is converted as the window's Execute does with the same options ticked: the
track is mirrored left to right (--mirror) and/or turned to be driven the other way
(--reverse), mirroring first, and written beside the source (or into --output-dir) as
"NAME M.trk", "NAME R.trk" or "NAME MR.trk"; a track older than format 0x105 is upgraded
and gets a "U" as well ("NAME U.trk" with no option). A current track with no option is
left alone. The source is never written, nor any output that is a source of the same run
(by name, or as the same file through a link).

When an output exists, --yes-to-all replaces it and --no-to-all keeps it. With neither, on
a terminal you are asked (Yes, No, Cancel, No to All, Yes to All; Cancel stops the run);
when standard input is not a terminal, or ends at the question, existing files are kept.

--dry-run says for each file what would be written, kept, asked or refused, and writes
nothing; an output the real run could not write it reports as "would fail", with the
real run's exit status; what it could not check it names ("not checked: free space").
On a terminal, a batch that takes longer than a second shows its progress on standard
error.

A file that fails is reported and the others are still converted.

Exit status: 0 when every file was handled (a kept file counts as handled), 1 when any
file failed, 2 on a usage error.

--info FILE... prints what each track holds instead of converting it.

--picture [--mirror] [--reverse] FILE... draws each track (after the options, mirroring
first) as a 512 x 512 PNG map beside it, named like the output the conversion would write
but ending in ".png": "NAME MR.png", "NAME U.png" for an old track, "NAME.png" for a
current track with no option. It asks before replacing a picture as the conversion does.
The map shows the surfaces with hill shading, the racing line with arrows in the driving
direction, the pit lane line, the checkpoints in their order (the last, the start/finish
line, chequered), the starting grid as numbered cars, the pit crews and the other objects.

--thumbnail SIZE INPUT OUTPUT writes the picture a file manager shows for the one track
INPUT as a PNG file OUTPUT, SIZE x SIZE pixels (16 to 1024), without the legend, with the
numbers from 128 pixels up; it is what the package's thumbnailer entry runs. INPUT is a
file name or a file:// address (percent-escapes decoded; other schemes and hosts are
refused). OUTPUT gets the complete picture or nothing: an existing file of that name (the
file manager's fresh temporary file) is replaced only once the new one is complete. Reads
no settings and no other file; exit status 1 (and no picture) for a track that cannot be
read, 2 for a size outside 16..1024 or an INPUT that is no local file.)");

// Returns the status as well as printing, so a caller can end with one return statement. The
// message may quote words from the command line, hence terminalText.
int usageError(std::ostream& err, const std::string& message) {
    err << text::tr("circuiteer: {message}", {{"message", terminalText(message)}}) << '\n'
        << text::tr("Run with --help for more information.") << '\n';
    return exit_status::kUsage;
}

// Goes on after a file that fails, as a conversion batch does, and remembers the failure in the
// status.
int runInfo(const std::vector<std::string>& files, CliStreams s) {
    int status = exit_status::kHandled;
    for (const auto& file : files) {
        try {
            // A new record for each file, so nothing of the previous track can remain in it.
            TGRTrack track;
            LoadTrack(track, pathFromUtf8(file));
            // Printed only after loading has succeeded, so a file that cannot be loaded leaves no
            // heading on the output stream.
            s.out << terminalText(file) << '\n';
            printTrackInfo(s.out, track);
        } catch (const std::exception& e) {
            reportFailure(s.err, file, e);
            status = exit_status::kFailed;
        }
    }
    return status;
}

// The same converter serves all files, which lets an answer such as Yes to All hold for the later
// ones. The host receives a pointer to progress and the converter is built on the host, so the
// order of declaration matters: locals are destroyed in reverse, users before what they use.
int runConvert(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s) {
    ProgressLine progress(s.err, s.errIsTerminal && !options.quiet, s.now, files.size());
    CliHost host(options.conversion, options.dryRun, s, &progress);
    TrackConverter converter(host);
    converter.setOutputFolder(pathFromUtf8(options.outputDir));
    converter.setDryRun(options.dryRun);
    // Must be set before the batch starts, so that --yes-to-all or --no-to-all is in force from
    // the first file.
    converter.setLastAnswer(answerGivenInAdvance(options));
    // The full list is needed before the first file is converted. With --mirror and the files
    // "A.trk" and "A M.trk", the output of the first is the second, and it must be refused even
    // though that source has not had its turn.
    converter.setRunSources(platform::pathsFromUtf8(files));
    return runBatch(
        files, host, [&](const fs::path& file) { return converter.TransformFile(file); },
        [&] { return converter.lastAnswer(); }, options, progress, s);
}

} // namespace

namespace {

int runCommand(const std::vector<std::string>& args, CliStreams s) {
    using text::tr;
    CLI::App app(tr(kDescription), "circuiteer");
    app.formatter(std::make_shared<HelpFormatter>());
    // CLI11's own words in the help, in the program's language.
    for (const auto& [key, label] :
         {std::pair{"Usage", tr("Usage")}, std::pair{"OPTIONS", tr("OPTIONS")},
          std::pair{"Positionals", tr("Positionals")}, std::pair{"Excludes", tr("Excludes")},
          std::pair{"Needs", tr("Needs")}, std::pair{"REQUIRED", tr("REQUIRED")},
          std::pair{"TEXT", tr("TEXT")}})
        app.get_formatter()->label(key, label);
    // CLI11 copies these defaults into an option when it is created, so the group has to be set
    // before the options below are added.
    app.option_defaults()->group(tr("Options"));
    app.set_help_flag("-h,--help", tr("Print this help message and exit"));
    // "/path/to/Oval.trk" is a file name, also on Windows, not a "/option".
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("circuiteer ") + version::kNumber,
                         tr("Display program version information and exit"));
    std::vector<std::string> files;
    std::vector<std::string> thumbnail;
    bool info = false;
    bool picture = false;
    ConvertOptions options;
    auto* infoOpt =
        app.add_flag("--info", info, tr("print a summary of each track instead of converting"));
    auto* pictureOpt = app.add_flag("--picture", picture,
                                    tr("write a PNG map of each track instead of converting"));
    // Exactly three values are accepted, so thumbnail[0] to thumbnail[2] exist whenever the option
    // was given.
    auto* thumbnailOpt =
        app.add_option("--thumbnail", thumbnail,
                       tr("write the file manager's picture of the track INPUT to OUTPUT"))
            ->expected(3)
            ->option_text("SIZE INPUT OUTPUT");
    // Kept so that the exclusions below cover each conversion option. An entry added to
    // kConversionOptions gets its flag and its conflicts with --info and --thumbnail without
    // further changes here.
    std::vector<CLI::Option*> optionFlags; // one for each conversion option, in its order
    for (const ConversionOption& option : kConversionOptions)
        optionFlags.push_back(app.add_flag(std::string(option.flags),
                                           options.conversion.*option.chosen, tr(option.flagHelp)));
    auto* yesOpt = app.add_flag("--yes-to-all", options.yesToAll,
                                tr("replace existing outputs without asking"));
    auto* noOpt =
        app.add_flag("--no-to-all", options.noToAll, tr("keep existing outputs without asking"));
    auto* dirOpt =
        app.add_option(
               "-o,--output-dir", options.outputDir,
               tr("write the outputs into DIR (which must exist) instead of beside each source"))
            ->option_text("DIR");
    auto* dryOpt =
        app.add_flag("-n,--dry-run", options.dryRun, tr("say what would be done, write nothing"));
    auto* quietOpt =
        app.add_flag("-q,--quiet", options.quiet, tr("print only errors and warnings"));
    // CLI11 records an exclusion on both options, so each pair is named once. Giving both makes
    // the parse fail, which ends as a usage error with status 2.
    yesOpt->excludes(noOpt);
    dryOpt->excludes(quietOpt);
    for (auto* opt : optionFlags)
        infoOpt->excludes(opt);
    for (auto* opt : {yesOpt, noOpt, dirOpt, dryOpt, quietOpt})
        infoOpt->excludes(opt);
    infoOpt->excludes(pictureOpt);
    // excludes returns the option it was called on, so both exclusions belong to --picture. The
    // conversion options, --yes-to-all, --no-to-all and --quiet stay allowed with it.
    pictureOpt->excludes(dirOpt)->excludes(dryOpt);
    // Not marked as required, because --thumbnail excludes FILE and brings its own input. The
    // other jobs rely on the check for an empty list after parsing.
    auto* filesOpt = app.add_option("FILE", files, tr("track files (.trk)"));
    std::vector<CLI::Option*> notWithThumbnail{infoOpt, pictureOpt};
    notWithThumbnail.insert(notWithThumbnail.end(), optionFlags.begin(), optionFlags.end());
    notWithThumbnail.insert(notWithThumbnail.end(),
                            {yesOpt, noOpt, dirOpt, dryOpt, quietOpt, filesOpt});
    for (auto* opt : notWithThumbnail)
        thumbnailOpt->excludes(opt);

    // The order of the handlers matters: CLI11 derives its help and version exceptions from
    // ParseError, so a ParseError handler placed first would turn --help into a usage error.
    try {
        // The parser takes words off the end of the vector it is given, so it needs a copy it may
        // change. For "--mirror A.trk" the copy holds "A.trk", "--mirror".
        std::vector<std::string> reversed(args.rbegin(),
                                          args.rend()); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        s.out << app.help();
        return exit_status::kHandled;
    } catch (const CLI::CallForVersion& e) {
        s.out << e.what() << '\n';
        return exit_status::kHandled;
    } catch (const CLI::ParseError& e) {
        return usageError(s.err, e.what());
    }
    // Has to come before the test for files, which are empty in this case.
    if (thumbnailOpt->count() > 0)
        return runThumbnail(thumbnail[0], thumbnail[1], thumbnail[2], s);
    if (files.empty())
        return usageError(s.err, tr("FILE is required"));
    if (info)
        return runInfo(files, s);
    // Asks whether the option was given rather than whether its text is empty, since an empty
    // outputDir means beside each source.
    if (dirOpt->count() > 0) {
        std::error_code error;
        // With the error_code overload a folder that cannot be examined gives false instead of an
        // exception, so it is refused like one that does not exist.
        if (!fs::is_directory(pathFromUtf8(options.outputDir), error))
            return usageError(s.err, tr("--output-dir: {folder} is not an existing folder",
                                        {{"folder", options.outputDir}}));
    }
    if (picture)
        return runPicture(files, options, s);
    return runConvert(files, options, s);
}

} // namespace

int runCli(const std::vector<std::string>& args, CliStreams s) {
    // Buffered output may fail only when it is flushed, so the status is not final until the
    // stream has been flushed and tested.
    const int status = runCommand(args, s);
    // What could not be written (a full disk behind a redirection, a closed pipe) is a
    // failure of the run, said where it can still be read.
    s.out.flush();
    if (!s.out) {
        s.err << text::tr("circuiteer: cannot write to standard output") << '\n';
        s.err.flush();
        // Only success is turned into a failure. A usage error stays 2 even if the output stream
        // has failed too.
        return status == exit_status::kHandled ? exit_status::kFailed : status;
    }
    return status;
}

} // namespace mc
