#include "converter.h"

#include "mirror.h"
#include "output_name.h"
#include "reverse.h"
#include "track/file_io.h"
#include "track/track_error.h"
#include "track/track_file.h"

namespace mc {

namespace {

bool isStoredAnswer(Answer code)
{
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

void transformTrack(TGRTrack& track, bool mirroring, bool reversing)
{
    if (mirroring)
        MirrorTrack(track);
    if (reversing)
        ReverseTrack(track);
}

std::string TrackConverter::questionText(const std::filesystem::path& output)
{
    return displayName(output.filename()) + " already exists. Replace?";
}

const TGRTrack& TrackConverter::LoadTransformed(const std::filesystem::path& source)
{
    LoadTrack(FTrack, source);
    transformTrack(FTrack, m_host.mirroring(), m_host.reversing());
    return FTrack;
}

ConversionOutcome TrackConverter::TransformFile(const std::filesystem::path& source)
{
    LoadTransformed(source);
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
    if (!MayWrite(output))
        return {ConversionOutcome::Kind::Kept, output, existed};
    if (m_dryRun)
        m_plannedOutputs.insert(output);
    else
        WriteTrack(FTrack, output);
    return {ConversionOutcome::Kind::Written, output, existed};
}

bool TrackConverter::MayWrite(const std::filesystem::path& output)
{
    if (outputExists(output) && FLastAnswer != Answer::NoToAll && FLastAnswer != Answer::YesToAll) {
        const Answer code = m_host.askOverwrite(questionText(output));
        // Only the dialog's five answers are ever stored; anything else leaves the file.
        FLastAnswer = isStoredAnswer(code) ? code : Answer::Cancel;
    }
    return !outputExists(output) || FLastAnswer == Answer::Yes || FLastAnswer == Answer::YesToAll;
}

} // namespace mc
