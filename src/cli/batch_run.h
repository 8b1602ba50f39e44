#pragma once
// One step for each file of the command line, with the outcome of each reported.

#include "cli.h"
#include "cli_host.h"
#include "convert/conversion_options.h"
#include "convert/converter.h"
#include "progress_line.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mc {

// What the command line was asked to do with each file.
struct ConvertOptions {
    ConversionOptions conversion; // --mirror, --reverse
    bool yesToAll = false;
    bool noToAll = false;
    bool dryRun = false;
    bool quiet = false;
    std::string outputDir; // empty: beside each source
};

// --yes-to-all and --no-to-all answer in advance, as Yes to All or No to All given at the
// first question.
inline Answer answerGivenInAdvance(const ConvertOptions& options) {
    return options.yesToAll ? Answer::YesToAll : options.noToAll ? Answer::NoToAll : Answer::None;
}

using BatchStep = std::function<ConversionOutcome(const std::filesystem::path&)>;

// Runs `step` on each file in turn and reports what it wrote or kept (nothing with --quiet),
// with the progress of a long batch on a terminal. A file that fails is reported and the
// others still run; an answer of Cancel (read through `lastAnswer` after each file) ends the
// run. Returns 0, or 1 when any file failed.
int runBatch(const std::vector<std::string>& files, CliHost& host, const BatchStep& step,
             const std::function<Answer()>& lastAnswer, const ConvertOptions& options,
             ProgressLine& progress, CliStreams s);

// The line that says what became of one file, or in a dry run what would.
std::string outcomeText(const ConversionOutcome& outcome, CliHost& host, bool dryRun);

// "circuiteer: FILE: what went wrong" on `err`; in a dry run a failure to create an output
// is what the run would fail on ("would fail: no permission").
void reportFailure(std::ostream& err, const std::string& file, const std::exception& e,
                   bool dryRun = false);

} // namespace mc
