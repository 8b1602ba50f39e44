#include "converter.h"

#include "mirror.h"
#include "output_name.h"
#include "reverse.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"

namespace mc {

namespace {

bool isStoredAnswer(std::int32_t code)
{
    switch (code) {
    case answer::Cancel:
    case answer::Yes:
    case answer::No:
    case answer::NoToAll:
    case answer::YesToAll:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string TrackConverter::questionText(const std::filesystem::path& output)
{
    return displayName(output.filename()) + " already exists. Replace?";
}

ConversionOutcome TrackConverter::TransformFile(const std::filesystem::path& source)
{
    LoadTrack(FTrack, source);
    // Mirroring always comes first: with both options an angle of 0 ends as 0.
    if (m_host.mirroring())
        MirrorTrack(FTrack);
    if (m_host.reversing())
        ReverseTrack(FTrack);
    if (m_host.mirroring() || m_host.reversing() || FTrack.Version < layout::kVersionWritten)
        return SaveTrack(source);
    return {};
}

bool TrackConverter::outputExists(const std::filesystem::path& output) const
{
    return fileExists(output) || m_plannedOutputs.contains(output);
}

ConversionOutcome TrackConverter::SaveTrack(const std::filesystem::path& source)
{
    std::filesystem::path output =
        outputFileName(source, m_host.mirroring(), m_host.reversing(), FTrack.Version < layout::kVersionWritten);
    if (!m_outputFolder.empty())
        output = m_outputFolder / output.filename();
    const bool existed = outputExists(output);
    if (existed && FLastAnswer != answer::NoToAll && FLastAnswer != answer::YesToAll) {
        const std::int32_t code = m_host.askOverwrite(questionText(output));
        // Only the dialog's five answers are ever stored; anything else leaves the file.
        FLastAnswer = isStoredAnswer(code) ? code : answer::Cancel;
    }
    if (!outputExists(output) || FLastAnswer == answer::Yes || FLastAnswer == answer::YesToAll) {
        if (m_dryRun)
            m_plannedOutputs.insert(output);
        else
            WriteTrack(FTrack, output);
        return {ConversionOutcome::Kind::Written, output, existed};
    }
    return {ConversionOutcome::Kind::Kept, output, existed};
}

} // namespace mc
