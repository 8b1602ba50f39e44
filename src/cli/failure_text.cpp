/*
 * Puts a TrackError into words: the file's displayed name, what could not be done, and the reason
 * if one is known. failureText joins the pieces, taking the second from the error's kind through
 * action and the third from its reason through reasonText. Where the reason concerns a part of the
 * track, partInside or partEntries supplies the noun that fits the sentence.
 */
#include "failure_text.h"

#include <system_error>

namespace mc {

namespace {

const char* action(TrackErrorKind kind)
{
    switch (kind) {
    case TrackErrorKind::Open:
        return "cannot open";
    case TrackErrorKind::Read:
        return "cannot read";
    case TrackErrorKind::Create:
        return "cannot create";
    case TrackErrorKind::Write:
        return "cannot write";
    }
    // Reached by a kind that matches no case, so the message still has a verb.
    return "cannot use";
}

// The part as the end of "the file ends inside ...".
const char* partInside(TrackPart part)
{
    switch (part) {
    // An end that is tied to no part is told as one inside the header.
    case TrackPart::None:
    case TrackPart::Header:
        return "the header";
    case TrackPart::CellMap:
        return "the cell map";
    case TrackPart::HeightMap:
        return "the height map";
    case TrackPart::Placements:
        return "the placements";
    case TrackPart::Markers:
        return "the markers";
    case TrackPart::Gates:
        return "the gates";
    case TrackPart::PathA:
        return "the first path";
    case TrackPart::PathB:
        return "the second path";
    case TrackPart::Texts:
        return "the texts";
    case TrackPart::FinalValue:
        return "the final value";
    }
    return "the track";
}

// The part's entries, as in "the header declares more ... than the file holds".
const char* partEntries(TrackPart part)
{
    // Parts without a case here, such as Header or Texts, get the general word, so the sentence
    // stays whole.
    switch (part) {
    case TrackPart::CellMap:
        return "cell map items";
    case TrackPart::HeightMap:
        return "height map bytes";
    case TrackPart::Placements:
        return "placements";
    case TrackPart::Markers:
        return "markers";
    case TrackPart::Gates:
        return "gates";
    case TrackPart::PathA:
        return "points of the first path";
    case TrackPart::PathB:
        return "points of the second path";
    default:
        return "entries";
    }
}

// An empty result means there is nothing to add; failureText then leaves out the second colon as
// well.
std::string reasonText(const TrackError& e)
{
    switch (e.reason()) {
    case TrackErrorReason::Unknown:
        return {};
    case TrackErrorReason::NotFound:
        // With Open it is the file itself that is missing; with another kind, the folder it should
        // be in.
        return e.kind() == TrackErrorKind::Open ? "no such file" : "no such folder";
    case TrackErrorReason::NotARegularFile:
        return "not a regular file";
    case TrackErrorReason::NoPermission:
        return e.kind() == TrackErrorKind::Create ? "no permission (or the file is read-only)" : "no permission";
    case TrackErrorReason::InUse:
        return "the file is in use by another program";
    case TrackErrorReason::EndsInside:
        return std::string("the file ends inside ") + partInside(e.part());
    case TrackErrorReason::CountBeyondFile:
        return std::string("the header declares more ") + partEntries(e.part()) + " than the file holds";
    case TrackErrorReason::NegativeCount:
        return "the header declares a negative number of cell map items";
    case TrackErrorReason::NotEnoughMemory:
        return "not enough memory to load it";
    case TrackErrorReason::DiskFull:
        return "disk full";
    case TrackErrorReason::FileSizeLimit:
        return "the file would exceed the file size limit";
    case TrackErrorReason::TooLargeToWrite:
        return "the track is too large for a track file";
    case TrackErrorReason::SystemError:
        // The system's own wording for the stored code, so its language and form depend on the
        // platform.
        return std::system_category().message(e.systemError());
    }
    return {};
}

} // namespace

std::string failureText(const TrackError& error)
{
    std::string text = displayName(error.file()) + ": " + action(error.kind());
    const std::string reason = reasonText(error);
    // Without a reason the text ends after the action, as in "Oval.trk: cannot read".
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

} // namespace mc
