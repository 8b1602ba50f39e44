// The window's texts in German, each written here by hand as a German user reads it.

#include "window/form_layout.h"
#include "window/main_form.h"
#include "window/status_text.h"
#include "window/track_preview.h"

#include "convert/converter.h"
#include "platform/fs_path.h"
#include "support/language_guard.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(GermanWindow, ThePreviewPageReadsInGerman) {
    // The guard has to stand before any text is built, and it must give the language back when it
    // goes: EnglishWindow below takes no guard and expects English.
    const test::LanguageGuard german("de");
    constexpr ConversionOptions none{}, m{.mirror = true}, mr{.mirror = true, .reverse = true};
    struct Case {
        std::uint16_t version;
        ConversionOptions options;
        const char* afterTitle;
        const char* output;
    };
    // The letters after the blank tell what was done: M mirrored, R reversed, U upgraded. Version
    // 0x102 with both options gives "T MRU.trk", while 0x105 needs no U. With no option ticked,
    // 0x105 leaves nothing to write, so a reason stands in place of a name.
    const Case cases[] = {
        {0x100, none, "Nachher: auf 0x105 angehoben", "\u2192 T U.trk"},
        {0x102, mr, "Nachher: auf 0x105 angehoben, gespiegelt und umgedreht", "\u2192 T MRU.trk"},
        {0x105, none, "Nachher: keine Option angekreuzt",
         "nichts zu schreiben: schon Version 0x105 und keine Option angekreuzt"},
        {0x105, m, "Nachher: gespiegelt", "\u2192 T M.trk"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        test::FixtureOptions layout;
        layout.headerVersion = c.version;
        // Only the 0x100 case asks the fixture for a file without a header; 0x102 and 0x105 get
        // one.
        layout.withHeader = c.version > 0x100;
        // Each case overwrites the same T.trk before its page is made, so the expected names
        // differ only in their letters.
        test::writeBytes(dir / "T.trk", test::buildTrackFile(test::sampleTrack(), layout));
        // The index 0 and count 1 come out as "1 / 1", since the page counts from one.
        PreviewRequest request{platform::utf8FromPath(dir / "T.trk"), 0, 1};
        // No picture is compared here, so a tiny side keeps the drawing short.
        request.pictureSize = 8;
        request.options = c.options;
        const PreviewPage page = makePreviewPage(request);
        EXPECT_EQ(page.afterTitle, c.afterTitle);
        EXPECT_EQ(page.output, c.output);
        EXPECT_EQ(page.position, "1 / 1");
    }
    EXPECT_EQ(emptyPreviewPage().error,
              "Keine Strecke gewählt: eine im Feld nennen oder welche mit \"...\" wählen");
}

TEST(GermanWindow, WhatExecuteWouldDoInGerman) {
    const test::LanguageGuard german("de");
    using Kind = OutputPlan::Kind;
    const std::filesystem::path output = "T M.trk";
    struct Case {
        OutputPlan plan;
        const char* line;
    };
    // The first four plans carry a path and no reason, and LoadFails the reverse. Its reason is
    // already German and must come through unchanged after "wird scheitern: ". The caption Execute
    // stays English inside the German line.
    const Case cases[] = {
        {{Kind::Ask, output, {}}, "\u2192 T M.trk; vorhanden: Execute wird fragen"},
        {{Kind::Replace, output, {}},
         "\u2192 T M.trk; vorhanden: wird ersetzt (\"Alle Ja\" gegeben)"},
        {{Kind::Keep, output, {}},
         "\u2192 T M.trk; vorhanden: bleibt erhalten (\"Alle Nein\" gegeben)"},
        {{Kind::IsSource, output, {}},
         "\u2192 T M.trk; bleibt erhalten: die Datei ist eine der gewählten Strecken"},
        {{Kind::LoadFails, {}, "kann nicht gelesen werden: die Datei endet in der Zellenkarte"},
         "wird scheitern: kann nicht gelesen werden: die Datei endet in der Zellenkarte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(executeLineText(c.plan), c.line);
}

TEST(GermanWindow, TheQuestionAndTheWarning) {
    const test::LanguageGuard german("de");
    // The question shows only the last part of the path, so "/x/" must not appear in it.
    EXPECT_EQ(TrackConverter::questionText("/x/Oval MR.trk"),
              "Oval MR.trk ist bereits vorhanden. Ersetzen?");
    EXPECT_EQ(text::tr(TMarrowgateCircuiteer::kLocateMessage), "Bitte Generally.exe suchen!");
    // The platform's own texts stay German, the designed captions as they are.
    EXPECT_EQ(form::kWarningTitle, "Warnung");
    EXPECT_EQ(form::shownCaption(form::kBtExecute.caption), "Execute");
    EXPECT_EQ(form::shownCaption(form::kPreview.comment), "Kommentar:");
    EXPECT_EQ(form::shownCaption(form::kPreview.next), "&Weiter >");
}

TEST(GermanWindow, TheStatusLineReadsInGerman) {
    const test::LanguageGuard german("de");
    using Empty = ExecuteReport::EmptyList;
    struct Case {
        ExecuteReport report;
        const char* status;
    };
    // The number reached is chosen less left: 20000 - 14097 = 5903, written "5.903" with the
    // German dot. A failed track counts as reached, so 3 chosen with 1 left stops "nach 2 von 3".
    // With none left, as in the single failure, the count is dropped. Members not named keep their
    // defaults, so {} is a report with no track chosen.
    const Case cases[] = {
        {{.chosen = 1, .written = {"a M.trk"}}, "1 geschrieben: a M.trk"},
        {{.chosen = 2, .written = {"a M.trk", "b M.trk"}}, "2 geschrieben: a M.trk, b M.trk"},
        {{.chosen = 20000, .written = {"a M.trk"}, .cancelled = true, .left = 14097},
         "Abgebrochen nach 5.903 von 20.000: 14.097 Strecken übrig \u2014 1 geschrieben: a M.trk"},
        {{.chosen = 3, .written = {"a M.trk"}, .failed = "b.trk", .left = 1},
         "Angehalten nach 2 von 3: b.trk gescheitert, 1 Strecke übrig \u2014 1 geschrieben: a "
         "M.trk"},
        {{.chosen = 1, .failed = "b.trk"}, "Gescheitert: b.trk"},
        {{.chosen = 2, .kept = 2, .keptNames = {"a M.trk", "b M.trk"}},
         "2 behalten: a M.trk, b M.trk"},
        {{.chosen = 1, .current = 1},
         "Nichts zu tun: die Strecke hat schon Version 0x105 und keine Option ist angekreuzt"},
        {{.chosen = 2, .current = 2},
         "Nichts zu tun: die Strecken haben schon Version 0x105 und keine Option ist "
         "angekreuzt"},
        {{}, "Nichts zu tun: keine Strecke gewählt"},
        {{.emptyList = Empty::Converted},
         "Nichts zu tun: die gewählten Strecken wurden umgewandelt; Strecken mit "
         "\u201E...\u201C wählen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(executeStatusText(c.report), c.status);
    // These cover the grouping dot, the singular "1 Strecke" with its left-out part, and a single
    // track shown by name instead of by count.
    EXPECT_EQ(choiceStatusText({.chosen = 1234}), "1.234 Strecken gewählt");
    EXPECT_EQ(choiceStatusText({.chosen = 1, .leftOut = 1}),
              "1 Strecke gewählt; 1 ausgelassen: die Ausgabe einer anderen gewählten Strecke");
    EXPECT_EQ(choiceStatusText({.single = "Oval.trk"}), "Oval.trk gewählt");
    EXPECT_EQ(progressText(5903, 20000, "Oval.trk"), "5.903 von 20.000 \u2014 Oval.trk");
}

// Without a guard this relies on English being the language in force, so it also fails if an
// earlier test leaves German behind.
TEST(EnglishWindow, TheTextsTheDesignGives) {
    EXPECT_EQ(TrackConverter::questionText("/x/Oval MR.trk"),
              "Oval MR.trk already exists. Replace?");
    EXPECT_EQ(text::tr(TMarrowgateCircuiteer::kLocateMessage), "Please locate Generally.exe!");
    EXPECT_EQ(form::shownCaption(form::kPreview.comment), "Comment:");
}

} // namespace
} // namespace mc
