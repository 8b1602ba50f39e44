/*
 * Checks the wording of the error boxes at two levels. A bare message goes through errorBoxText,
 * which ends it with a full stop or leaves it alone. An exception goes through
 * conversionErrorBoxText, which adds the track's name, and the reason when one is known, after a
 * blank line. The expected strings are complete, so a changed word, stop or line break fails.
 */
#include "window/error_text.h"

#include "track/track_error.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace mc {
namespace {

struct ErrorTextCase {
    const char* message;
    const char* shown;
};

class ErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorText, AppendsAFullStopAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// The endings lie close round the full stop (0x2E): comma (0x2C) and hyphen (0x2D) sort before it
// and get none, slash (0x2F) sorts just after it and does. The umlaut's last byte, 0xA4, sorts
// after it only when compared as unsigned. An empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorText,
    ::testing::Values(ErrorTextCase{"Stream-Lesefehler", "Stream-Lesefehler."},
                      ErrorTextCase{"Stream-Lesefehler.", "Stream-Lesefehler."},
                      ErrorTextCase{"Failed (x)", "Failed (x)"}, ErrorTextCase{"a,", "a,"},
                      ErrorTextCase{"a-", "a-"}, ErrorTextCase{"in /tmp/", "in /tmp/."},
                      ErrorTextCase{"Datei 1", "Datei 1."},
                      ErrorTextCase{"geöffnet: \xC3\xA4", "geöffnet: \xC3\xA4."},
                      ErrorTextCase{"", ""}));

} // namespace
} // namespace mc

namespace mc {
namespace {

struct ConversionErrorCase {
    const char* what;
    TrackError error;
    const char* shown;
};

// The platform's text as it was, and under it the file and the reason: a batch of hundreds of
// tracks tells which one failed and why.
TEST(ConversionErrorBox, NamesTheFileAndTheReasonUnderThePlatformsText) {
    // Lack of memory replaces the first line too, although the kind is still Read. The lower line
    // takes only the last part of the path. The literal is split after \xB6 because the escape
    // would otherwise swallow "ff" as hex digits.
    const ConversionErrorCase cases[] = {
        {"a damaged track",
         TrackError(TrackErrorKind::Read, "/tracks/Hill.trk", TrackErrorReason::EndsInside,
                    TrackPart::CellMap),
         "Stream-Lesefehler.\n\nHill.trk: cannot read: the file ends inside the cell map"},
        {"a count beyond the file",
         TrackError(TrackErrorKind::Read, "/tracks/Hill.trk", TrackErrorReason::CountBeyondFile,
                    TrackPart::Gates),
         "Stream-Lesefehler.\n\nHill.trk: cannot read: the header declares more gates than "
         "the file holds"},
        {"a missing track",
         TrackError(TrackErrorKind::Open, "/tracks/Oval.trk", TrackErrorReason::NotFound),
         "Datei /tracks/Oval.trk kann nicht ge\xC3\xB6"
         "ffnet werden.\n\nOval.trk: cannot open: "
         "no such file"},
        {"a read-only output",
         TrackError(TrackErrorKind::Create, "/tracks/Oval M.trk", TrackErrorReason::NoPermission),
         "Datei /tracks/Oval M.trk kann nicht erstellt werden.\n\nOval M.trk: cannot create: no "
         "permission (or the file is read-only)"},
        {"a full disk",
         TrackError(TrackErrorKind::Write, "/tracks/Oval M.trk", TrackErrorReason::DiskFull),
         "Datei /tracks/Oval M.trk kann nicht geschrieben werden.\n\nOval M.trk: cannot write: "
         "disk full"},
        {"too large for memory",
         TrackError(TrackErrorKind::Read, "/tracks/Big.trk", TrackErrorReason::NotEnoughMemory),
         "Zu wenig Arbeitsspeicher.\n\nBig.trk: cannot read: not enough memory to load it"},
        {"no reason known", TrackError(TrackErrorKind::Read, "/tracks/Hill.trk"),
         "Stream-Lesefehler.\n\nHill.trk: cannot read"},
    };
    // The error carries its own path, so the name passed beside it must not appear.
    for (const ConversionErrorCase& c : cases)
        EXPECT_EQ(conversionErrorBoxText(c.error, "ignored.trk"), c.shown) << c.what;
}

TEST(ConversionErrorBox, AnErrorWithoutAFileNamesTheTrackBeingConverted) {
    EXPECT_EQ(conversionErrorBoxText(std::runtime_error("Ung\xC3\xBCltig"), "Hill.trk"),
              "Ung\xC3\xBCltig.\n\nHill.trk");
    // Without a name the blank line goes too, leaving no empty tail.
    EXPECT_EQ(conversionErrorBoxText(std::runtime_error("Ung\xC3\xBCltig"), ""),
              "Ung\xC3\xBCltig.");
}

} // namespace
} // namespace mc
