#pragma once
// The status line under the controls: what the last Execute or drop did, or how far a batch
// is, in as many lines as the row holds.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/dropped_tracks.h"

namespace mc {

// What one Execute did, file by file.
struct ExecuteReport {
    std::size_t chosen = 0;             // the tracks Execute set out to convert
    std::vector<std::string> written{}; // the outputs written, as bare file names, in order
    std::size_t kept = 0;               // outputs that existed and were left as they were
    std::size_t current = 0;            // already version 0x105, no option ticked: nothing due
    std::string failed{};               // the bare name of the file whose error stopped Execute
    bool cancelled = false;             // the overwrite question was cancelled, or Escape
    std::size_t left = 0;               // tracks not reached after a cancel or an error
    // Outputs kept because they are sources of this batch, as bare file names (counted in
    // `kept` too).
    std::vector<std::string> keptSources{};
    // Files of a chosen folder left out as the output of another chosen track (batchSources).
    std::size_t leftOut = 0;
    // Why nothing is chosen, when a reason stays from the choice (a name that gives no
    // track): the whole status text then.
    std::string nothingChosen{};
    // Why no track was chosen: none ever was, or the last batch emptied the list.
    enum class EmptyList { NeverChosen, Converted, Cancelled };
    EmptyList emptyList = EmptyList::NeverChosen;
    // The outputs kept after the question (No, No to All, Cancel), as bare file names, in
    // order (counted in `kept` too).
    std::vector<std::string> keptNames{};
};

// The status line names at most this many outputs of each kind, then "and N more".
inline constexpr std::size_t kNamedOutputs = 20;

// The outcome first, then the outputs: a batch that a cancel (the question's, or Escape) or
// an error ended says so at the start, "Cancelled after 5,903 of 20,000: 14,097 tracks left
// — ...", "Stopped after 3 of 5: Hill.trk failed, 2 tracks left — ...", "Failed: Hill.trk —
// ..." (at the last track, or the only one), "Cancelled — ..." (at the last); then "2
// written: Oval MR.trk, Hill MR.trk; 1 kept: Old M.trk; 1 already current", with "Oval M.trk
// kept: a source of this batch" when outputs were sources and "1 left out: the output of
// another chosen track" for files of a folder left out; "Nothing to do: ..." when no track
// was chosen or none needed converting. Of the outputs written and of those kept it names the
// first kNamedOutputs each, with control characters escaped (terminalText).
std::string executeStatusText(const ExecuteReport& report);

// Why the list of chosen files is empty after a batch, as the status line and the preview
// say it; empty for a list never chosen.
std::string emptyListText(ExecuteReport::EmptyList why);

// The status line after a drop: how many tracks were taken, or why none; `leftOut` of them
// are the output of another (batchSources) with the options now. `untaken`, when the drop
// was of one item that gives no track: its bare name and untakenNameText, said in place of
// the general reason.
struct UntakenItem {
    std::string name;
    std::string reason;
};
std::string dropStatusText(const DroppedTracks& drop, std::size_t leftOut = 0,
                           const std::optional<UntakenItem>& untaken = std::nullopt);
// The status line after a start with names on the command line: the same, in its words.
std::string namesStatusText(const DroppedTracks& named, std::size_t leftOut = 0,
                            const std::optional<UntakenItem>& untaken = std::nullopt);

// Execute's status for a name typed into the edit box that gives no track: "Nothing to do:
// Hilside.trk: cannot open: no such file".
std::string typedNameStatusText(const UntakenItem& typed);

// What Execute would take now, as the status line says it once the choice changed (the
// typed name, an option, the chosen tracks), in place of what it said about an earlier one.
struct ChoiceReport {
    std::string single{};        // the bare name of the one track the edit box names
    std::size_t chosen = 0;      // else the batch's tracks
    std::size_t leftOut = 0;     // files of a folder left out as outputs of others
    std::string nothingChosen{}; // with none: the reason that stays (a whole status text)
    ExecuteReport::EmptyList emptyList = ExecuteReport::EmptyList::NeverChosen;
};
// "Hillside.trk chosen", "1 track chosen; 1 left out: the output of another chosen track",
// the reason none is chosen ("Nothing to do: ..."), or empty when none ever was.
std::string choiceStatusText(const ChoiceReport& choice);

// A count with a comma between thousands, as every count of the status line shows: 20000
// gives "20,000".
std::string withThousands(std::size_t n);

// The status line while a batch runs: the track it converts, counted from 1, of how many, and
// its bare name: "1,234 of 20,000 — Oval.trk".
std::string progressText(std::size_t position, std::size_t total, const std::string& name);

// When a running batch shows its count: at its first track, and then at the first track that
// starts kProgressInterval or more after the count last showed. Between tracks the window
// answers in any case (repaints, Escape).
inline constexpr std::chrono::milliseconds kProgressInterval{100};
class ProgressPace {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit ProgressPace(Clock clock) : m_clock(std::move(clock)) {}
    // Asked once before each track; true when its count is to show.
    bool due();

  private:
    Clock m_clock;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last{};
};

// The status line's text as it shows in `lines` lines of `width` (in the front end's pixels,
// `measure` giving a text's width): broken at blanks, a word wider than a line broken between
// characters, and the last line cut short with "…" when the rest does not fit in it.
std::vector<std::string> statusLines(std::string_view text, int width, int lines,
                                     const std::function<int(std::string_view)>& measure);

} // namespace mc
