#pragma once
// One step for each file of the command line, with the outcome of each reported.

#include "cli.h"
#include "cli_host.h"
#include "convert/converter.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mc {

using BatchStep = std::function<ConversionOutcome(const std::filesystem::path&)>;

// Runs `step` on each file in turn and reports what it wrote or kept. A file that fails is
// reported and the others still run; an answer of Cancel (read through `lastAnswer` after
// each file) ends the run. Returns 0, or 1 when any file failed.
int runBatch(const std::vector<std::string>& files, CliHost& host, const BatchStep& step,
             const std::function<Answer()>& lastAnswer, CliStreams s);

void reportFailure(std::ostream& err, const std::string& file, const std::exception& e);

} // namespace mc
