#pragma once
// The progress of a long batch on a terminal: one line, rewritten in place ("\r"), that
// names the count and the file in work.

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace mc {

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Nothing is shown unless `enabled` (the stream is a terminal), nor before the batch has
    // taken a second.
    ProgressLine(std::ostream& err, bool enabled, Clock now, std::size_t total);

    // Before the work on file number `index` (from 0).
    void show(std::size_t index, const std::string& file);
    // Removes the line, so that other output starts on a clean line.
    void clear();

  private:
    std::ostream& m_err;
    bool m_enabled;
    Clock m_now;
    std::size_t m_total;
    std::chrono::steady_clock::time_point m_start;
    std::size_t m_shownWidth = 0; // characters of the line now on screen
};

} // namespace mc
