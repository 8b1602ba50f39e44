/*
 * Turns each file's result into a line of text and keeps the batch going past failures. runBatch
 * calls the step for one file at a time, and what comes back is either a ConversionOutcome, worded
 * by outcomeText, or an exception, worded by reportFailure. outcomeText also asks the CliHost why
 * an output was kept, because the outcome holds only that it was. Refusals, failures and cell map
 * warnings go to the error stream, and the other outcomes to the output stream unless --quiet is
 * set.
 */
#include "batch_run.h"

#include "convert/failure_text.h"
#include "platform/fs_path.h"
#include "convert/terminal_text.h"
#include "text/message.h"
#include "track/track_error.h"

namespace mc {

void reportFailure(std::ostream& err, const std::string& file, const std::exception& e,
                   bool dryRun) {
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing. Only
    // the other branch puts the file name in front of the message; here the text is what
    // failureText returns, and dryRun matters only to it.
    if (const auto* trackError = dynamic_cast<const TrackError*>(&e))
        err << text::tr("circuiteer: {message}",
                        {{"message", terminalText(failureText(*trackError, dryRun))}})
            << '\n';
    else
        err << text::tr(
                   "circuiteer: {message}",
                   {{"message", terminalText(text::tr("{file}: {failure}",
                                                      {{"file", file}, {"failure", e.what()}}))}})
            << '\n';
}

std::string outcomeText(const ConversionOutcome& outcome, CliHost& host, bool dryRun) {
    using text::tr;
    // File names pass through terminalText before they enter a message, so every case below can
    // insert output as it stands.
    const std::string output = terminalText(displayName(outcome.output));
    switch (outcome.kind) {
    case ConversionOutcome::Kind::NothingToDo:
        return tr("nothing to do (already format 0x105, no option chosen)");
    case ConversionOutcome::Kind::Written: {
        if (!dryRun)
            return tr("written {output}", {{"output", output}});
        // The dry run line grows by wrapping: each later step takes the whole line so far as
        // {line} and adds its remark behind it. With notChecked "free space", "would write X"
        // becomes "would write X (not checked: free space)".
        std::string line = outcome.existed ? tr("would replace {output}", {{"output", output}})
                                           : tr("would write {output}", {{"output", output}});
        if (outcome.throughPlaceholder)
            line = tr("{line} (this file system has no links: an empty file takes the name "
                      "first)",
                      {{"line", line}});
        if (!outcome.notChecked.empty())
            line =
                tr("{line} (not checked: {what})", {{"line", line}, {"what", outcome.notChecked}});
        return line;
    }
    case ConversionOutcome::Kind::IsSource:
        return tr("{output}: not written: it is a source of this run", {{"output", output}});
    case ConversionOutcome::Kind::Kept:
        // Each take call clears the flag it reads, so the reason is told for one file and does not
        // stick to the next one that is kept. askOverwrite sets at most one of the three flags in
        // a call.
        if (host.takeWouldAsk())
            return tr("would ask before replacing {output}", {{"output", output}});
        if (host.takeKeptUnasked())
            return dryRun ? tr("would keep existing {output} (not a terminal; --yes-to-all "
                               "replaces it)",
                               {{"output", output}})
                          : tr("kept existing {output} (not a terminal; --yes-to-all "
                               "replaces it)",
                               {{"output", output}});
        // Set only by the question that met the end of input. Files kept afterwards without a
        // question get the plain wording below.
        if (host.takeKeptAtEnd())
            return dryRun ? tr("would keep existing {output} (end of input: existing outputs "
                               "are kept)",
                               {{"output", output}})
                          : tr("kept existing {output} (end of input: existing outputs are "
                               "kept)",
                               {{"output", output}});
        return dryRun ? tr("would keep existing {output}", {{"output", output}})
                      : tr("kept existing {output}", {{"output", output}});
    }
    // The switch has no default, and each case returns. This line serves only a kind that matches
    // no case.
    return {};
}

int runBatch(const std::vector<std::string>& files, CliHost& host, const BatchStep& step,
             const std::function<Answer()>& lastAnswer, const ConvertOptions& options,
             ProgressLine& progress, CliStreams s) {
    // Only ever changes from kHandled to kFailed, so a later success cannot hide an earlier
    // failure.
    int status = exit_status::kHandled;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        progress.show(i, file);
        try {
            // An exception from the path conversion or from the step skips the whole report,
            // including the Cancel check, and costs only this file.
            const ConversionOutcome outcome = step(platform::pathFromUtf8(file));
            progress.clear();
            // Tested before quiet, so a refused source is reported with --quiet too.
            if (outcome.kind == ConversionOutcome::Kind::IsSource) {
                // Refused as a failure is: reported, counted, and the batch goes on.
                s.err << text::tr("circuiteer: {message}",
                                  {{"message", outcomeText(outcome, host, options.dryRun)}})
                      << '\n';
                status = exit_status::kFailed;
            } else if (!options.quiet) {
                // Not flushed here: a terminal takes each line at its end, and into a file or
                // pipe the lines go out together (before anything on the error output, which
                // flushes them first), not in one system call each.
                s.out << text::tr("{file}: {outcome}",
                                  {{"file", terminalText(file)},
                                   {"outcome", outcomeText(outcome, host, options.dryRun)}})
                      << '\n';
            }
            // A cell map the output does not carry as it was meant to be: said even with
            // --quiet, since the output differs from what the user may expect.
            if (outcome.kind == ConversionOutcome::Kind::Written && !outcome.cellMapNote.empty())
                s.err << text::tr("circuiteer: warning: {file}: {note}",
                                  {{"file", terminalText(file)},
                                   {"note", terminalText(outcome.cellMapNote)}})
                      << '\n';
            // Read after the report, so the file at which Cancel was given still gets its line.
            // Cancelling leaves status alone: a cancelled run with no failure returns kHandled.
            if (lastAnswer() == Answer::Cancel) {
                // Files after the current one. With 5 files and Cancel at the second, i is 1 and
                // left is 5 - 1 - 1 = 3. The loop condition keeps i below the size, so the
                // unsigned subtraction cannot wrap.
                const std::size_t left = files.size() - i - 1;
                if (!options.quiet)
                    s.out << (left == 0 ? text::tr("cancelled")
                                        : text::trn("cancelled: {n} file not converted",
                                                    "cancelled: {n} files not converted", left,
                                                    {{"n", left}}))
                          << '\n';
                break;
            }
        } catch (const std::exception& e) {
            // When the step throws, the clear after it has not run, so the progress line is
            // removed here before the message is written.
            progress.clear();
            reportFailure(s.err, file, e, options.dryRun);
            status = exit_status::kFailed;
        }
    }
    progress.clear();
    return status;
}

} // namespace mc
