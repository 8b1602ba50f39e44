#pragma once

#include "cli.h"
#include "convert/converter.h"
#include "progress_line.h"

#include <cstdint>
#include <string>

namespace mc {

// The options and the overwrite question of the command line: asked on a terminal, and
// answered No (keep the file) when nobody can be asked; at the end of the input every
// later question is answered No to All.
class CliHost : public ConversionHost {
  public:
    // In a dry run nothing is asked: an output that would be asked about is kept, and the
    // later questions stay open. `progress`, if any, is cleared before a question.
    CliHost(const ConversionOptions& options, bool dryRun, CliStreams streams,
            ProgressLine* progress = nullptr)
        : m_options(options), m_dryRun(dryRun), m_streams(streams), m_progress(progress) {}

    ConversionOptions options() const override { return m_options; }
    Answer askOverwrite(const std::string& message) override;

    // Whether the last question was answered by keeping the file because nobody could be
    // asked; reset on reading.
    bool takeKeptUnasked();
    // Whether the input ended at the last question; reset on reading.
    bool takeKeptAtEnd();
    // Dry run: whether the last output would have been asked about; reset on reading.
    bool takeWouldAsk();

  private:
    ConversionOptions m_options;
    bool m_dryRun;
    CliStreams m_streams;
    ProgressLine* m_progress;
    bool m_keptUnasked = false;
    bool m_keptAtEnd = false;
    bool m_wouldAsk = false;
};

} // namespace mc
