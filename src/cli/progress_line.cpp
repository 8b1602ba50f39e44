/*
 * Shows the batch's progress by rewriting one terminal line. show starts each text with "\r" and
 * blanks out what a longer one left behind; clear wipes the line, using the width that show
 * remembered. Widths are counted in UTF-8 characters, not bytes.
 */
#include "progress_line.h"

#include "convert/terminal_text.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace mc {

namespace {

// Long names are cut from the front: the line must not wrap, or "\r" no longer reaches its
// start.
constexpr std::size_t kMaxNameWidth = 50;

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters, not bytes, of UTF-8 text.
std::size_t width(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if (!isContinuationByte(c))
            ++n;
    return n;
}

std::string shortened(const std::string& name) {
    if (width(name) <= kMaxNameWidth)
        return name;
    std::size_t cut = name.size();
    // Steps back 47 whole characters, which with the three dots make 50. The name has more than 50
    // here, so the cut cannot run past its front.
    for (std::size_t kept = 0; kept < kMaxNameWidth - 3; ++kept) {
        do
            --cut;
        while (cut > 0 && isContinuationByte(name[cut]));
    }
    return "..." + name.substr(cut);
}

} // namespace

// The start time is read from m_now, so m_now must stay declared before m_start.
ProgressLine::ProgressLine(std::ostream& err, bool enabled, Clock now, std::size_t total)
    : m_err(err), m_enabled(enabled), m_now(std::move(now)), m_total(total),
      m_start(m_enabled ? m_now() : std::chrono::steady_clock::time_point{}) {}

void ProgressLine::show(std::size_t index, const std::string& file) {
    if (!m_enabled || m_now() - m_start < std::chrono::seconds(1))
        return;
    const std::string line = "[" + std::to_string(index + 1) + "/" + std::to_string(m_total) +
                             "] " + shortened(terminalText(file));
    const std::size_t lineWidth = width(line);
    m_err << '\r' << line;
    // After a line of 40 characters, one of 30 is followed by 10 blanks, and the remembered width
    // stays 40.
    if (lineWidth < m_shownWidth)
        m_err << std::string(m_shownWidth - lineWidth, ' ');
    m_shownWidth = std::max(lineWidth, m_shownWidth);
    m_err << std::flush;
}

void ProgressLine::clear() {
    if (m_shownWidth == 0)
        return;
    m_err << '\r' << std::string(m_shownWidth, ' ') << '\r' << std::flush;
    m_shownWidth = 0;
}

} // namespace mc
