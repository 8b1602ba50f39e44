/*
 * Turns a TrackError into words for the user. The error's kind gives the action that failed, its
 * reason and, for reading errors, its part give the cause, and withReason joins the two. Each
 * piece goes through tr, except the system's own messages. The switches over enums have no
 * default; a value without a case falls to a general wording after them.
 */
#include "convert/failure_text.h"

#include "text/message.h"

#include <system_error>

namespace mc {

namespace {

using text::tr;

std::string action(TrackErrorKind kind) {
    switch (kind) {
    case TrackErrorKind::Open:
        return tr("cannot open");
    case TrackErrorKind::Read:
        return tr("cannot read");
    case TrackErrorKind::Create:
        return tr("cannot create");
    case TrackErrorKind::Write:
        return tr("cannot write");
    }
    return tr("cannot use");
}

// Where a read ended: "the file ends inside the cell map".
std::string endsInside(TrackPart part) {
    // An error that names no part is worded like one in the header.
    switch (part) {
    case TrackPart::None:
    case TrackPart::Header:
        return tr("the file ends inside the header");
    case TrackPart::CellMap:
        return tr("the file ends inside the cell map");
    case TrackPart::HeightMap:
        return tr("the file ends inside the height map");
    case TrackPart::Placements:
        return tr("the file ends inside the placements");
    case TrackPart::Markers:
        return tr("the file ends inside the markers");
    case TrackPart::Gates:
        return tr("the file ends inside the gates");
    case TrackPart::PathA:
        return tr("the file ends inside the first path");
    case TrackPart::PathB:
        return tr("the file ends inside the second path");
    case TrackPart::Texts:
        return tr("the file ends inside the texts");
    case TrackPart::FinalValue:
        return tr("the file ends inside the final value");
    }
    return tr("the file ends inside the track");
}

// What a count counts: "the header declares more cell map items than the file holds".
std::string countBeyondFile(TrackPart part) {
    switch (part) {
    case TrackPart::CellMap:
        return tr("the header declares more cell map items than the file holds");
    case TrackPart::HeightMap:
        return tr("the header declares more height map bytes than the file holds");
    case TrackPart::Placements:
        return tr("the header declares more placements than the file holds");
    case TrackPart::Markers:
        return tr("the header declares more markers than the file holds");
    case TrackPart::Gates:
        return tr("the header declares more gates than the file holds");
    case TrackPart::PathA:
        return tr("the header declares more points of the first path than the file holds");
    case TrackPart::PathB:
        return tr("the header declares more points of the second path than the file holds");
    // These parts have no count wording of their own and take the general sentence below.
    case TrackPart::None:
    case TrackPart::Header:
    case TrackPart::Texts:
    case TrackPart::FinalValue:
        break;
    }
    return tr("the header declares more entries than the file holds");
}

// An empty result means that no cause can be given; withReason then leaves out the colon as well.
std::string reasonText(const TrackError& e) {
    switch (e.reason()) {
    case TrackErrorReason::Unknown:
        return {};
    case TrackErrorReason::NotFound:
        // When opening, it is the file itself that was not found; with any other kind the folder
        // is named as missing.
        return e.kind() == TrackErrorKind::Open ? tr("no such file") : tr("no such folder");
    case TrackErrorReason::NotARegularFile:
        return tr("not a regular file");
    case TrackErrorReason::DeviceName:
        return tr("a device name, not a file");
    case TrackErrorReason::NoPermission:
        // Only a failed creation mentions a read-only file, since there an existing output may
        // stand in the way.
        return e.kind() == TrackErrorKind::Create ? tr("no permission (or the file is read-only)")
                                                  : tr("no permission");
    case TrackErrorReason::InUse:
        return tr("the file is in use by another program");
    case TrackErrorReason::EndsInside:
        return endsInside(e.part());
    case TrackErrorReason::CountBeyondFile:
        return countBeyondFile(e.part());
    case TrackErrorReason::NegativeCount:
        return tr("the header declares a negative number of cell map items");
    case TrackErrorReason::TooManyCellMapItems:
        // The number is part of the message text, so it has to be kept equal to the grid's cell
        // count by hand.
        return tr("the header declares more cell map items than the map has cells (262144)");
    case TrackErrorReason::NotEnoughMemory:
        return tr("not enough memory to load it");
    case TrackErrorReason::DiskFull:
        return tr("disk full");
    case TrackErrorReason::FileSizeLimit:
        return tr("the file would exceed the file size limit");
    case TrackErrorReason::TooLargeToWrite:
        return tr("the track is too large for a track file");
    case TrackErrorReason::SystemError:
        // The words come from the operating system for the stored error code, not from tr.
        return std::system_category().message(e.systemError());
    }
    return {};
}

// Joins action and cause as in "cannot write: disk full", or gives the action alone when there is
// no cause. The joining pattern is itself a message, so a translation can change it.
std::string withReason(const std::string& what, const TrackError& error) {
    const std::string reason = reasonText(error);
    return reason.empty() ? what : tr("{action}: {reason}", {{"action", what}, {"reason", reason}});
}

} // namespace

// Leaves out the file's name, for callers that show it elsewhere, such as the failure field of an
// OutputPlan.
std::string failureReason(const TrackError& error) {
    return withReason(action(error.kind()), error);
}

// The full line with the file's name in front. In a dry run a Create error reads "would fail"
// instead of "cannot create", because nothing was really attempted. The other kinds keep their
// words: a track that cannot be read fails in a dry run just as in a real one, as it is loaded in
// both.
std::string failureText(const TrackError& error, bool dryRun) {
    const bool wouldFail = dryRun && error.kind() == TrackErrorKind::Create;
    return tr(
        "{file}: {failure}",
        {{"file", displayName(error.file())},
         {"failure", withReason(wouldFail ? tr("would fail") : action(error.kind()), error)}});
}

} // namespace mc
