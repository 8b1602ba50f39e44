#pragma once
// Converting one track file: load, mirror and/or reverse, derive the output name, ask
// before replacing, write.

#include "conversion_options.h"
#include "track/file_io.h"
#include "track/track.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace mc {

// The answers to the overwrite question, with the codes the message dialog returns.
enum class Answer : std::int32_t {
    None = 0,
    Cancel = 2, // Cancel, Escape, or the dialog's close box
    Yes = 6,
    No = 7,
    NoToAll = 9,
    YesToAll = 10,
};

// What the converter needs from whoever drives it: the window, the command line or a test.
class ConversionHost {
  public:
    virtual ~ConversionHost() = default;
    // The options, read each time a step needs them.
    virtual ConversionOptions options() const = 0;
    // Asks whether to replace an existing output. `message` is the output's file name
    // followed by " already exists. Replace?".
    virtual Answer askOverwrite(const std::string& message) = 0;
};

struct ConversionOutcome {
    enum class Kind {
        NothingToDo, // a current track and no option: nothing written, nothing asked
        Written,     // the output was written (new, or replaced)
        Kept,        // the output exists and was left as it was
        IsSource, // the output is a source of this run (by name or as the same file): not written
    };
    Kind kind = Kind::NothingToDo;
    std::filesystem::path output; // empty for NothingToDo
    bool existed = false;         // the output was there before: Written replaced it
    // What the conversion made of a cell map that does not cover exactly the map's cells
    // (cellMapNote), for TransformFile's outcomes; empty for a whole map.
    std::string cellMapNote;
    // A dry run's Written: what could not be checked before the write (checkWritable), such
    // as "free space"; empty when everything was.
    std::string notChecked;
    // A dry run's Written of a new file: the folder's file system has no links, so the name
    // is taken by an empty placeholder first (newFilesNeedAPlaceholder).
    bool throughPlaceholder = false;
};

// What Execute will do about one track's output, decided before anything is written or asked:
// the conversion acts on this decision, and the preview's "Execute:" line shows it.
struct OutputPlan {
    enum class Kind {
        NothingToWrite, // a current track and no option: nothing written, nothing asked
        Write,          // nothing stands at the output's name: it is written
        Ask,            // the output exists: the question decides
        Replace,        // the output exists and Yes to All was given: replaced, not asked
        Keep,           // the output exists and No to All was given: kept, not asked
        IsSource,       // the output is a source of the run: kept, not asked
        LoadFails,      // the track does not load: the run fails on it
    };
    Kind kind = Kind::NothingToWrite;
    std::filesystem::path output; // empty for NothingToWrite and LoadFails
    // LoadFails: why the track does not load; Write, Ask and Replace: why writing the output
    // would fail (for Ask, once the answer is Yes), empty when nothing stands in its way. In
    // the words of failureReason ("cannot read: the file ends inside the header").
    std::string failure;
};

// What an output meets with `inForce` the answer given last: Write when it does not exist,
// else Replace after Yes to All, Keep after No to All, and Ask after any other answer.
OutputPlan::Kind overwriteStep(bool exists, Answer inForce) noexcept;

// Applies the options to a loaded track: mirroring first, then reversing, so that with both
// an angle of 0 ends as 0.
void transformTrack(TGRTrack& track, const ConversionOptions& options);

// Holds the one track record and the last answer to the overwrite question, which governs
// later files: No to All and Yes to All answer for every later file whose output exists,
// Cancel tells a batch to stop. Errors of loading and writing (TrackError) pass through.
class TrackConverter {
  public:
    explicit TrackConverter(ConversionHost& host) : m_host(host) {}

    ConversionOutcome TransformFile(const std::filesystem::path& source);
    // Derives the output name, asks if needed, writes. Called by TransformFile when there is
    // something to write.
    ConversionOutcome SaveTrack(const std::filesystem::path& source);

    // The first steps of TransformFile alone: loads the source into the record and applies
    // the options, mirroring first. For whoever makes something else of the track (a
    // picture); nothing is written.
    const TGRTrack& loadTransformed(const std::filesystem::path& source);

    // The sources of the run now starting (a batch, or the one file): no output that is one
    // of them, by name or as the same file (a link), is written. The file passed to
    // TransformFile always counts as one.
    void setRunSources(const std::vector<std::filesystem::path>& sources);

    // The decision TransformFile acts on for `source` now, with the options, the run's
    // sources and the answer in force: loads the track, writes nothing and asks nothing.
    OutputPlan planFile(const std::filesystem::path& source);
    // The same for a track already loaded and transformed: `version` as loaded, `bytes` what
    // its output would take (0: not checked).
    OutputPlan planOutput(const std::filesystem::path& source, std::uint16_t version,
                          std::uint64_t bytes = 0);
    // Where the output of `source` goes, for a track of `version`, with the options now.
    std::filesystem::path outputPath(const std::filesystem::path& source, std::uint16_t version);

    Answer lastAnswer() const noexcept { return FLastAnswer; }
    void setLastAnswer(Answer answer) noexcept { FLastAnswer = answer; }

    // Outputs go into `folder` under the names they would have beside their sources; empty:
    // beside each source.
    // A separator at the end of `folder` ("out/") is dropped, so that each name has one.
    void setOutputFolder(const std::filesystem::path& folder);
    // A dry run loads, converts and asks as a real one does, but writes nothing; an output it
    // would have written counts as existing for the later files of the run.
    void setDryRun(bool dryRun) { m_dryRun = dryRun; }

    static std::string questionText(const std::filesystem::path& output);

    // Makes the output's file, unnamed yet, for what stands at its name (`probe`).
    using OutputWriter = std::function<std::unique_ptr<SafeFileWriter>(const FileProbe& probe)>;
    // Looks at `output`, asks before replacing an existing output unless Yes to All or No to All
    // was given (after the check of the run's sources), and names the file `write` makes (or
    // `written`, made already) there only as agreed: a free name in one step that fails if taken
    // meanwhile, an existing output only while it is the one asked about. Otherwise looks, and
    // asks, again. A dry run writes nothing.
    ConversionOutcome writeOutput(const std::filesystem::path& output,
                                  const std::filesystem::path& source,
                                  std::unique_ptr<SafeFileWriter> written,
                                  const OutputWriter& write);
    // How often a name that changed meanwhile is looked at again before the write gives up.
    static constexpr unsigned kLookLimit = 100;

  private:
    // The one decision: the output as found by `probe`, for `source`, with the answer in force.
    OutputPlan::Kind decide(const std::filesystem::path& output, const FileProbe& probe,
                            const std::filesystem::path& source);
    bool answerOverwrite(const std::filesystem::path& output, bool exists);
    bool matchesRunSource(const std::filesystem::path& output, const FileProbe& probe,
                          const std::filesystem::path& source);
    // The name as absolute and lexically normal, as a string.
    std::filesystem::path::string_type comparableName(const std::filesystem::path& path);

    ConversionHost& m_host;
    TGRTrack FTrack;
    Answer FLastAnswer = Answer::None;
    std::filesystem::path m_outputFolder;
    bool m_dryRun = false;
    std::uint64_t m_dryRunBytes = 0; // what the output being checked would take
    std::uint64_t m_loadedCoverage = layout::kGridCells;
    bool m_expectNewOutput = true;                    // the last output looked at did not exist
    std::set<std::filesystem::path> m_plannedOutputs; // dry run: what would have been written
    std::filesystem::path m_runFolder;                // the working folder as the run started
    // Absolute, lexically normal, as their native strings: compared as strings, not part by part.
    std::unordered_set<std::filesystem::path::string_type> m_sourceNames;
    std::vector<std::filesystem::path> m_sources;
    // Which files the sources are; looked up the first time an output exists, before the run
    // has replaced anything.
    std::optional<std::set<FileIdentity>> m_sourceFiles;
};

} // namespace mc
