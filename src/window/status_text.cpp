#include "window/status_text.h"

#include <algorithm>

namespace mc {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return withThousands(n) + " " + (n == 1 ? one : many);
}

std::string tracks(std::size_t n) {
    return count(n, "track", "tracks");
}

void appendPart(std::string& text, const std::string& part) {
    text += (text.empty() ? "" : ", ") + part;
}

std::string leftOutText(std::size_t n) {
    return n == 1 ? "1 left out: the output of another chosen track"
                  : withThousands(n) + " left out: the outputs of other chosen tracks";
}

// What the status line adds about outputs that were sources and files left out.
std::string sourcesText(const ExecuteReport& r) {
    std::string text;
    if (!r.keptSources.empty()) {
        text += "; ";
        for (std::size_t i = 0; i < r.keptSources.size(); ++i)
            text += (i == 0 ? "" : ", ") + r.keptSources[i];
        text += r.keptSources.size() == 1 ? " kept: a source of this batch"
                                          : " kept: sources of this batch";
    }
    if (r.leftOut > 0)
        text += "; " + leftOutText(r.leftOut);
    return text;
}

} // namespace

std::string emptyListText(ExecuteReport::EmptyList why) {
    switch (why) {
    case ExecuteReport::EmptyList::Converted:
        return "the chosen tracks were converted; choose tracks with \u201C...\u201D";
    case ExecuteReport::EmptyList::Cancelled:
        return "the last batch was cancelled; choose tracks with \u201C...\u201D";
    case ExecuteReport::EmptyList::NeverChosen:
        break;
    }
    return {};
}

std::string executeStatusText(const ExecuteReport& r) {
    if (r.chosen == 0) {
        if (!r.nothingChosen.empty())
            return r.nothingChosen;
        const std::string why = emptyListText(r.emptyList);
        return "Nothing to do: " + (why.empty() ? std::string("no track chosen") : why);
    }
    const bool onlyCurrent =
        r.written.empty() && r.kept == 0 && r.failed.empty() && !r.cancelled && r.current > 0;
    if (onlyCurrent)
        return (r.current == 1
                    ? "Nothing to do: the track is already version 0x105 and no option is ticked"
                    : "Nothing to do: the tracks are already version 0x105 and no option is "
                      "ticked") +
               sourcesText(r);

    std::string text;
    if (!r.written.empty() || r.kept == 0)
        appendPart(text, withThousands(r.written.size()) + " written");
    if (r.kept > 0)
        appendPart(text, withThousands(r.kept) + " kept");
    if (r.current > 0)
        appendPart(text, withThousands(r.current) + " already current");
    if (!r.failed.empty())
        appendPart(text, "1 failed (" + r.failed + ")");
    if (!r.written.empty()) {
        text += " \u2014 ";
        const std::size_t named = std::min(r.written.size(), kNamedOutputs);
        for (std::size_t i = 0; i < named; ++i)
            text += (i == 0 ? "" : ", ") + r.written[i];
        if (named < r.written.size())
            text += " and " + withThousands(r.written.size() - named) + " more";
    }
    text += sourcesText(r);
    if (r.cancelled)
        text += r.left > 0 ? ". Cancelled: " + tracks(r.left) + " left" : ". Cancelled";
    else if (!r.failed.empty() && r.left > 0)
        text += ". Stopped: " + tracks(r.left) + " left";
    return text;
}

namespace {

// The wording of what was taken of dropped items, or of names on the command line.
struct TakenWords {
    const char* nothing;   // no track among them
    const char* tracksLie; // "the dropped tracks lie in"
    const char* oneFolder; // "drop tracks of one folder at a time"
    const char* other;     // one item that was no track
    const char* others;    // several
};

std::string takenStatusText(const DroppedTracks& taken, std::size_t leftOut,
                            const TakenWords& words) {
    if (taken.files.empty())
        return std::string("Nothing taken: ") + words.nothing;
    if (taken.folders > 1)
        return std::string("Nothing taken: ") + words.tracksLie + " " +
               withThousands(taken.folders) + " folders; " + words.oneFolder;
    std::string text = tracks(taken.files.size() - leftOut) + " chosen";
    if (leftOut > 0)
        text += "; " + leftOutText(leftOut);
    if (taken.ignored > 0)
        text += "; " + count(taken.ignored, words.other, words.others) + " ignored";
    return text;
}

} // namespace

std::string dropStatusText(const DroppedTracks& drop, std::size_t leftOut) {
    return takenStatusText(drop, leftOut,
                           {"no .trk track among the dropped items", "the dropped tracks lie in",
                            "drop tracks of one folder at a time", "other item", "other items"});
}

std::string namesStatusText(const DroppedTracks& named, std::size_t leftOut) {
    return takenStatusText(named, leftOut,
                           {"no .trk track among the names given", "the tracks named lie in",
                            "name tracks of one folder at a time", "other name", "other names"});
}

} // namespace mc

namespace mc {

std::string withThousands(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string progressText(std::size_t position, std::size_t total, const std::string& name) {
    return withThousands(position) + " of " + withThousands(total) + " \u2014 " + name;
}

bool ProgressPace::due() {
    const auto now = m_clock();
    if (m_shown && now - m_last < kProgressInterval)
        return false;
    m_shown = true;
    m_last = now;
    return true;
}

namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The places in `text` between characters (not inside a UTF-8 sequence), after its first
// character, up to and including its end.
std::vector<std::size_t> characterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || !continuationByte(text[i]))
            ends.push_back(i);
    return ends;
}

// The last of `ends` (not empty) for which `fits(end)` holds, given that it holds up to some
// place and not beyond; when none fits, the first: a line holds at least one character.
template <typename Fits>
std::size_t lastFitting(const std::vector<std::size_t>& ends, const Fits& fits) {
    std::size_t low = 0, high = ends.size(); // ends[low, high) not yet decided
    std::size_t found = 0;
    bool any = false;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (fits(ends[mid])) {
            found = mid;
            any = true;
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return any ? ends[found] : ends.front();
}

} // namespace

std::vector<std::string> statusLines(std::string_view text, int width, int lines,
                                     const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> shown;
    std::size_t at = 0;
    while (lines > 0 && at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (measure(rest) <= width) {
            shown.emplace_back(rest);
            break;
        }
        if (static_cast<int>(shown.size()) == lines - 1) {
            // The last line: as much as fits before the ellipsis, at least one character.
            const std::vector<std::size_t> ends = characterEnds(rest);
            const std::size_t end = lastFitting(ends, [&](std::size_t e) {
                return measure(std::string(rest.substr(0, e)) + std::string(kEllipsis)) <= width;
            });
            std::string_view cut = rest.substr(0, end);
            while (cut.size() > 1 && cut.back() == ' ')
                cut.remove_suffix(1);
            shown.push_back(std::string(cut) + std::string(kEllipsis));
            break;
        }
        // The longest run of whole words that fits; else the word broken between characters.
        std::size_t end = std::string_view::npos;
        for (std::size_t blank = rest.find(' '); blank != std::string_view::npos;
             blank = rest.find(' ', blank + 1)) {
            if (blank == 0)
                continue;
            if (measure(rest.substr(0, blank)) > width)
                break;
            end = blank;
        }
        if (end == std::string_view::npos)
            end = lastFitting(characterEnds(rest),
                              [&](std::size_t e) { return measure(rest.substr(0, e)) <= width; });
        std::string_view line = rest.substr(0, end);
        while (line.size() > 1 && line.back() == ' ')
            line.remove_suffix(1);
        shown.emplace_back(line);
        at += end;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    return shown;
}

} // namespace mc
