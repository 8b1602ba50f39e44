#include "cli.h"

#include "convert/converter.h"
#include "progress_line.h"
#include "track/track_error.h"
#include "track/track_file.h"
#include "track_info.h"
#include "version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <utility>

namespace mc {

namespace fs = std::filesystem;

fs::path pathFromUtf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

namespace {

constexpr const char* kDescription = R"(Mirrors and reverses GeneRally tracks.

Each FILE is converted as the window's Execute does with the same options ticked: the
track is mirrored left to right (--mirror) and/or turned to be driven the other way
(--reverse), mirroring first, and written beside the source (or into --output-dir) as
"NAME M.trk", "NAME R.trk" or "NAME MR.trk"; a track older than format 0x105 is upgraded
and gets a "U" as well ("NAME U.trk" with no option). A current track with no option is
left alone. The source is never written.

When an output exists, --yes-to-all replaces it and --no-to-all keeps it. With neither, on
a terminal you are asked (Yes, No, Cancel, No to All, Yes to All; Cancel stops the run);
when standard input is not a terminal the existing file is kept.

--dry-run says for each file what would be written, kept, asked or refused, and writes
nothing. On a terminal, a batch that takes longer than a second shows its progress on
standard error.

A file that fails is reported and the others are still converted.
Exit status: 0 when every file was handled (a kept file counts as handled), 1 when any
file failed, 2 on a usage error.

--info FILE... prints what each track holds instead of converting it.)";

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct ConvertOptions {
    bool mirror = false;
    bool reverse = false;
    bool yesToAll = false;
    bool noToAll = false;
    bool dryRun = false;
    bool quiet = false;
    std::string outputDir; // empty: beside each source
};

class CliHost : public ConversionHost {
public:
    CliHost(const ConvertOptions& options, CliStreams streams, ProgressLine& progress)
        : m_options(options), m_streams(streams), m_progress(progress)
    {
    }

    bool mirroring() const override { return m_options.mirror; }
    bool reversing() const override { return m_options.reverse; }

    std::int32_t askOverwrite(const std::string& message) override
    {
        if (!m_streams.interactive) {
            m_keptUnasked = true;
            return answer::No;
        }
        if (m_options.dryRun) {
            m_wouldAsk = true;
            return answer::No; // keeps this output, and leaves the later questions open
        }
        m_progress.clear();
        for (;;) {
            m_streams.out << message << " [y]es, [n]o, [c]ancel, no to all [none], yes to all [all]: " << std::flush;
            std::string line;
            if (!std::getline(m_streams.in, line))
                return answer::Cancel; // end of input: stop rather than guess
            const std::string reply = lower(trimmed(line));
            if (reply == "y" || reply == "yes")
                return answer::Yes;
            if (reply == "n" || reply == "no")
                return answer::No;
            if (reply == "c" || reply == "cancel")
                return answer::Cancel;
            if (reply == "none" || reply == "no to all")
                return answer::NoToAll;
            if (reply == "all" || reply == "yes to all")
                return answer::YesToAll;
        }
    }

    // Whether the last question was answered by keeping the file because nobody could be
    // asked; reset on reading.
    bool takeKeptUnasked() { return std::exchange(m_keptUnasked, false); }
    // Dry run: whether the last output would have been asked about; reset on reading.
    bool takeWouldAsk() { return std::exchange(m_wouldAsk, false); }

private:
    const ConvertOptions& m_options;
    CliStreams m_streams;
    ProgressLine& m_progress;
    bool m_keptUnasked = false;
    bool m_wouldAsk = false;
};

int usageError(std::ostream& err, const std::string& message)
{
    err << "circuiteer: " << message << "\nRun with --help for more information.\n";
    return 2;
}

void reportFailure(std::ostream& err, const std::string& file, const std::exception& e)
{
    err << "circuiteer: " << file << ": " << e.what() << '\n';
}

int runInfo(const std::vector<std::string>& files, CliStreams s)
{
    int status = 0;
    for (const auto& file : files) {
        try {
            TGRTrack track;
            LoadTrack(track, pathFromUtf8(file));
            s.out << file << '\n';
            printTrackInfo(s.out, track);
        } catch (const std::exception& e) {
            reportFailure(s.err, file, e);
            status = 1;
        }
    }
    return status;
}

// The line that says what became of one file, or in a dry run what would.
std::string outcomeText(const ConversionOutcome& outcome, CliHost& host, bool dryRun)
{
    const std::string output = displayName(outcome.output);
    const std::string notATerminal = " (not a terminal; --yes-to-all replaces it)";
    switch (outcome.kind) {
    case ConversionOutcome::Kind::NothingToDo:
        return "nothing to do (already format 0x105, no option chosen)";
    case ConversionOutcome::Kind::Written:
        if (!dryRun)
            return "written " + output;
        return (outcome.existed ? "would replace " : "would write ") + output;
    case ConversionOutcome::Kind::Kept:
        if (host.takeWouldAsk())
            return "would ask before replacing " + output;
        return (dryRun ? "would keep existing " : "kept existing ") + output +
               (host.takeKeptUnasked() ? notATerminal : "");
    }
    return {};
}

int runConvert(const std::vector<std::string>& files, const ConvertOptions& options, CliStreams s)
{
    ProgressLine progress(s.err, s.errIsTerminal && !options.quiet, s.now, files.size());
    CliHost host(options, s, progress);
    TrackConverter converter(host);
    converter.setOutputFolder(pathFromUtf8(options.outputDir));
    converter.setDryRun(options.dryRun);
    // The flags answer in advance, as Yes to All or No to All given at the first question.
    converter.setLastAnswer(options.yesToAll ? answer::YesToAll : options.noToAll ? answer::NoToAll : answer::None);
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        progress.show(i, file);
        try {
            const ConversionOutcome outcome = converter.TransformFile(pathFromUtf8(file));
            progress.clear();
            if (!options.quiet)
                s.out << file << ": " << outcomeText(outcome, host, options.dryRun) << '\n' << std::flush;
            if (converter.lastAnswer() == answer::Cancel) {
                const std::size_t left = files.size() - i - 1;
                if (!options.quiet) {
                    s.out << "cancelled";
                    if (left > 0)
                        s.out << ": " << left << (left == 1 ? " file" : " files") << " not converted";
                    s.out << '\n';
                }
                break;
            }
        } catch (const std::exception& e) {
            progress.clear();
            reportFailure(s.err, file, e);
            status = 1;
        }
    }
    progress.clear();
    return status;
}

} // namespace

int runCli(const std::vector<std::string>& args, CliStreams s)
{
    CLI::App app(kDescription, "circuiteer");
    app.get_formatter()->column_width(26);
    // "/path/to/Oval.trk" is a file name, also on Windows, not a "/option".
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("circuiteer ") + version::kNumber);
    std::vector<std::string> files;
    bool info = false;
    ConvertOptions options;
    auto* infoOpt = app.add_flag("--info", info, "print a summary of each track instead of converting");
    auto* mirrorOpt = app.add_flag("-m,--mirror", options.mirror, "mirror the tracks left to right");
    auto* reverseOpt = app.add_flag("-r,--reverse", options.reverse, "turn the tracks to be driven the other way");
    auto* yesOpt = app.add_flag("--yes-to-all", options.yesToAll, "replace existing outputs without asking");
    auto* noOpt = app.add_flag("--no-to-all", options.noToAll, "keep existing outputs without asking");
    auto* dirOpt = app.add_option("-o,--output-dir", options.outputDir,
                                  "write the outputs into DIR (which must exist) instead of beside each source")
                       ->option_text("DIR");
    auto* dryOpt = app.add_flag("-n,--dry-run", options.dryRun, "say what would be done, write nothing");
    auto* quietOpt = app.add_flag("-q,--quiet", options.quiet, "print only errors");
    yesOpt->excludes(noOpt);
    dryOpt->excludes(quietOpt);
    for (auto* opt : {mirrorOpt, reverseOpt, yesOpt, noOpt, dirOpt, dryOpt, quietOpt})
        infoOpt->excludes(opt);
    app.add_option("FILE", files, "track files (.trk)")->required();

    try {
        std::vector<std::string> reversed(args.rbegin(),
                                          args.rend()); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        s.out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        s.out << e.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        return usageError(s.err, e.what());
    }
    if (info)
        return runInfo(files, s);
    if (dirOpt->count() > 0) {
        std::error_code error;
        if (!fs::is_directory(pathFromUtf8(options.outputDir), error))
            return usageError(s.err, "--output-dir: " + options.outputDir + " is not an existing folder");
    }
    return runConvert(files, options, s);
}

} // namespace mc
