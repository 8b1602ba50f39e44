#include "convert/failure_text.h"

#include <system_error>

namespace mc {

namespace {

const char* action(TrackErrorKind kind) {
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
    return "cannot use";
}

// How a part of the file is named: where a read ended ("the file ends inside the cell
// map") and what its count counts ("declares more cell map items than the file holds").
struct PartWords {
    const char* inside;
    const char* entries;
};

PartWords wordsFor(TrackPart part) {
    switch (part) {
    case TrackPart::None:
    case TrackPart::Header:
        return {"the header", "entries"};
    case TrackPart::CellMap:
        return {"the cell map", "cell map items"};
    case TrackPart::HeightMap:
        return {"the height map", "height map bytes"};
    case TrackPart::Placements:
        return {"the placements", "placements"};
    case TrackPart::Markers:
        return {"the markers", "markers"};
    case TrackPart::Gates:
        return {"the gates", "gates"};
    case TrackPart::PathA:
        return {"the first path", "points of the first path"};
    case TrackPart::PathB:
        return {"the second path", "points of the second path"};
    case TrackPart::Texts:
        return {"the texts", "entries"};
    case TrackPart::FinalValue:
        return {"the final value", "entries"};
    }
    return {"the track", "entries"};
}

std::string reasonText(const TrackError& e) {
    switch (e.reason()) {
    case TrackErrorReason::Unknown:
        return {};
    case TrackErrorReason::NotFound:
        return e.kind() == TrackErrorKind::Open ? "no such file" : "no such folder";
    case TrackErrorReason::NotARegularFile:
        return "not a regular file";
    case TrackErrorReason::DeviceName:
        return "a device name, not a file";
    case TrackErrorReason::NoPermission:
        return e.kind() == TrackErrorKind::Create ? "no permission (or the file is read-only)"
                                                  : "no permission";
    case TrackErrorReason::InUse:
        return "the file is in use by another program";
    case TrackErrorReason::EndsInside:
        return std::string("the file ends inside ") + wordsFor(e.part()).inside;
    case TrackErrorReason::CountBeyondFile:
        return std::string("the header declares more ") + wordsFor(e.part()).entries +
               " than the file holds";
    case TrackErrorReason::NegativeCount:
        return "the header declares a negative number of cell map items";
    case TrackErrorReason::TooManyCellMapItems:
        return "the header declares more cell map items than the map has cells (262144)";
    case TrackErrorReason::NotEnoughMemory:
        return "not enough memory to load it";
    case TrackErrorReason::DiskFull:
        return "disk full";
    case TrackErrorReason::FileSizeLimit:
        return "the file would exceed the file size limit";
    case TrackErrorReason::TooLargeToWrite:
        return "the track is too large for a track file";
    case TrackErrorReason::SystemError:
        return std::system_category().message(e.systemError());
    }
    return {};
}

} // namespace

std::string failureReason(const TrackError& error) {
    std::string text = action(error.kind());
    const std::string reason = reasonText(error);
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

std::string failureText(const TrackError& error, bool dryRun) {
    const bool wouldFail = dryRun && error.kind() == TrackErrorKind::Create;
    std::string text =
        displayName(error.file()) + ": " + (wouldFail ? "would fail" : action(error.kind()));
    const std::string reason = reasonText(error);
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

} // namespace mc
