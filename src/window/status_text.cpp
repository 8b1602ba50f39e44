#include "window/status_text.h"

#include "convert/terminal_text.h"

#include <algorithm>

namespace mc {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return withThousands(n) + " " + (n == 1 ? one : many);
}

std::string tracks(std::size_t n) {
    return count(n, "track", "tracks");
}

void appendPart(std::string& text, const std::string& part, const char* separator = "; ") {
    text += (text.empty() ? "" : separator) + part;
}

std::string leftOutText(std::size_t n) {
    return n == 1 ? "1 left out: the output of another chosen track"
                  : withThousands(n) + " left out: the outputs of other chosen tracks";
}

// The first kNamedOutputs of `names`, escaped, then "and N more".
std::string namesText(const std::vector<std::string>& names) {
    std::string text;
    const std::size_t named = std::min(names.size(), kNamedOutputs);
    for (std::size_t i = 0; i < named; ++i)
        text += (i == 0 ? "" : ", ") + terminalText(names[i]);
    if (named < names.size())
        text += " and " + withThousands(names.size() - named) + " more";
    return text;
}

// "2 written: a M.trk, b M.trk", or the count alone when no name is known.
std::string countedNames(std::size_t n, const char* what, const std::vector<std::string>& names) {
    std::string text = withThousands(n) + " " + what;
    if (!names.empty())
        text += ": " + namesText(names);
    return text;
}

// What the status line adds about outputs that were sources and files left out.
void appendSources(std::string& text, const ExecuteReport& r) {
    if (!r.keptSources.empty())
        appendPart(text, namesText(r.keptSources) + (r.keptSources.size() == 1
                                                         ? " kept: a source of this batch"
                                                         : " kept: sources of this batch"));
    if (r.leftOut > 0)
        appendPart(text, leftOutText(r.leftOut));
}

// How a batch ended, when not at its end as planned; empty otherwise.
std::string outcomeText(const ExecuteReport& r) {
    const std::size_t done = r.chosen - std::min(r.left, r.chosen);
    if (r.cancelled)
        return r.left > 0 ? "Cancelled after " + withThousands(done) + " of " +
                                withThousands(r.chosen) + ": " + tracks(r.left) + " left"
                          : std::string("Cancelled");
    if (r.failed.empty())
        return {};
    if (r.left > 0)
        return "Stopped after " + withThousands(done) + " of " + withThousands(r.chosen) + ": " +
               terminalText(r.failed) + " failed, " + tracks(r.left) + " left";
    return "Failed: " + terminalText(r.failed);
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
    if (onlyCurrent) {
        std::string text =
            r.current == 1
                ? "Nothing to do: the track is already version 0x105 and no option is ticked"
                : "Nothing to do: the tracks are already version 0x105 and no option is ticked";
        std::string sources;
        appendSources(sources, r);
        return sources.empty() ? text : text + "; " + sources;
    }

    const std::string outcome = outcomeText(r);
    const std::size_t keptByAnswer = r.kept - std::min(r.kept, r.keptSources.size());
    std::string outputs;
    if (!r.written.empty() || (keptByAnswer == 0 && outcome.empty()))
        appendPart(outputs, countedNames(r.written.size(), "written", r.written));
    if (keptByAnswer > 0)
        appendPart(outputs, countedNames(keptByAnswer, "kept", r.keptNames));
    if (r.current > 0)
        appendPart(outputs, withThousands(r.current) + " already current");
    appendSources(outputs, r);
    if (outcome.empty())
        return outputs;
    return outputs.empty() ? outcome : outcome + " \u2014 " + outputs;
}

std::string typedNameStatusText(const UntakenItem& typed) {
    return "Nothing to do: " + terminalText(typed.name) + ": " + typed.reason;
}

std::string choiceStatusText(const ChoiceReport& c) {
    if (!c.single.empty())
        return terminalText(c.single) + " chosen";
    if (c.chosen > 0)
        return c.leftOut > 0 ? tracks(c.chosen) + " chosen; " + leftOutText(c.leftOut)
                             : tracks(c.chosen) + " chosen";
    if (!c.nothingChosen.empty())
        return c.nothingChosen;
    const std::string why = emptyListText(c.emptyList);
    return why.empty() ? std::string() : "Nothing to do: " + why;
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
                            const std::optional<UntakenItem>& untaken, const TakenWords& words) {
    if (taken.files.empty() && untaken)
        return "Nothing taken: " + terminalText(untaken->name) + ": " + untaken->reason;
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

std::string dropStatusText(const DroppedTracks& drop, std::size_t leftOut,
                           const std::optional<UntakenItem>& untaken) {
    return takenStatusText(drop, leftOut, untaken,
                           {"no .trk track among the dropped items", "the dropped tracks lie in",
                            "drop tracks of one folder at a time", "other item", "other items"});
}

std::string namesStatusText(const DroppedTracks& named, std::size_t leftOut,
                            const std::optional<UntakenItem>& untaken) {
    return takenStatusText(named, leftOut, untaken,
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
    return withThousands(position) + " of " + withThousands(total) + " \u2014 " +
           terminalText(name);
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
