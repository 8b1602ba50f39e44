/*
 * Checks the one-line message for a failed track file operation, by building a TrackError and
 * comparing the whole text that failureText returns for it. The text runs from the file name to
 * the action that failed and then to the reason, where one is given. Fixed reasons are compared
 * with literal strings, while a plain system error is compared with what the running system says
 * for its error number.
 */
#include "convert/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace mc {
namespace {

// The same reason can need different words: NotFound reads "no such file" when opening but "no
// such folder" when creating. An error without a reason ends after the action, with no colon left
// hanging.
TEST(FailureTextTest, NamesTheFileTheActionAndTheReason) {
    using K = TrackErrorKind;
    using R = TrackErrorReason;
    using P = TrackPart;
    struct Case {
        TrackError error;
        const char* text;
    };
    // The part is not always put into the text: running out of memory at the cell map gives the
    // same general words as it would without a part.
    const Case cases[] = {
        {TrackError(K::Read, "Oval.trk", R::EndsInside, P::CellMap),
         "Oval.trk: cannot read: the file ends inside the cell map"},
        {TrackError(K::Read, "Oval.trk", R::CountBeyondFile, P::Placements),
         "Oval.trk: cannot read: the header declares more placements than the file holds"},
        {TrackError(K::Read, "Oval.trk", R::CountBeyondFile, P::PathB),
         "Oval.trk: cannot read: the header declares more points of the second path than the file "
         "holds"},
        {TrackError(K::Read, "Oval.trk", R::NegativeCount, P::CellMap),
         "Oval.trk: cannot read: the header declares a negative number of cell map items"},
        {TrackError(K::Read, "Big.trk", R::TooManyCellMapItems, P::CellMap),
         "Big.trk: cannot read: the header declares more cell map items than the map has cells "
         "(262144)"},
        {TrackError(K::Read, "Big.trk", R::NotEnoughMemory, P::CellMap),
         "Big.trk: cannot read: not enough memory to load it"},
        {TrackError(K::Open, "f.trk", R::NotARegularFile),
         "f.trk: cannot open: not a regular file"},
        {TrackError(K::Open, "x.trk", R::NotFound), "x.trk: cannot open: no such file"},
        {TrackError(K::Open, "x.trk", R::NoPermission), "x.trk: cannot open: no permission"},
        {TrackError(K::Create, "Oval M.trk", R::NotFound),
         "Oval M.trk: cannot create: no such folder"},
        {TrackError(K::Write, "Oval M.trk", R::DiskFull), "Oval M.trk: cannot write: disk full"},
        {TrackError(K::Write, "Oval M.trk", R::FileSizeLimit),
         "Oval M.trk: cannot write: the file would exceed the file size limit"},
        {TrackError(K::Write, "Oval M.trk", R::TooLargeToWrite),
         "Oval M.trk: cannot write: the track is too large for a track file"},
        {TrackError(K::Write, "Oval M.trk"), "Oval M.trk: cannot write"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureText(c.error), c.text);
}

TEST(FailureTextTest, OtherSystemErrorsGiveTheSystemsText) {
    const TrackError error(TrackErrorKind::Read, "Oval.trk", TrackErrorReason::SystemError,
                           TrackPart::None, EIO);
    // The expected text is asked of the system category at run time, because its wording for EIO
    // differs between platforms.
    EXPECT_EQ(failureText(error), "Oval.trk: cannot read: " + std::system_category().message(EIO));
}

} // namespace
} // namespace mc
