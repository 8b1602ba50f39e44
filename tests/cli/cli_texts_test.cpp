// The command line's texts: the track's own texts read in Windows-1252, and every line in
// German when the language is German, the German written here by hand.

#include "cli/cli.h"
#include "support/language_guard.h"
#include "support/track_fixture.h"
#include "track/file_io.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace mc {
namespace {

namespace fs = std::filesystem;

// What one call of runCli gave. The two streams are kept apart, so a test can compare each
// exactly, but the order of lines between them is lost.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Calls runCli inside the test process, with string streams in place of the console. `input` holds
// the answers, one per line. `interactive` stands for a terminal: left false, an existing output
// is kept or replaced by the options alone, with no question asked.
CliRun run(const std::vector<std::string>& args, const std::string& input = {},
           bool interactive = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, interactive});
    return {status, out.str(), err.str()};
}

// The whole field is zeroed first, so that no tail of the sample's longer text is left behind a
// shorter new one. `bytes` must fit into `field`; the copy does not check it.
void setText(std::span<std::uint8_t> field, const std::vector<std::uint8_t>& bytes) {
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), field.begin());
}

// "Grüße" and "Jörg" as the game stores them: ü 0xFC, ß 0xDF, ö 0xF6.
const std::vector<std::uint8_t> kGreetings = {'G', 'r', 0xFC, 0xDF, 'e'};
// After the name come two bytes for the edges of the code page: 0x80 is the euro sign and 0x81 has
// no character. Seven bytes in all.
const std::vector<std::uint8_t> kJoerg = {'J', 0xF6, 'r', 'g', ' ', 0x80, 0x81};

// The name is fixed, and the tests derive the output's name from it. `version` goes into the
// header: 0x105 needs no format change, while 0x102 adds a U to the name of the output.
fs::path writeGreetingsTrack(const test::TempDir& dir, std::uint16_t version = 0x105) {
    TGRTrack track = test::sampleTrack();
    setText(track.Comment, kGreetings);
    setText(track.ShortText, kJoerg);
    test::FixtureOptions opt;
    opt.headerVersion = version;
    const fs::path file = dir / "Gruss.trk";
    test::writeBytes(file, test::buildTrackFile(track, opt));
    return file;
}

TEST(TrackTexts, InfoShowsTheCommentReadInWindows1252) {
    const test::TempDir dir;
    const CliRun r = run({"--info", writeGreetingsTrack(dir).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Output is UTF-8: 0xFC becomes C3 BC and 0xDF becomes C3 9F. The literal is split before the
    // "e" because a hex escape takes in every hex digit that follows, so "\x9Fe" would be read as
    // one number.
    EXPECT_NE(r.out.find("  Comment author's comment \"Gr\xC3\xBC\xC3\x9F"
                         "e\"\n"),
              std::string::npos)
        << r.out;
    // The euro sign decoded; a byte the code page leaves unassigned shown as its byte.
    EXPECT_NE(r.out.find("  ShortText author \"J\xC3\xB6rg \xE2\x82\xAC\\x81\"\n"),
              std::string::npos)
        << r.out;
}

TEST(GermanCli, InfoInGerman) {
    // A named object, so that it lives to the end of the test; an unnamed temporary would be
    // destroyed before the run.
    const test::LanguageGuard german("de");
    const test::TempDir dir;
    const CliRun r = run({"--info", writeGreetingsTrack(dir).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Field names such as LMap and FinalValue stay as they are and only the descriptions are
    // German. FinalValue is printed without thousands points, unlike the cell counts in the
    // warnings.
    for (const char* line : {"  Version Format 0x0105\n", "  Attr2 Wasserstand 34\n",
                             "  LMap Zellenkarte 67 Einträge\n",
                             "  Comment Kommentar des Autors \"Gr\xC3\xBC\xC3\x9F"
                             "e\"\n",
                             "  FinalValue Streckenlänge 3405705229 (0xCAFEF00D)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST(TrackTexts, ConversionWritesTheBytesUnchanged) {
    const test::TempDir dir;
    // An 0x102 source, so that the texts pass through a change of format as well as the mirroring;
    // hence "MU" in the output's name.
    const fs::path source = writeGreetingsTrack(dir, 0x102);
    const CliRun r = run({"--mirror", source.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    TGRTrack written;
    LoadTrack(written, dir / "Gruss MU.trk");
    // Compared as raw bytes, not as decoded text: had the text been stored again as UTF-8, 0xFC
    // would have become two bytes and shifted the rest.
    EXPECT_TRUE(std::equal(kGreetings.begin(), kGreetings.end(), written.Comment.begin()));
    EXPECT_TRUE(std::equal(kJoerg.begin(), kJoerg.end(), written.ShortText.begin()));
    // The byte after the seven of kJoerg, index 7, must still be the zero from setText: nothing
    // was appended.
    EXPECT_EQ(written.ShortText[kJoerg.size()], 0);
}

// Like writeGreetingsTrack, but with the name and track chosen by the caller. Returns the full
// path, ready to be passed as an argument.
fs::path writeTrack(const test::TempDir& dir, const std::string& name, const TGRTrack& track,
                    std::uint16_t version = 0x105) {
    test::FixtureOptions opt;
    opt.headerVersion = version;
    test::writeBytes(dir / name, test::buildTrackFile(track, opt));
    return dir / name;
}

// The command line in German: each line as a German user reads it, written here by hand.
TEST(GermanCli, ConversionDryRunAndKeptOutputs) {
    const test::LanguageGuard german("de");
    const test::TempDir dir;
    const std::string oval = writeTrack(dir, "Oval.trk", test::sampleTrack(), 0x102).string();
    // Joining an empty name leaves the folder's path with a separator at its end, so a file name
    // can be appended directly.
    const std::string at = (dir / "").string();
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The order of the rows matters, as they share one folder. The first is a dry run and must
    // leave nothing, or the second would not report a new file. The second creates "Oval MU.trk",
    // which the other four then find in their way.
    const Case cases[] = {
        {{"-n", "--mirror", oval}, oval + ": würde " + at + "Oval MU.trk schreiben\n"},
        {{"--mirror", oval}, oval + ": " + at + "Oval MU.trk geschrieben\n"},
        {{"-n", "--mirror", oval},
         oval + ": würde das vorhandene " + at +
             "Oval MU.trk behalten (kein Terminal; --yes-to-all "
             "ersetzt es)\n"},
        {{"--mirror", oval},
         oval + ": vorhandenes " + at +
             "Oval MU.trk behalten (kein Terminal; --yes-to-all ersetzt es)\n"},
        {{"--mirror", "--no-to-all", oval},
         oval + ": vorhandenes " + at + "Oval MU.trk behalten\n"},
        {{"-n", "--mirror", "--yes-to-all", oval},
         oval + ": würde " + at + "Oval MU.trk ersetzen\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        // Keeping an existing output counts as success, with status 0 and an empty error output.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(GermanCli, NothingToDoAndTheQuestion) {
    const test::LanguageGuard german("de");
    const test::TempDir dir;
    const std::string a = writeTrack(dir, "a.trk", test::sampleTrack()).string();
    const std::string b = writeTrack(dir, "b.trk", test::sampleTrack()).string();
    const std::string at = (dir / "").string();
    const std::string c = writeTrack(dir, "c.trk", test::sampleTrack()).string();
    // These tracks have the default version 0x105, so without an option there is neither a format
    // change nor an edit to make.
    EXPECT_EQ(run({a}).out, a + ": nichts zu tun (schon Format 0x105, keine Option gewählt)\n");
    // Creates the three " R" outputs that the later runs must ask about; without them no question
    // would appear.
    ASSERT_EQ(run({"-r", a, b, c}).status, 0);
    // Asked on a terminal, answered in German: "j" replaces, "a" cancels the rest.
    const CliRun r = run({"-r", a, b, c}, "j\na\n", true);
    // The question ends in a space without a line break, and typed answers are not echoed into
    // `out`, so the next text follows on the same line.
    const std::string question = "a R.trk ist bereits vorhanden. Ersetzen? [j]a, [n]ein, "
                                 "[a]bbrechen, Nein für alle [keine], Ja für alle [alle]: ";
    // Traced: "j" replaces the output of a, "a" stops at b. The file asked about is reported as
    // kept and is not in the count, so only c, never asked about, makes up the "1 Datei".
    EXPECT_EQ(r.out, question + a + ": " + at + "a R.trk geschrieben\n" +
                         "b R.trk ist bereits vorhanden. Ersetzen? [j]a, [n]ein, [a]bbrechen, "
                         "Nein für alle [keine], Ja für alle [alle]: " +
                         b + ": vorhandenes " + at + "b R.trk behalten\n" +
                         "abgebrochen: 1 Datei nicht umgewandelt\n");
    // The English words are understood too; a cancel at the first of three leaves two.
    const CliRun english = run({"-r", a, b, c}, "cancel\n", true);
    EXPECT_NE(english.out.find("abgebrochen: 2 Dateien nicht umgewandelt\n"), std::string::npos)
        << english.out;
    // With a single file nothing is left after the cancel, so the closing line is a bare
    // "abgebrochen" without a count.
    const CliRun last = run({"-r", a}, "abbrechen\n", true);
    EXPECT_NE(last.out.find("vorhandenes " + at + "a R.trk behalten\nabgebrochen\n"),
              std::string::npos)
        << last.out;
}

TEST(GermanCli, ErrorsAndNumbers) {
    const test::LanguageGuard german("de");
    const test::TempDir dir;
    const std::string missing = (dir / "fehlt.trk").string();
    const CliRun failed = run({"-r", missing});
    // Status 1 is for a file that could not be converted; the empty command line below gives 2,
    // for wrong usage.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err,
              "circuiteer: " + missing + ": kann nicht geöffnet werden: Datei nicht vorhanden\n");
    const CliRun usage = run({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "circuiteer: FILE fehlt\nMehr dazu mit --help.\n");
    // Neither the folder nor the track exists, yet only the folder is reported: the output folder
    // is checked before any track is opened.
    const std::string folder = (dir / "nirgends").string();
    EXPECT_EQ(run({"-o", folder, missing}).err,
              "circuiteer: --output-dir: " + folder +
                  " ist kein vorhandener Ordner\nMehr dazu mit --help.\n");
    // Thousands with a point.
    const std::string shortMap = writeTrack(dir, "kurz.trk", test::shortCellMapTrack()).string();
    // Mirroring fills up the short map: 262,144 - 4,196 = 257,948 cells are set to 0. The reversed
    // run below gives the same counts but another ending, since it writes the map as stored.
    const CliRun mirrored = run({"-m", shortMap});
    EXPECT_EQ(mirrored.err, "circuiteer: Warnung: " + shortMap +
                                ": die Zellenkarte deckt 4.196 von 262.144 Zellen ab; "
                                "umgewandelt mit 0 aufgefüllt\n");
    const CliRun reversed = run({"-r", shortMap});
    EXPECT_EQ(reversed.err, "circuiteer: Warnung: " + shortMap +
                                ": die Zellenkarte deckt 4.196 von 262.144 Zellen ab; so "
                                "geschrieben, wie sie gespeichert ist\n");
}

TEST(GermanCli, HelpInGerman) {
    const test::LanguageGuard german("de");
    const CliRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* line :
         {"Spiegelt GeneRally-Strecken und dreht ihre Fahrtrichtung um.\n",
          "Aufruf: circuiteer [OPTIONEN] [FILE...]\n", "Optionen:\n",
          "  -h,--help               Diese Hilfe zeigen und beenden\n",
          "  -m,--mirror             die Strecken von links nach rechts spiegeln\n",
          "  -n,--dry-run            sagen, was getan würde, nichts schreiben\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // A piece of the English description, to catch a help text that shows both languages.
    EXPECT_EQ(r.out.find("Mirrors"), std::string::npos);
}

// With the English catalogue the same runs read as they always have.
TEST(EnglishCli, LinesAsEver) {
    // No LanguageGuard here: the test relies on English being in force when none is set.
    const test::TempDir dir;
    const std::string oval = writeTrack(dir, "Oval.trk", test::sampleTrack(), 0x102).string();
    const std::string at = (dir / "").string();
    EXPECT_EQ(run({"-n", "--mirror", oval}).out, oval + ": would write " + at + "Oval MU.trk\n");
    // The "c" is never used: the dry run before wrote nothing, so no output exists yet and no
    // question is asked.
    EXPECT_EQ(run({"-r", oval}, "c\n", true).out, oval + ": written " + at + "Oval RU.trk\n");
    // The same track three times, its output now present. Repeated arguments are not merged: the
    // cancel at the first leaves two, counted as 2 files.
    EXPECT_EQ(run({"-r", oval, oval, oval}, "c\n", true).out,
              "Oval RU.trk already exists. Replace? [y]es, [n]o, [c]ancel, no to all [none], "
              "yes to all [all]: " +
                  oval + ": kept existing " + at +
                  "Oval RU.trk\ncancelled: 2 files not converted\n");
}

} // namespace
} // namespace mc
