#pragma once

#include "cli.h"
#include "convert/converter.h"

#include <cstdint>
#include <string>

namespace mc {

// The options and the overwrite question of the command line: asked on a terminal, and
// answered No (keep the file) when nobody can be asked; at the end of the input every
// later question is answered No to All.
class CliHost : public ConversionHost {
  public:
    CliHost(bool mirror, bool reverse, CliStreams streams)
        : m_mirror(mirror), m_reverse(reverse), m_streams(streams) {}

    bool mirroring() const override { return m_mirror; }
    bool reversing() const override { return m_reverse; }
    Answer askOverwrite(const std::string& message) override;

    // Whether the last question was answered by keeping the file because nobody could be
    // asked; reset on reading.
    bool takeKeptUnasked();
    // Whether the input ended at the last question; reset on reading.
    bool takeKeptAtEnd();

  private:
    bool m_mirror;
    bool m_reverse;
    CliStreams m_streams;
    bool m_keptUnasked = false;
    bool m_keptAtEnd = false;
};

} // namespace mc
