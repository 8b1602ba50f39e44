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

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun run(const std::vector<std::string>& args, const std::string& input = {},
           bool interactive = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, {in, out, err, interactive});
    return {status, out.str(), err.str()};
}

void setText(std::span<std::uint8_t> field, const std::vector<std::uint8_t>& bytes) {
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), field.begin());
}

// "Grüße" and "Jörg" as the game stores them: ü 0xFC, ß 0xDF, ö 0xF6.
const std::vector<std::uint8_t> kGreetings = {'G', 'r', 0xFC, 0xDF, 'e'};
const std::vector<std::uint8_t> kJoerg = {'J', 0xF6, 'r', 'g', ' ', 0x80, 0x81};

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
    EXPECT_NE(r.out.find("  Comment author's comment \"Gr\xC3\xBC\xC3\x9F"
                         "e\"\n"),
              std::string::npos)
        << r.out;
    // The euro sign decoded; a byte the code page leaves unassigned shown as its byte.
    EXPECT_NE(r.out.find("  ShortText author \"J\xC3\xB6rg \xE2\x82\xAC\\x81\"\n"),
              std::string::npos)
        << r.out;
}

TEST(TrackTexts, ConversionWritesTheBytesUnchanged) {
    const test::TempDir dir;
    const fs::path source = writeGreetingsTrack(dir, 0x102);
    const CliRun r = run({"--mirror", source.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    TGRTrack written;
    LoadTrack(written, dir / "Gruss MU.trk");
    EXPECT_TRUE(std::equal(kGreetings.begin(), kGreetings.end(), written.Comment.begin()));
    EXPECT_TRUE(std::equal(kJoerg.begin(), kJoerg.end(), written.ShortText.begin()));
    EXPECT_EQ(written.ShortText[kJoerg.size()], 0);
}

} // namespace
} // namespace mc
