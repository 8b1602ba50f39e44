#include "batch_run.h"

#include "convert/failure_text.h"
#include "platform/fs_path.h"
#include "convert/terminal_text.h"
#include "track/track_error.h"

namespace mc {

void reportFailure(std::ostream& err, const std::string& file, const std::exception& e,
                   bool dryRun) {
    if (const auto* trackError = dynamic_cast<const TrackError*>(&e))
        err << "circuiteer: " << terminalText(failureText(*trackError, dryRun)) << '\n';
    else
        err << "circuiteer: " << terminalText(file + ": " + e.what()) << '\n';
}

std::string outcomeText(const ConversionOutcome& outcome, CliHost& host, bool dryRun) {
    const std::string output = terminalText(displayName(outcome.output));
    switch (outcome.kind) {
    case ConversionOutcome::Kind::NothingToDo:
        return "nothing to do (already format 0x105, no option chosen)";
    case ConversionOutcome::Kind::Written:
        if (!dryRun)
            return "written " + output;
        return (outcome.existed ? "would replace " : "would write ") + output +
               (outcome.throughPlaceholder
                    ? " (this file system has no links: an empty file takes the name first)"
                    : "") +
               (outcome.notChecked.empty() ? "" : " (not checked: " + outcome.notChecked + ")");
    case ConversionOutcome::Kind::IsSource:
        return output + ": not written: it is a source of this run";
    case ConversionOutcome::Kind::Kept:
        if (host.takeWouldAsk())
            return "would ask before replacing " + output;
        const std::string why =
            host.takeKeptUnasked() ? " (not a terminal; --yes-to-all replaces it)"
            : host.takeKeptAtEnd() ? " (end of input: existing outputs are kept)"
                                   : "";
        return (dryRun ? "would keep existing " : "kept existing ") + output + why;
    }
    return {};
}

int runBatch(const std::vector<std::string>& files, CliHost& host, const BatchStep& step,
             const std::function<Answer()>& lastAnswer, const ConvertOptions& options,
             ProgressLine& progress, CliStreams s) {
    int status = exit_status::kHandled;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        progress.show(i, file);
        try {
            const ConversionOutcome outcome = step(platform::pathFromUtf8(file));
            progress.clear();
            if (outcome.kind == ConversionOutcome::Kind::IsSource) {
                // Refused as a failure is: reported, counted, and the batch goes on.
                s.err << "circuiteer: " << outcomeText(outcome, host, options.dryRun) << '\n';
                status = exit_status::kFailed;
            } else if (!options.quiet) {
                // Not flushed here: a terminal takes each line at its end, and into a file or
                // pipe the lines go out together (before anything on the error output, which
                // flushes them first), not in one system call each.
                s.out << terminalText(file) << ": " << outcomeText(outcome, host, options.dryRun)
                      << '\n';
            }
            // A cell map the output does not carry as it was meant to be: said even with
            // --quiet, since the output differs from what the user may expect.
            if (outcome.kind == ConversionOutcome::Kind::Written && !outcome.cellMapNote.empty())
                s.err << "circuiteer: warning: " << terminalText(file + ": " + outcome.cellMapNote)
                      << '\n';
            if (lastAnswer() == Answer::Cancel) {
                const std::size_t left = files.size() - i - 1;
                if (!options.quiet) {
                    s.out << "cancelled";
                    if (left > 0)
                        s.out << ": " << left << (left == 1 ? " file" : " files")
                              << " not converted";
                    s.out << '\n';
                }
                break;
            }
        } catch (const std::exception& e) {
            progress.clear();
            reportFailure(s.err, file, e, options.dryRun);
            status = exit_status::kFailed;
        }
    }
    progress.clear();
    return status;
}

} // namespace mc
