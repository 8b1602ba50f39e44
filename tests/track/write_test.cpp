/*
 * Checks the bytes that the track writer produces, the signature it puts into the comment, and how
 * it refuses or fails. Tests take one of two routes: writtenBytes goes through WriteTrack and a
 * real file, which also signs the record it is given, while serializeTrack works on a const record
 * and touches no disk. Records come from the fixture's sample tracks or from parsing bytes the
 * fixture builds, and expectTrailer checks the fixed end of an output. The signature tests call
 * signComment directly on a bare comment.
 */
#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace mc {
namespace {

// 34 characters with the leading line break. The offsets below (95, 499, 39, 134) count on that
// length, so a change of the text moves them.
const std::string kSig = "\r\nedited with MarrowgateCircuiteer";

// Low byte first: the empty track's 567 is stored as 37 02 00 00 and read as 0x37 + 0x02 * 256.
// Each byte is widened before its shift, so that a high top byte is not shifted into the sign of
// an int. The caller makes sure that four bytes follow `at`.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// What WriteTrack puts on disk for `t` (and signs in it).
std::vector<std::uint8_t> writtenBytes(TGRTrack& t) {
    test::TempDir dir;
    WriteTrack(t, dir / "out.trk");
    return test::readBytes(dir / "out.trk");
}

// The trailer is the last 9625 bytes: seven pairs 70 17, then 9611 zeros, with its offset stored
// at byte 4. The size check comes first because the subtraction is unsigned and would wrap on a
// shorter output. A failed ASSERT leaves only this helper; the calling test goes on.
void expectTrailer(const std::vector<std::uint8_t>& bytes) {
    ASSERT_GE(bytes.size(), 9625u);
    const std::size_t at = bytes.size() - 9625;
    EXPECT_EQ(u32At(bytes, 4), at);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(bytes[at + 2 * i], 0x70);
        EXPECT_EQ(bytes[at + 2 * i + 1], 0x17);
    }
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at + 14), bytes.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

TEST(WriteTrackTest, EmptyTrackIs10192BytesWithTrailerAt567) {
    TGRTrack empty;
    const auto bytes = writtenBytes(empty);
    ASSERT_EQ(bytes.size(), 10192u);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
              (std::vector<std::uint8_t>{0x05, 0x01, 0x47, 0x52}));
    // 567 bytes before the trailer and 9625 in it make the 10192 above.
    EXPECT_EQ(u32At(bytes, 4), 567u);
    // Reserved words before ShortText (offset 29) and after Comment (offset 561).
    EXPECT_EQ(bytes[29], 0xFF);
    EXPECT_EQ(bytes[30], 0xFF);
    EXPECT_EQ(bytes[561], 0xFF);
    EXPECT_EQ(bytes[562], 0xFF);
    // The empty comment is signed: signature at its start, then 466 zero bytes.
    EXPECT_EQ(std::string(bytes.begin() + 61, bytes.begin() + 61 + 34), kSig);
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 95, bytes.begin() + 561, [](auto b) { return b == 0; }));
    expectTrailer(bytes);
}

TEST(WriteTrackTest, TrailerOffsetFollowsTheCounts) {
    TGRTrack t = test::sampleTrack();
    const auto bytes = serializeTrack(t);
    // 567 is what an empty track takes before its trailer; the products add the sample's lists,
    // 286 bytes in all, so the trailer starts at 853 and the output has 10478 bytes.
    const std::size_t expected = 567 + 2 * 67 + 10 + 8 * 8 + 6 * 3 + 8 * 4 + 4 * 5 + 4 * 2;
    EXPECT_EQ(u32At(bytes, 4), expected);
    EXPECT_EQ(bytes.size(), expected + 9625);
    expectTrailer(bytes);
}

TEST(WriteTrackTest, OldTrackGetsZeroTextsAndASignedComment) {
    test::FixtureOptions old;
    old.withHeader = false;
    TGRTrack t = parseTrack(test::buildTrackFile(test::sampleTrack(), old));
    const TGRTrack back = parseTrack(writtenBytes(t));
    EXPECT_TRUE(
        std::all_of(back.ShortText.begin(), back.ShortText.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(std::string(back.Comment.begin(), back.Comment.begin() + 34), kSig);
    EXPECT_TRUE(
        std::all_of(back.Comment.begin() + 34, back.Comment.end(), [](auto b) { return b == 0; }));
    // Looks at `t`, the record that was written, not at `back`, which was read from the new file.
    EXPECT_EQ(t.Version, 0x100); // writing keeps the loaded version in the record
}

TEST(WriteTrackTest, SourceBytesBehindFinalValueAndReservedWordsDoNotReachTheOutput) {
    test::FixtureOptions opt;
    opt.tail.assign(20000, 0x42);
    TGRTrack t = parseTrack(test::buildTrackFile(test::sampleTrack(), opt));
    const auto bytes = serializeTrack(t);
    expectTrailer(bytes);
    // Counts over the whole output, so the sample track itself must hold no byte 0x42 (a capital
    // B).
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x42), 0);
}

// The rest of the comment stays zero, so the text ends at `length`. With 500 there is no zero at
// all; more would write past the array.
TComment commentWithText(std::size_t length, char fill = 'a') {
    TComment c{};
    std::fill_n(c.begin(), length, static_cast<std::uint8_t>(fill));
    return c;
}

// The longest text that can be signed: 465 + 34 = 499 leaves just index 499 for the closing zero.
TEST(SignatureTest, TextOf465BytesIsSignedUpToTheLastByte) {
    TComment c = commentWithText(465);
    signComment(c);
    EXPECT_EQ(std::string(c.begin() + 465, c.begin() + 499), kSig);
    EXPECT_EQ(c[499], 0);
}

// A comment that cannot or need not be signed stays the same to the last byte. With 466 bytes the
// signature would fill all 500 and leave no closing zero.
TEST(SignatureTest, UnsignedCases) {
    struct Case {
        const char* what;
        TComment comment;
    };
    TComment full = commentWithText(500);
    TComment already = commentWithText(10);
    // Covers indices 3 to 36, so the text reads "aaa" and the signature, all of it before the
    // first zero.
    std::copy(kSig.begin(), kSig.end(), already.begin() + 3);
    const Case cases[] = {
        {"466 bytes", commentWithText(466)},
        {"499 bytes", commentWithText(499)},
        {"no zero byte", full},
        {"already signed", already},
    };
    for (const auto& c : cases) {
        TComment comment = c.comment;
        signComment(comment);
        EXPECT_EQ(comment, c.comment) << c.what;
    }
}

// Only the text before the first zero is searched. Here it ends at index 5, so the new signature
// takes 5 to 38 although another one stands at 100.
TEST(SignatureTest, SignatureBehindTheFirstZeroDoesNotCount) {
    TComment c = commentWithText(5);
    std::copy(kSig.begin(), kSig.end(), c.begin() + 100);
    c[300] = 'z';
    signComment(c);
    EXPECT_EQ(std::string(c.begin() + 5, c.begin() + 39), kSig);
    EXPECT_EQ(c[39], 0);
    EXPECT_EQ(std::string(c.begin() + 100, c.begin() + 134), kSig); // left as it was
    EXPECT_EQ(c[300], 'z');
}

// The first write signs `t` itself; the second finds that signature in the text and adds none. The
// sample's text has 18 characters, so it ends with its signature at 52, and the 'x' at 100 behind
// it must survive.
TEST(SignatureTest, WritingTwiceSignsOnce) {
    TGRTrack t = test::sampleTrack();
    const auto first = writtenBytes(t);
    const auto second = writtenBytes(t);
    EXPECT_EQ(first, second);
    const std::string comment(t.Comment.begin(), t.Comment.begin() + 18 + 34);
    EXPECT_EQ(comment, "A small test track" + kSig);
    EXPECT_EQ(t.Comment[100], 'x');
}

TEST(WriteTrackTest, SerializingLeavesTheRecordAndItsCommentAsTheyAre) {
    const TGRTrack t = test::shortCellMapTrack();
    const auto bytes = serializeTrack(t);
    EXPECT_EQ(t, test::shortCellMapTrack());
    // Comment at offset 20, then items 8, HMapSize 2, HMap 10, placements 2 + 64, markers
    // 1 + 18, gates 1 + 32, path A 2 + 20, path B 1 + 8, reserved word 2, ShortText 30.
    const std::size_t comment = 221;
    // The length 19 is given so that the zero right after the text is compared too: it shows that
    // serializing did not sign the output either.
    EXPECT_EQ(std::string(bytes.begin() + comment, bytes.begin() + comment + 19),
              std::string("A small test track\0", 19));
}

TEST(WriteTrackTest, TrackTooLargeForTheTrailerOffsetIsAWriteError) {
    // 2^31 - 1 items claimed; the record's lists are not even looked at before the refusal.
    test::TempDir dir;
    TGRTrack t;
    t.LMapCount = 0x7FFFFFFF;
    t.HMapSize = 0xFFFF;
    try {
        WriteTrack(t, dir / "huge.trk");
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Write);
        EXPECT_EQ(e.reason(), TrackErrorReason::TooLargeToWrite);
        EXPECT_EQ(e.file(), dir / "huge.trk");
    }
    // The refusal comes before any file is made, so neither the target nor a temporary file is
    // left.
    EXPECT_TRUE(dir.entries().empty());
}

// The old file is longer than the new one, so a leftover of its end would show in the size. The
// folder listing shows that no temporary file stays behind.
TEST(WriteTrackTest, ReplacesALongerFileCompletely) {
    test::TempDir dir;
    test::writeBytes(dir / "out.trk", std::vector<std::uint8_t>(50000, 0x99));
    TGRTrack empty;
    WriteTrack(empty, dir / "out.trk");
    EXPECT_EQ(test::readBytes(dir / "out.trk").size(), 10192u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.trk"});
}

TEST(WriteTrackTest, MissingFolderIsACreateErrorNamingTheFile) {
    test::TempDir dir;
    TGRTrack t;
    const auto target = dir / "no-such-folder" / "out.trk";
    try {
        WriteTrack(t, target);
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + target.string() + " kann nicht erstellt werden");
    }
    // The writer does not make the missing folder on its own.
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
} // namespace mc
