#include "cli.h"

#include "convert/converter.h"
#include "track_info.h"
#include "track/track_error.h"
#include "track/track_file.h"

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
(--reverse), mirroring first, and written beside the source as "NAME M.trk", "NAME R.trk"
or "NAME MR.trk"; a track older than format 0x105 is upgraded and gets a "U" as well
("NAME U.trk" with no option). A current track with no option is left alone. The source
is never written.

When an output exists, --yes-to-all replaces it and --no-to-all keeps it. With neither, on
a terminal you are asked (Yes, No, Cancel, No to All, Yes to All; Cancel stops the run);
when standard input is not a terminal, or ends at the question, existing files are kept.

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

class CliHost : public ConversionHost {
public:
    CliHost(bool mirror, bool reverse, CliStreams streams)
        : m_mirror(mirror), m_reverse(reverse), m_streams(streams)
    {
    }

    bool mirroring() const override { return m_mirror; }
    bool reversing() const override { return m_reverse; }

    std::int32_t askOverwrite(const std::string& message) override
    {
        if (!m_streams.interactive) {
            m_keptUnasked = true;
            return answer::No;
        }
        for (;;) {
            m_streams.out << message << " [y]es, [n]o, [c]ancel, no to all [none], yes to all [all]: "
                          << std::flush;
            std::string line;
            if (!std::getline(m_streams.in, line)) {
                // End of input: nobody is there to answer. This file and every later one
                // keep their existing output; the run goes on with the rest.
                m_streams.out << '\n';
                m_keptAtEnd = true;
                return answer::NoToAll;
            }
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
    // Whether the input ended at the last question; reset on reading.
    bool takeKeptAtEnd() { return std::exchange(m_keptAtEnd, false); }

private:
    bool m_mirror;
    bool m_reverse;
    CliStreams m_streams;
    bool m_keptUnasked = false;
    bool m_keptAtEnd = false;
};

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

int runConvert(const std::vector<std::string>& files, bool mirror, bool reverse, bool yesToAll,
               bool noToAll, CliStreams s)
{
    CliHost host(mirror, reverse, s);
    TrackConverter converter(host);
    // The flags answer in advance, as Yes to All or No to All given at the first question.
    converter.setLastAnswer(yesToAll ? answer::YesToAll : noToAll ? answer::NoToAll : answer::None);
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        try {
            const ConversionOutcome outcome = converter.TransformFile(pathFromUtf8(file));
            const std::string output = displayName(outcome.output);
            switch (outcome.kind) {
            case ConversionOutcome::Kind::NothingToDo:
                s.out << file << ": nothing to do (already format 0x105, no option chosen)\n";
                break;
            case ConversionOutcome::Kind::Written:
                s.out << file << ": written " << output << '\n';
                break;
            case ConversionOutcome::Kind::Kept:
                s.out << file << ": kept existing " << output
                      << (host.takeKeptUnasked()  ? " (not a terminal; --yes-to-all replaces it)"
                          : host.takeKeptAtEnd() ? " (end of input: existing outputs are kept)"
                                                 : "")
                      << '\n';
                break;
            }
            if (converter.lastAnswer() == answer::Cancel) {
                const std::size_t left = files.size() - i - 1;
                s.out << "cancelled";
                if (left > 0)
                    s.out << ": " << left << (left == 1 ? " file" : " files") << " not converted";
                s.out << '\n';
                break;
            }
        } catch (const std::exception& e) {
            reportFailure(s.err, file, e);
            status = 1;
        }
    }
    return status;
}

} // namespace

int runCli(const std::vector<std::string>& args, CliStreams s)
{
    CLI::App app(kDescription, "circuiteer");
    app.get_formatter()->column_width(24);
    // "/path/to/Oval.trk" is a file name, also on Windows, not a "/option".
    app.allow_windows_style_options(false);
    std::vector<std::string> files;
    bool info = false;
    bool mirror = false;
    bool reverse = false;
    bool yesToAll = false;
    bool noToAll = false;
    auto* infoOpt = app.add_flag("--info", info, "print a summary of each track instead of converting");
    auto* mirrorOpt = app.add_flag("-m,--mirror", mirror, "mirror the tracks left to right");
    auto* reverseOpt = app.add_flag("-r,--reverse", reverse, "turn the tracks to be driven the other way");
    auto* yesOpt = app.add_flag("--yes-to-all", yesToAll, "replace existing outputs without asking");
    auto* noOpt = app.add_flag("--no-to-all", noToAll, "keep existing outputs without asking");
    yesOpt->excludes(noOpt);
    infoOpt->excludes(mirrorOpt)->excludes(reverseOpt)->excludes(yesOpt)->excludes(noOpt);
    app.add_option("FILE", files, "track files (.trk)")->required();

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        s.out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        s.err << "circuiteer: " << e.what() << "\nRun with --help for more information.\n";
        return 2;
    }
    if (info)
        return runInfo(files, s);
    return runConvert(files, mirror, reverse, yesToAll, noToAll, s);
}

} // namespace mc
