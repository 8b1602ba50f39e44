#include "window/status_text.h"

#include <algorithm>

namespace mc {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string tracks(std::size_t n) {
    return count(n, "track", "tracks");
}

void appendPart(std::string& text, const std::string& part) {
    text += (text.empty() ? "" : ", ") + part;
}

std::string leftOutText(std::size_t n) {
    return n == 1 ? "1 left out: the output of another chosen track"
                  : std::to_string(n) + " left out: the outputs of other chosen tracks";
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
        appendPart(text, std::to_string(r.written.size()) + " written");
    if (r.kept > 0)
        appendPart(text, std::to_string(r.kept) + " kept");
    if (r.current > 0)
        appendPart(text, std::to_string(r.current) + " already current");
    if (!r.failed.empty())
        appendPart(text, "1 failed (" + r.failed + ")");
    if (!r.written.empty()) {
        text += " \u2014 ";
        const std::size_t named = std::min(r.written.size(), kNamedOutputs);
        for (std::size_t i = 0; i < named; ++i)
            text += (i == 0 ? "" : ", ") + r.written[i];
        if (named < r.written.size())
            text += " and " + std::to_string(r.written.size() - named) + " more";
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
               std::to_string(taken.folders) + " folders; " + words.oneFolder;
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
