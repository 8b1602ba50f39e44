/*
 * Builds the translated texts that report a choice, a drop and a batch, paces progress reports,
 * and breaks a text into lines of a given width. The report functions test their cases in order of
 * precedence and return at the first that settles the line; otherwise they collect clauses through
 * appendPart. File names pass through terminalText before they enter a message, while reasons and
 * ready-made texts go in as they are. The line breaking counts bytes but cuts only between UTF-8
 * characters, and leaves measuring to the caller.
 */
#include "window/status_text.h"

#include "convert/terminal_text.h"
#include "text/message.h"

#include <algorithm>

namespace mc {

namespace {

using text::tr;
using text::trn;

// Clauses of one status line, parted as the language parts them ("a; b").
void appendPart(std::string& text, const std::string& part) {
    // The text so far becomes the list of the next message, so a third clause is joined to "a; b"
    // as a whole. An empty text takes the part alone, which lets callers append without checking
    // whether they are first.
    text = text.empty() ? part : tr("{list}; {next}", {{"list", text}, {"next", part}});
}

std::string leftOutText(std::size_t n) {
    return trn("{n} left out: the output of another chosen track",
               "{n} left out: the outputs of other chosen tracks", n, {{"n", n}});
}

std::string chosenText(std::size_t n) {
    return trn("{n} track chosen", "{n} tracks chosen", n, {{"n", n}});
}

// The first kNamedOutputs of `names`, escaped, then "and N more".
std::string namesText(const std::vector<std::string>& names) {
    const std::size_t named = std::min(names.size(), kNamedOutputs);
    std::string text;
    for (std::size_t i = 0; i < named; ++i)
        text = i == 0 ? terminalText(names[i])
                      : tr("{list}, {next}", {{"list", text}, {"next", terminalText(names[i])}});
    if (named < names.size()) {
        // Reached only when names were dropped, so the count is at least 1; two names beyond the
        // limit read "and 2 more".
        const std::size_t more = names.size() - named;
        text = trn("{names} and {n} more", "{names} and {n} more", more,
                   {{"names", text}, {"n", more}});
    }
    return text;
}

// "2 written: a M.trk, b M.trk", or the count alone when no name is known.
std::string writtenText(std::size_t n, const std::vector<std::string>& names) {
    if (names.empty())
        return trn("{n} written", "{n} written", n, {{"n", n}});
    return trn("{n} written: {names}", "{n} written: {names}", n,
               {{"n", n}, {"names", namesText(names)}});
}

std::string keptText(std::size_t n, const std::vector<std::string>& names) {
    if (names.empty())
        return trn("{n} kept", "{n} kept", n, {{"n", n}});
    return trn("{n} kept: {names}", "{n} kept: {names}", n,
               {{"n", n}, {"names", namesText(names)}});
}

// What the status line adds about outputs that were sources and files left out.
void appendSources(std::string& text, const ExecuteReport& r) {
    if (!r.keptSources.empty())
        appendPart(text, trn("{names} kept: a source of this batch",
                             "{names} kept: sources of this batch", r.keptSources.size(),
                             {{"names", namesText(r.keptSources)}}));
    if (r.leftOut > 0)
        appendPart(text, leftOutText(r.leftOut));
}

// How a batch ended, when not at its end as planned; empty otherwise.
std::string outcomeText(const ExecuteReport& r) {
    // The minimum keeps the unsigned subtraction from wrapping when left exceeds chosen. With 5
    // chosen and 2 left, 3 are done.
    const std::size_t done = r.chosen - std::min(r.left, r.chosen);
    // Cancelling is tested before failure, so a batch that has both reads as cancelled and the
    // failed name is not shown.
    if (r.cancelled)
        return r.left > 0 ? trn("Cancelled after {done} of {chosen}: {n} track left",
                                "Cancelled after {done} of {chosen}: {n} tracks left", r.left,
                                {{"done", done}, {"chosen", r.chosen}, {"n", r.left}})
                          : tr("Cancelled");
    // The empty text tells executeStatusText that the batch ended as planned and that the outputs
    // stand alone.
    if (r.failed.empty())
        return {};
    if (r.left > 0)
        return trn("Stopped after {done} of {chosen}: {failed} failed, {n} track left",
                   "Stopped after {done} of {chosen}: {failed} failed, {n} tracks left", r.left,
                   {{"done", done},
                    {"chosen", r.chosen},
                    {"failed", terminalText(r.failed)},
                    {"n", r.left}});
    return tr("Failed: {failed}", {{"failed", terminalText(r.failed)}});
}

} // namespace

std::string emptyListText(ExecuteReport::EmptyList why) {
    switch (why) {
    case ExecuteReport::EmptyList::Converted:
        return tr("the chosen tracks were converted; choose tracks with \u201C...\u201D");
    case ExecuteReport::EmptyList::Cancelled:
        return tr("the last batch was cancelled; choose tracks with \u201C...\u201D");
    case ExecuteReport::EmptyList::NeverChosen:
        break;
    }
    // Empty means there is no special reason; executeStatusText then says that no track is chosen,
    // and choiceStatusText shows nothing.
    return {};
}

std::string executeStatusText(const ExecuteReport& r) {
    if (r.chosen == 0) {
        // A ready-made explanation wins over the reason derived from emptyList.
        if (!r.nothingChosen.empty())
            return r.nothingChosen;
        const std::string why = emptyListText(r.emptyList);
        return why.empty() ? tr("Nothing to do: no track chosen")
                           : tr("Nothing to do: {why}", {{"why", why}});
    }
    // Holds only if nothing was written, kept, failed or cancelled; a single such event sends the
    // report to the general line below, where current tracks are just one clause.
    const bool onlyCurrent =
        r.written.empty() && r.kept == 0 && r.failed.empty() && !r.cancelled && r.current > 0;
    if (onlyCurrent) {
        std::string text =
            trn("Nothing to do: the track is already version 0x105 and no option is ticked",
                "Nothing to do: the tracks are already version 0x105 and no option is ticked",
                r.current);
        appendSources(text, r);
        return text;
    }

    const std::string outcome = outcomeText(r);
    // Kept sources get a clause of their own from appendSources, so they are taken off the count
    // here: 3 kept with 1 of them a source leaves 2. The minimum prevents an unsigned wrap when
    // more sources are listed than were counted as kept.
    const std::size_t keptByAnswer = r.kept - std::min(r.kept, r.keptSources.size());
    std::string outputs;
    // "0 written" appears only when neither a kept output nor an outcome speaks for the batch.
    // This also guarantees that outputs is not empty when outcome is, so the line returned below
    // has text.
    if (!r.written.empty() || (keptByAnswer == 0 && outcome.empty()))
        appendPart(outputs, writtenText(r.written.size(), r.written));
    if (keptByAnswer > 0)
        appendPart(outputs, keptText(keptByAnswer, r.keptNames));
    if (r.current > 0)
        appendPart(outputs, trn("{n} already current", "{n} already current", r.current,
                                {{"n", r.current}}));
    appendSources(outputs, r);
    if (outcome.empty())
        return outputs;
    return outputs.empty()
               ? outcome
               : tr("{outcome} \u2014 {outputs}", {{"outcome", outcome}, {"outputs", outputs}});
}

std::string typedNameStatusText(const UntakenItem& typed) {
    return tr("Nothing to do: {name}: {reason}",
              {{"name", terminalText(typed.name)}, {"reason", typed.reason}});
}

std::string choiceStatusText(const ChoiceReport& c) {
    // A single name settles the line at once, before the counts are looked at, so no left-out
    // clause follows it.
    if (!c.single.empty())
        return tr("{file} chosen", {{"file", terminalText(c.single)}});
    if (c.chosen > 0) {
        std::string text = chosenText(c.chosen);
        if (c.leftOut > 0)
            appendPart(text, leftOutText(c.leftOut));
        return text;
    }
    if (!c.nothingChosen.empty())
        return c.nothingChosen;
    const std::string why = emptyListText(c.emptyList);
    return why.empty() ? std::string() : tr("Nothing to do: {why}", {{"why", why}});
}

namespace {

// Where the items came from: dropped on the window, or named on the command line.
enum class Taken { Dropped, Named };

// Checks run from nothing usable to a normal choice. An untaken item is reported only when no file
// was taken; once there are files, it is passed over. Tracks from more than one folder are refused
// as a whole, although files is not empty then.
std::string takenStatusText(const DroppedTracks& taken, std::size_t leftOut,
                            const std::optional<UntakenItem>& untaken, Taken from) {
    const bool dropped = from == Taken::Dropped;
    if (taken.files.empty() && untaken)
        return tr("Nothing taken: {name}: {reason}",
                  {{"name", terminalText(untaken->name)}, {"reason", untaken->reason}});
    if (taken.files.empty())
        return dropped ? tr("Nothing taken: no .trk track among the dropped items")
                       : tr("Nothing taken: no .trk track among the names given");
    if (taken.folders > 1)
        return dropped ? trn("Nothing taken: the dropped tracks lie in {n} folder; drop tracks "
                             "of one folder at a time",
                             "Nothing taken: the dropped tracks lie in {n} folders; drop tracks "
                             "of one folder at a time",
                             taken.folders, {{"n", taken.folders}})
                       : trn("Nothing taken: the tracks named lie in {n} folder; name tracks of "
                             "one folder at a time",
                             "Nothing taken: the tracks named lie in {n} folders; name tracks of "
                             "one folder at a time",
                             taken.folders, {{"n", taken.folders}});
    // leftOut must not exceed the number of files, since this unsigned subtraction is not clamped.
    // 5 files with 2 left out read "3 tracks chosen", followed by the left-out clause.
    std::string text = chosenText(taken.files.size() - leftOut);
    if (leftOut > 0)
        appendPart(text, leftOutText(leftOut));
    if (taken.ignored > 0)
        appendPart(text, dropped ? trn("{n} other item ignored", "{n} other items ignored",
                                       taken.ignored, {{"n", taken.ignored}})
                                 : trn("{n} other name ignored", "{n} other names ignored",
                                       taken.ignored, {{"n", taken.ignored}}));
    return text;
}

} // namespace

std::string dropStatusText(const DroppedTracks& drop, std::size_t leftOut,
                           const std::optional<UntakenItem>& untaken) {
    return takenStatusText(drop, leftOut, untaken, Taken::Dropped);
}

std::string namesStatusText(const DroppedTracks& named, std::size_t leftOut,
                            const std::optional<UntakenItem>& untaken) {
    return takenStatusText(named, leftOut, untaken, Taken::Named);
}

} // namespace mc

namespace mc {

std::string withThousands(std::size_t n) {
    return text::number(n);
}

std::string progressText(std::size_t position, std::size_t total, const std::string& name) {
    return text::tr("{position} of {total} \u2014 {name}",
                    {{"position", position}, {"total", total}, {"name", terminalText(name)}});
}

// The first call is due whatever the clock says, as m_last means nothing until m_shown is set. A
// refused call leaves m_last alone, so the interval runs from the last accepted call: asked every
// 0.6 intervals, it accepts at 0, 1.2 and 2.4.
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
    // Bytes after the first in a UTF-8 sequence have the top bits 10, so the mask singles them
    // out: of E2 80 A6, the last two match.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The places in `text` between characters (not inside a UTF-8 sequence), after its first
// character, up to and including its end.
std::vector<std::size_t> characterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    // Starting at 1 leaves out the empty prefix. For "a" followed by a two-byte character the
    // places are 1 and 3; an empty text gives none.
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || !continuationByte(text[i]))
            ends.push_back(i);
    return ends;
}

// The last of `ends` (not empty) for which `fits(end)` holds, given that it holds up to some
// place and not beyond; when none fits, the first: a line holds at least one character.
template <typename Fits>
std::size_t lastFitting(const std::vector<std::size_t>& ends, const Fits& fits) {
    // Places before low are known to fit and those from high on are known not to. With ends 1, 3,
    // 4, 6 and room up to 4, the search tries 4, which fits, then 6, which does not, and returns
    // 4.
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

// Each turn takes one line off the front of the rest: all of it if it fits, a shortened piece with
// an ellipsis on the last line allowed, else a piece ending at a blank or inside a word. At least
// one character is consumed per turn, so the loop ends even when the width is too small for
// anything. An empty text or a line count of zero or less gives no lines.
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
                // The cut and the ellipsis are measured as one string, so the ellipsis has its
                // room reserved. That temporary lives until the comparison is done, long enough
                // for the view handed to measure.
                return measure(std::string(rest.substr(0, e)) + std::string(kEllipsis)) <= width;
            });
            std::string_view cut = rest.substr(0, end);
            // Drops blanks before the ellipsis but leaves one character, so cut.back() is never
            // called on an empty view.
            while (cut.size() > 1 && cut.back() == ' ')
                cut.remove_suffix(1);
            shown.push_back(std::string(cut) + std::string(kEllipsis));
            break;
        }
        // The longest run of whole words that fits; else the word broken between characters.
        std::size_t end = std::string_view::npos;
        for (std::size_t blank = rest.find(' '); blank != std::string_view::npos;
             blank = rest.find(' ', blank + 1)) {
            // Breaking at a leading blank would give an empty line and leave the position where it
            // was.
            if (blank == 0)
                continue;
            // Stopping here relies on a longer piece never measuring narrower than a shorter one,
            // as the search in lastFitting does too.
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
        // Advances by the untrimmed length, then skips the blanks at the break. If "ab  cd" is
        // given two lines with room for four characters of equal width, the break falls at 3, the
        // line is trimmed to "ab", and the next one starts at "cd". Trailing blanks are consumed
        // as well, so they add no empty line.
        at += end;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    return shown;
}

} // namespace mc
