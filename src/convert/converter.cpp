#include "converter.h"

#include "cell_map_note.h"
#include "converter_platform.h"
#include "failure_text.h"
#include "mirror.h"
#include "output_name.h"
#include "reverse.h"
#include "text/message.h"
#include "track/file_io.h"
#include "track/lmap.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <memory>

namespace mc {

namespace {

bool isStoredAnswer(Answer code) {
    switch (code) {
    case Answer::Cancel:
    case Answer::Yes:
    case Answer::No:
    case Answer::NoToAll:
    case Answer::YesToAll:
        return true;
    default:
        return false;
    }
}

} // namespace

OutputPlan::Kind overwriteStep(bool exists, Answer inForce) noexcept {
    if (!exists)
        return OutputPlan::Kind::Write;
    if (inForce == Answer::YesToAll)
        return OutputPlan::Kind::Replace;
    if (inForce == Answer::NoToAll)
        return OutputPlan::Kind::Keep;
    return OutputPlan::Kind::Ask;
}

void transformTrack(TGRTrack& track, const ConversionOptions& options) {
    for (const ConversionOption& option : kConversionOptions)
        if (options.*option.chosen)
            option.transform(track);
}

std::string TrackConverter::questionText(const std::filesystem::path& output) {
    return text::tr("{file} already exists. Replace?", {{"file", displayName(output.filename())}});
}

const TGRTrack& TrackConverter::loadTransformed(const std::filesystem::path& source) {
    LoadTrack(FTrack, source);
    m_loadedCoverage = cellMapCoverage(FTrack.LMap, FTrack.LMapCount);
    transformTrack(FTrack, m_host.options());
    return FTrack;
}

ConversionOutcome TrackConverter::TransformFile(const std::filesystem::path& source) {
    loadTransformed(source);
    const ConversionOptions options = m_host.options();
    ConversionOutcome outcome;
    if (!nothingToWrite(options, FTrack.Version))
        outcome = SaveTrack(source);
    outcome.cellMapNote = cellMapNote(m_loadedCoverage, options, FTrack.Version);
    return outcome;
}

void TrackConverter::setOutputFolder(const std::filesystem::path& folder) {
    auto text = folder.native();
    const auto isSeparator = [](auto c) {
        return c == '/' || c == std::filesystem::path::preferred_separator;
    };
    while (text.size() > 1 && isSeparator(text.back()) &&
           std::filesystem::path(text).has_relative_path())
        text.pop_back();
    m_outputFolder = text;
}

void TrackConverter::setRunSources(const std::vector<std::filesystem::path>& sources) {
    std::error_code ignored;
    m_runFolder = std::filesystem::current_path(ignored);
    m_sources = sources;
    m_sourceNames.clear();
    for (const auto& source : sources)
        m_sourceNames.insert(comparableName(source));
    m_sourceFiles.reset();
}

std::filesystem::path::string_type
TrackConverter::comparableName(const std::filesystem::path& path) {
    if (m_runFolder.empty()) {
        std::error_code ignored;
        m_runFolder = std::filesystem::current_path(ignored);
    }
    const auto& text = path.native();
    if (plainlyNormal(text)) {
        if (text.front() == '/')
            return text;
        if (plainlyNormal(m_runFolder.native()) && m_runFolder.native().front() == '/')
            return m_runFolder.native() + std::filesystem::path::value_type('/') + text;
    }
    return (path.is_absolute() ? path : m_runFolder / path).lexically_normal().native();
}

bool TrackConverter::matchesRunSource(const std::filesystem::path& output, const FileProbe& probe,
                                      const std::filesystem::path& source) {
    if (m_sourceNames.contains(comparableName(output)))
        return true;
    if (!probe.identity)
        return false; // nothing there: no file of the run can be replaced
    if (!m_sourceFiles) {
        m_sourceFiles.emplace();
        for (const auto& each : m_sources)
            if (const auto identity = probeFile(each).identity)
                m_sourceFiles->insert(*identity);
    }
    if (m_sourceFiles->contains(*probe.identity))
        return true;
    // The file being converted, also outside a run given by setRunSources (a link to its
    // own output).
    if (m_sourceNames.contains(comparableName(source)))
        return false;
    const auto current = probeFile(source).identity;
    return current && *current == *probe.identity;
}

std::filesystem::path TrackConverter::outputPath(const std::filesystem::path& source,
                                                 std::uint16_t version) {
    std::filesystem::path output = outputFileName(source, m_host.options(), version);
    if (!m_outputFolder.empty())
        output = m_outputFolder / output.filename();
    return output;
}

OutputPlan::Kind TrackConverter::decide(const std::filesystem::path& output, const FileProbe& probe,
                                        const std::filesystem::path& source) {
    if (matchesRunSource(output, probe, source))
        return OutputPlan::Kind::IsSource;
    return overwriteStep(probe.isExistingOutput() || m_plannedOutputs.contains(output),
                         FLastAnswer);
}

OutputPlan TrackConverter::planFile(const std::filesystem::path& source) {
    try {
        loadTransformed(source);
    } catch (const TrackError& error) {
        return {OutputPlan::Kind::LoadFails, {}, failureReason(error)};
    }
    return planOutput(source, FTrack.Version, serializeTrack(FTrack).size());
}

OutputPlan TrackConverter::planOutput(const std::filesystem::path& source, std::uint16_t version,
                                      std::uint64_t bytes) {
    if (nothingToWrite(m_host.options(), version))
        return {};
    OutputPlan plan;
    plan.output = outputPath(source, version);
    const FileProbe probe = probeFile(plan.output);
    plan.kind = decide(plan.output, probe, source);
    if (plan.kind == OutputPlan::Kind::Write || plan.kind == OutputPlan::Kind::Ask ||
        plan.kind == OutputPlan::Kind::Replace) {
        try {
            checkWritable(plan.output, probe, bytes); // what the writer refuses
        } catch (const TrackError& error) {
            plan.failure = failureReason(error);
        }
    }
    return plan;
}

ConversionOutcome TrackConverter::SaveTrack(const std::filesystem::path& source) {
    const std::filesystem::path output = outputPath(source, FTrack.Version);
    // Most outputs are new: where the system names a new file in one step that fails on a
    // taken name, the track is written first and named at once, without a look at the name
    // before. Only a taken name is looked at, and then asked about as ever; the bytes
    // already written serve the replacement. Once an output turns out to exist, the next
    // one is looked at first, as a run that replaces its outputs mostly meets such.
    std::unique_ptr<SafeFileWriter> written;
    if (!m_dryRun && m_expectNewOutput && newFilesNamedInOneStep() &&
        !m_sourceNames.contains(comparableName(output))) {
        try {
            written = writeTrackUnnamed(FTrack, output);
            if (written->commitIfNew())
                return {ConversionOutcome::Kind::Written, output, false, {}, {}};
        } catch (const TrackError&) {
            // Written the usual way below, which meets the same failure only if it writes,
            // after the question, and reports it as ever.
            written.reset();
        }
    }
    // A dry run checks the room the file would take.
    m_dryRunBytes = m_dryRun ? serializeTrack(FTrack).size() : 0;
    return writeOutput(output, source, std::move(written), [&](const FileProbe& probe) {
        return writeTrackUnnamed(FTrack, output, probe);
    });
}

ConversionOutcome TrackConverter::writeOutput(const std::filesystem::path& output,
                                              const std::filesystem::path& source,
                                              std::unique_ptr<SafeFileWriter> written,
                                              const OutputWriter& write) {
    // One look at the output serves the question, the check of the sources and the write.
    // The file is named only if the name still shows what was looked at and agreed to;
    // otherwise it is looked at, and asked about, again.
    FileProbe probe = probeFile(output);
    for (unsigned round = 0;; ++round) {
        const bool existed = probe.isExistingOutput() || m_plannedOutputs.contains(output);
        m_expectNewOutput = !existed;
        switch (decide(output, probe, source)) {
        case OutputPlan::Kind::IsSource:
            return {ConversionOutcome::Kind::IsSource, output, existed, {}, {}};
        case OutputPlan::Kind::Keep:
            return {ConversionOutcome::Kind::Kept, output, existed, {}, {}};
        case OutputPlan::Kind::Ask:
            if (!answerOverwrite(output, existed))
                return {ConversionOutcome::Kind::Kept, output, existed, {}, {}};
            break;
        default: // Write, Replace
            break;
        }
        if (m_dryRun) {
            // What the write would refuse, the dry run reports as the write would.
            std::string notChecked = checkWritable(output, probe, m_dryRunBytes);
            m_plannedOutputs.insert(output);
            const bool placeholder = !existed && newFilesNeedAPlaceholder(output.parent_path());
            return {ConversionOutcome::Kind::Written,
                    output,
                    existed,
                    {},
                    std::move(notChecked),
                    placeholder};
        }
        if (written)
            written->replacing(probe);
        else
            written = write(probe);
        if (written->commitAsLookedAt())
            return {ConversionOutcome::Kind::Written, output, existed, {}, {}};
        // Something took or changed the name meanwhile; a name that keeps changing is
        // given up rather than chased for ever.
        if (round >= kLookLimit)
            throw TrackError(TrackErrorKind::Create, output, TrackErrorReason::InUse);
        probe = probeFile(output);
    }
}

bool TrackConverter::answerOverwrite(const std::filesystem::path& output, bool exists) {
    if (overwriteStep(exists, FLastAnswer) == OutputPlan::Kind::Ask) {
        const Answer code = m_host.askOverwrite(questionText(output));
        // Only the dialog's five answers are ever stored; anything else leaves the file.
        FLastAnswer = isStoredAnswer(code) ? code : Answer::Cancel;
    }
    return !exists || FLastAnswer == Answer::Yes || FLastAnswer == Answer::YesToAll;
}

} // namespace mc
