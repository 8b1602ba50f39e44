#include "batch_run.h"

#include "failure_text.h"
#include "track/track_error.h"

namespace mc {

void reportFailure(std::ostream& err, const std::string& file, const std::exception& e) {
    if (const auto* trackError = dynamic_cast<const TrackError*>(&e))
        err << "circuiteer: " << failureText(*trackError) << '\n';
    else
        err << "circuiteer: " << file << ": " << e.what() << '\n';
}

int runBatch(const std::vector<std::string>& files, CliHost& host, const BatchStep& step,
             const std::function<Answer()>& lastAnswer, CliStreams s) {
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        try {
            const ConversionOutcome outcome = step(pathFromUtf8(file));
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
            if (lastAnswer() == Answer::Cancel) {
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

} // namespace mc
