/*
 * Puts the overwrite question to the user and turns the reply into an Answer. When no reply can be
 * had, askOverwrite still returns an answer that keeps the file and sets a flag saying why. The
 * take methods hand that flag over once, for the line that reports the file.
 */
#include "cli_host.h"

#include "text/message.h"

#include "convert/terminal_text.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <utility>

namespace mc {

namespace {

// The parameter is unsigned char because tolower is undefined for negative values, which the bytes
// of a UTF-8 letter can be where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Without this return a blank line would reach substr with npos as its start, which throws.
    if (first == std::string::npos)
        return {};
    // For "  yes\r" the first kept index is 2 and the last is 4, so the length is 4 - 2 + 1 = 3.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

Answer CliHost::askOverwrite(const std::string& message) {
    // Tested before the dry run, so a dry run without a terminal reports a kept file and not a
    // question.
    if (!m_streams.interactive) {
        m_keptUnasked = true;
        return Answer::No;
    }
    if (m_dryRun) {
        m_wouldAsk = true;
        return Answer::No; // keeps this output, and leaves the later questions open
    }
    if (m_progress)
        m_progress->clear();
    // Left only by a return: a blank or unknown reply asks again.
    for (;;) {
        m_streams.out << text::tr("{question} [y]es, [n]o, [c]ancel, no to all [none], yes to "
                                  "all [all]: ",
                                  {{"question", terminalText(message)}})
                      << std::flush;
        std::string line;
        // A last line without a line break still counts as a reply; getline fails only when there
        // was nothing left to read.
        if (!std::getline(m_streams.in, line)) {
            // End of input: nobody is there to answer. This file and every later one keep
            // their existing output; the run goes on with the rest.
            m_streams.out << '\n';
            m_keptAtEnd = true;
            return Answer::NoToAll;
        }
        const std::string reply = lower(trimmed(line));
        // The English words in every language, the language's own beside them.
        const auto is = [&](std::string_view shortWord, std::string_view word,
                            const std::string& ownShort, const std::string& own) {
            // The reply is already in lower case, so the language's own words are lowered as well,
            // or a translation with a capital could not match.
            return reply == shortWord || reply == word || reply == lower(ownShort) ||
                   reply == lower(own);
        };
        using text::trc;
        // If a translated word equals an English word for another answer, the earlier test wins.
        if (is("y", "yes", trc("answer", "y"), trc("answer", "yes")))
            return Answer::Yes;
        if (is("n", "no", trc("answer", "n"), trc("answer", "no")))
            return Answer::No;
        if (is("c", "cancel", trc("answer", "c"), trc("answer", "cancel")))
            return Answer::Cancel;
        if (is("none", "no to all", trc("answer", "none"), trc("answer", "no to all")))
            return Answer::NoToAll;
        if (is("all", "yes to all", trc("answer", "all"), trc("answer", "yes to all")))
            return Answer::YesToAll;
    }
}

// Returns the flag and resets it in one step, so a second call gives false until askOverwrite sets
// it again.
bool CliHost::takeKeptUnasked() {
    return std::exchange(m_keptUnasked, false);
}

bool CliHost::takeKeptAtEnd() {
    return std::exchange(m_keptAtEnd, false);
}

bool CliHost::takeWouldAsk() {
    return std::exchange(m_wouldAsk, false);
}

} // namespace mc
