/*
 * Runs TrackConverter on real files in a temporary folder and checks the outcome it returns, the
 * names and bytes left on disk and the answer it stores. A scripted host supplies the options and
 * replies and records the questions, so a test fills host.chosen and host.answers before it calls
 * TransformFile. The converter keeps its last answer, run sources, output folder and dry-run
 * setting between calls, which is why tests that loop over cases set the answer again. The later
 * tests cover outputs that are themselves sources of the run, dry runs, and the agreement of
 * planFile with TransformFile.
 */
#include "convert/converter.h"
#include "convert/mirror.h"
#include "convert/reverse.h"
#include "support/golden_files.h"
#include "support/track_fixture.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <deque>

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Plays the user for the converter: replies come from a queue in the order they were put in, and
// each question is recorded before it is answered. A test that expects no question leaves the
// queue empty.
class ScriptedHost : public ConversionHost {
  public:
    ConversionOptions chosen;
    std::deque<Answer> answers;
    std::vector<std::string> questions;

    ConversionOptions options() const override { return chosen; }
    Answer askOverwrite(const std::string& message) override {
        questions.push_back(message);
        // With no reply scripted the test is marked failed but goes on, so a value still has to be
        // returned; taking the front of an empty deque would be undefined.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << message;
            return Answer::Cancel;
        }
        const auto code = answers.front();
        answers.pop_front();
        return code;
    }
};

// The same sample track each time, so two calls with equal arguments give equal bytes. Tests rely
// on this to check a source against a fresh call instead of a saved copy.
std::vector<std::uint8_t> trackBytes(std::uint16_t version, bool header = true) {
    test::FixtureOptions opt;
    opt.headerVersion = version;
    opt.withHeader = header;
    return test::buildTrackFile(test::sampleTrack(), opt);
}

// What an output holds before a conversion. It is no track, so a replaced file can be told from a
// kept one by comparing bytes.
const std::vector<std::uint8_t> kExisting(77, 0x5A);

class ConverterTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScriptedHost host;
    // Declared after host because members are built in order and the converter is constructed from
    // it. Tests change host.chosen afterwards and the next conversion follows the change.
    TrackConverter converter{host};

    fs::path source(const std::string& name, std::uint16_t version = 0x105) {
        test::writeBytes(dir / name, trackBytes(version));
        return dir / name;
    }
    void existing(const std::string& name) { test::writeBytes(dir / name, kExisting); }
    bool untouched(const std::string& name) { return test::readBytes(dir / name) == kExisting; }
};

TEST_F(ConverterTest, CurrentTrackWithoutOptionsWritesNothing) {
    const auto src = source("Oval.trk");
    // A stored answer other than the default, so the check below can tell an answer left alone
    // from one that was reset.
    converter.setLastAnswer(Answer::No);
    const auto outcome = converter.TransformFile(src);
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::NothingToDo);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Oval.trk"});
    EXPECT_EQ(converter.lastAnswer(), Answer::No);
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ConverterTest, OldTrackWithoutOptionsIsUpgraded) {
    // A track without a header and with version 0, the oldest form the fixture makes here. It
    // needs upgrading although no option is chosen, hence the lone U in the output name.
    test::writeBytes(dir / "Oval.trk", trackBytes(0, false));
    const auto outcome = converter.TransformFile(dir / "Oval.trk");
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Written);
    EXPECT_EQ(outcome.output, dir / "Oval U.trk");
    TGRTrack written;
    LoadTrack(written, dir / "Oval U.trk");
    EXPECT_EQ(written.Version, 0x105);
}

TEST_F(ConverterTest, NewerVersionCountsAsCurrent) {
    const auto src = source("Oval.trk", 0x106);
    host.chosen.mirror = true;
    const auto outcome = converter.TransformFile(src);
    // No U in the name, because 0x106 is not below 0x105. The output is nevertheless written as
    // 0x105, so the version in the file goes down.
    EXPECT_EQ(outcome.output, dir / "Oval M.trk");
    TGRTrack written;
    LoadTrack(written, outcome.output);
    EXPECT_EQ(written.Version, 0x105);
}

// A golden source under a name of its own: the output is named after it and holds the bytes
// written by hand for that source.
TEST_F(ConverterTest, OutputBytesAreTheTransformedTrack) {
    const auto src = dir / "Oval.trk";
    fs::copy_file(test::goldenSourceDir() / "v102.trk", src);
    host.chosen.mirror = true;
    host.chosen.reverse = true;
    converter.TransformFile(src);

    // The letters follow the golden source: both options give MR, and version 0x102 is below
    // 0x105, which adds the U.
    EXPECT_TRUE(test::sameBytes(test::readBytes(dir / "Oval MRU.trk"),
                                test::readBytes(test::goldenExpectedDir() / "v102 MRU.trk")));
    // The source is only read.
    EXPECT_TRUE(test::sameBytes(test::readBytes(src),
                                test::readBytes(test::goldenSourceDir() / "v102.trk")));
}

TEST_F(ConverterTest, MirroringComesFirst) {
    TGRTrack t = test::sampleTrack();
    // Both angles start from a known 0, so the values read back below show the combined effect of
    // the two transforms and not the sample's own angles.
    t.Markers[0].Angle = 0;
    t.Placements[0].Angle = 0;
    test::writeBytes(dir / "a.trk", test::buildTrackFile(t, {}));
    host.chosen.mirror = true;
    host.chosen.reverse = true;
    converter.TransformFile(dir / "a.trk");
    TGRTrack out;
    LoadTrack(out, dir / "a MR.trk");
    EXPECT_EQ(out.Markers[0].Angle, 0);
    EXPECT_EQ(out.Placements[5].Angle, 0); // the first placement moved to the sixth place
}

TEST_F(ConverterTest, QuestionNamesTheOutputFileOnly) {
    const auto src = source("Oval.trk");
    existing("Oval M.trk");
    host.chosen.mirror = true;
    host.answers = {Answer::No};
    converter.TransformFile(src);
    // The source was given with its full path, yet the question holds the bare file name; the
    // comparison of the whole list also proves it was asked once.
    EXPECT_EQ(host.questions, std::vector<std::string>{"Oval M.trk already exists. Replace?"});
}

// What a stored answer does to a file whose output exists.
TEST_F(ConverterTest, LastAnswerTable) {
    // One row is one conversion: the answer in force before it, whether the host is asked, the
    // reply, whether the output is replaced, and the answer stored afterwards.
    struct Case {
        Answer before;
        bool asked;
        Answer reply; // given if asked
        bool replaced;
        Answer after;
    };
    // Only the two answers for all settle the matter without a question, and they stay in force.
    // After any other stored answer the host is asked and its reply takes the place of the old
    // one: No before and Yes as reply ends with the file replaced and Yes stored.
    const Case cases[] = {
        {Answer::None, true, Answer::Yes, true, Answer::Yes},
        {Answer::None, true, Answer::No, false, Answer::No},
        {Answer::None, true, Answer::Cancel, false, Answer::Cancel},
        {Answer::None, true, Answer::NoToAll, false, Answer::NoToAll},
        {Answer::None, true, Answer::YesToAll, true, Answer::YesToAll},
        {Answer::Cancel, true, Answer::Yes, true, Answer::Yes},
        {Answer::Yes, true, Answer::No, false, Answer::No},
        {Answer::No, true, Answer::Yes, true, Answer::Yes},
        {Answer::NoToAll, false, Answer::None, false, Answer::NoToAll},
        {Answer::YesToAll, false, Answer::None, true, Answer::YesToAll},
    };
    const auto src = source("Oval.trk");
    host.chosen.mirror = true;
    for (const auto& c : cases) {
        // Written afresh for every row, since a row that replaces the output leaves a track there
        // and untouched() would then be wrong for the next one.
        existing("Oval M.trk");
        converter.setLastAnswer(c.before);
        host.questions.clear();
        // Rows that expect no question leave the queue empty, so a question asked by mistake also
        // fails in the host.
        if (c.asked)
            host.answers = {c.reply};
        const auto outcome = converter.TransformFile(src);
        EXPECT_EQ(host.questions.size(), c.asked ? 1u : 0u)
            << static_cast<int>(c.before) << "/" << static_cast<int>(c.reply);
        EXPECT_EQ(!untouched("Oval M.trk"), c.replaced)
            << static_cast<int>(c.before) << "/" << static_cast<int>(c.reply);
        EXPECT_EQ(outcome.kind,
                  c.replaced ? ConversionOutcome::Kind::Written : ConversionOutcome::Kind::Kept);
        EXPECT_EQ(converter.lastAnswer(), c.after);
    }
}

TEST_F(ConverterTest, MissingOutputIsAlwaysWrittenWithoutAQuestion) {
    const auto src = source("Oval.trk");
    host.chosen.reverse = true;
    // Answers that would keep an existing file or ask about it. None of them applies when the
    // output is missing, and none is changed by the write.
    for (const Answer code : {Answer::No, Answer::NoToAll, Answer::Cancel}) {
        // Clears what the previous pass wrote. On the first pass there is nothing to remove, which
        // fs::remove reports by returning false and not by throwing.
        fs::remove(dir / "Oval R.trk");
        converter.setLastAnswer(code);
        EXPECT_EQ(converter.TransformFile(src).kind, ConversionOutcome::Kind::Written);
        EXPECT_EQ(converter.lastAnswer(), code);
    }
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ConverterTest, UnknownAnswerCodeLeavesTheFileAndStoresCancel) {
    const auto src = source("Oval.trk");
    existing("Oval M.trk");
    host.chosen.mirror = true;
    host.answers = {static_cast<Answer>(1)}; // no button of the dialog has code 1
    converter.TransformFile(src);
    // A reply outside the known codes counts as Cancel: it must neither replace the file nor be
    // stored as it came.
    EXPECT_TRUE(untouched("Oval M.trk"));
    EXPECT_EQ(converter.lastAnswer(), Answer::Cancel);
}

TEST_F(ConverterTest, FailedSourceLeavesNothingAndKeepsTheAnswer) {
    auto bytes = trackBytes(0x105);
    // Half of a valid track, so loading starts well and fails on the missing rest.
    bytes.resize(bytes.size() / 2);
    test::writeBytes(dir / "Cut.trk", bytes);
    host.chosen.mirror = true;
    converter.setLastAnswer(Answer::YesToAll);
    EXPECT_THROW(converter.TransformFile(dir / "Cut.trk"), TrackError);
    EXPECT_THROW(converter.TransformFile(dir / "Missing.trk"), TrackError);
    // Neither an output nor a temporary file may remain. Loading fails before the output matters,
    // so the stored Yes to All is not touched either.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Cut.trk"});
    EXPECT_EQ(converter.lastAnswer(), Answer::YesToAll);
}

TEST_F(ConverterTest, OutputThatCannotBeCreatedRaisesAndKeepsTheAnswer) {
    const auto src = source("Oval.trk");
    existing("Oval M.trk");
    // Replaces the whole set of permissions, leaving the owner's read bit alone; the refusal then
    // has to come from the write and not from the question, which is answered Yes.
    fs::permissions(dir / "Oval M.trk", fs::perms::owner_read);
    host.chosen.mirror = true;
    host.answers = {Answer::Yes};
    try {
        converter.TransformFile(src);
        // Reached only if nothing was thrown; it ends the test there.
        FAIL();
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.file(), dir / "Oval M.trk");
    }
    // The reply is stored even though the write it allowed then failed.
    EXPECT_EQ(converter.lastAnswer(), Answer::Yes);
    // Adds the write bit back without dropping the read bit, so the content can be compared next.
    fs::permissions(dir / "Oval M.trk", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(untouched("Oval M.trk"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Oval M.trk", "Oval.trk"}));
}

// A run whose outputs are new and existing in every order: a new output is written without
// a question, an existing one only after it (keeping its permission bits when replaced, and
// refused when read-only), whichever came before it; nothing else is left in the folder.
TEST_F(ConverterTest, NewAndExistingOutputsInAnyOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX";
#else
    enum class Before { Missing, Existing, ReadOnly };
    struct Step {
        const char* name;
        Before before;
        // Given in octal and set on the file before the run. A replaced output must come out with
        // the same bits; for a missing output the 0 is not used.
        int mode;      // of the existing output
        Answer answer; // to its question
        ConversionOutcome::Kind outcome;
    };
    using Kind = ConversionOutcome::Kind;
    // New, replaced, refused and kept outputs follow one another, so anything a step left behind
    // in the converter would show in the next. The outcome of the read-only row is not compared,
    // because that step throws before returning one.
    const Step steps[] = {
        {"a", Before::Missing, 0, Answer::None, Kind::Written},
        {"b", Before::Existing, 0640, Answer::Yes, Kind::Written},
        {"c", Before::Existing, 0604, Answer::Yes, Kind::Written},
        {"d", Before::Missing, 0, Answer::None, Kind::Written},
        {"e", Before::ReadOnly, 0444, Answer::Yes, Kind::Written}, // refused: throws
        {"f", Before::Existing, 0600, Answer::No, Kind::Kept},
        {"g", Before::Existing, 0660, Answer::Yes, Kind::Written},
        {"h", Before::Missing, 0, Answer::None, Kind::Written},
    };
    host.chosen.mirror = true;
    std::vector<fs::path> sources;
    for (const auto& s : steps) {
        sources.push_back(source(std::string(s.name) + ".trk"));
        const fs::path out = dir / (std::string(s.name) + " M.trk");
        if (s.before != Before::Missing) {
            existing(out.filename().string());
            fs::permissions(out, static_cast<fs::perms>(s.mode));
        }
    }
    // All sources are made known before the first conversion, as in a real run. None of them is
    // named like an output here, so no step ends as IsSource.
    converter.setRunSources(sources);
    std::vector<std::uint8_t> firstWritten;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        const fs::path out = dir / (std::string(s.name) + " M.trk");
        host.questions.clear();
        if (s.answer != Answer::None)
            host.answers = {s.answer};
        if (s.before == Before::ReadOnly) {
            // The question is still asked and its Yes used up; the refusal comes at the write. The
            // queue is therefore empty again for the next step.
            EXPECT_THROW(converter.TransformFile(sources[i]), TrackError) << s.name;
            fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
            EXPECT_TRUE(untouched(out.filename().string())) << s.name;
            continue;
        }
        const auto outcome = converter.TransformFile(sources[i]);
        EXPECT_EQ(outcome.kind, s.outcome) << s.name;
        EXPECT_EQ(outcome.existed, s.before != Before::Missing) << s.name;
        EXPECT_EQ(host.questions.size(), s.before == Before::Missing ? 0u : 1u) << s.name;
        if (s.outcome == Kind::Kept) {
            EXPECT_TRUE(untouched(out.filename().string())) << s.name;
            continue;
        }
        const auto bytes = test::readBytes(out);
        // The first output written becomes the measure for the later ones, so a new file and a
        // replaced one must end with identical bytes.
        if (firstWritten.empty())
            firstWritten = bytes;
        EXPECT_EQ(bytes, firstWritten) << s.name; // every source holds the same track
        EXPECT_NE(bytes, kExisting) << s.name;
        if (s.before != Before::Missing) {
            // Masked to the permission bits and compared as numbers: 0604 must come back as 0604,
            // whatever a newly created file would have been given.
            EXPECT_EQ(static_cast<int>(fs::status(out).permissions() & fs::perms::mask), s.mode)
                << s.name;
        }
    }
    // Eight sources and eight outputs make 16 entries: the kept and the refused output still stand
    // beside the written ones, and a single leftover would make 17.
    EXPECT_EQ(dir.entries().size(), 2 * std::size(steps)) << "a temporary file was left";
#endif
}

// A source of the run is known by its name however it is spelled: relative to the working
// folder, with "." and ".." parts, doubled separators, or absolute. The output does not
// exist, so only the name can tell.
TEST_F(ConverterTest, ASourceIsKnownByItsNameHoweverItIsSpelled) {
    // The working folder belongs to the whole process, so it is saved here and put back before the
    // temporary folder goes away.
    const fs::path saved = fs::current_path();
    // Some spellings pass through this folder and back out with "..", so it has to exist for them
    // to lead anywhere.
    fs::create_directory(dir / "sub");
    fs::current_path(dir.path());
    host.chosen.mirror = true;
    const std::string spellings[] = {
        "A M.trk",          "./A M.trk",        "sub/../A M.trk",
        "sub//..//A M.trk", "sub/./../A M.trk", (fs::current_path() / "A M.trk").string(),
    };
    source("A.trk");
    for (const auto& converted : {std::string("A.trk"), std::string("./sub/../A.trk"),
                                  (fs::current_path() / "A.trk").string()})
        for (const auto& spelling : spellings) {
            // Three spellings of the converted file against six of its output. The second source
            // is never created, so there is no file whose identity could be compared.
            converter.setRunSources({converted, spelling});
            const auto outcome = converter.TransformFile(converted);
            EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::IsSource)
                << converted << " with " << spelling;
        }
    // Not a spelling of it: the output is written.
    converter.setRunSources({"A.trk", "sub/A M.trk", "A M.trk/.."});
    // A file of that name in another folder and a path that ends in ".." are both different names,
    // so neither holds back the output.
    EXPECT_EQ(converter.TransformFile("A.trk").kind, ConversionOutcome::Kind::Written);
    fs::current_path(saved);
    EXPECT_TRUE(fs::exists(dir / "A M.trk"));
}

TEST_F(ConverterTest, FolderNamedLikeTheOutputIsNotAnExistingFile) {
    const auto src = source("Oval.trk");
    fs::create_directory(dir / "Oval M.trk");
    host.chosen.mirror = true;
    EXPECT_THROW(converter.TransformFile(src), TrackError); // no question: it is not a file
    EXPECT_TRUE(host.questions.empty());
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// The track a source holds, mirrored and signed as the written output holds it.
std::vector<std::uint8_t> mirroredBytes(const std::vector<std::uint8_t>& sourceBytes) {
    // Builds the expected bytes from the same steps without the converter: parse, mirror, sign the
    // comment, serialize. The source must be read before the conversion for the comparison to mean
    // anything.
    TGRTrack track = parseTrack(sourceBytes);
    MirrorTrack(track);
    signComment(track.Comment);
    return serializeTrack(track);
}

// "A M.trk" is both the output of A.trk and a source of the same run: it is neither asked
// about nor replaced, and is itself converted from what the user had in it.
TEST_F(ConverterTest, AnOutputThatIsALaterSourceIsNotWritten) {
    host.chosen.mirror = true;
    const auto a = source("A.trk");
    const auto aM = source("A M.trk", 0x103); // a different track: an older version
    const auto before = test::readBytes(aM);
    // Yes to All would replace any existing output without asking, so the IsSource result shows
    // that the check against the run's sources comes before the stored answer.
    converter.setLastAnswer(Answer::YesToAll);
    converter.setRunSources({a, aM});
    const auto first = converter.TransformFile(a);
    EXPECT_EQ(first.kind, ConversionOutcome::Kind::IsSource);
    EXPECT_EQ(first.output, aM);
    EXPECT_EQ(test::readBytes(aM), before);
    const auto second = converter.TransformFile(aM);
    EXPECT_EQ(second.kind, ConversionOutcome::Kind::Written);
    // The stem is "A M"; mirroring adds M and version 0x103 adds U, which gives "A M MU.trk".
    EXPECT_EQ(second.output, dir / "A M MU.trk");
    EXPECT_EQ(test::readBytes(dir / "A M MU.trk"), mirroredBytes(before));
    EXPECT_TRUE(host.questions.empty());
}

#ifndef _WIN32
// The same file under another name: a symbolic link to its own output, a hard link, or an
// output folder that holds a source.
TEST_F(ConverterTest, AnOutputThatIsASourceUnderAnotherNameIsNotWritten) {
    host.chosen.mirror = true;
    fs::create_directory(dir / "out");
    source("B M.trk");
    // The link's target is relative and is resolved from the folder that holds the link, so B.trk
    // leads to the B M.trk beside it.
    fs::create_symlink("B M.trk", dir / "B.trk"); // the source leads to its own output
    source("C.trk");
    source("D.trk");
    // Both names lead to one file, so writing C's output in place would change the source D. The
    // names have nothing in common; only the identity of the file tells.
    fs::create_hard_link(dir / "D.trk", dir / "C M.trk"); // C's output is the source D
    const auto e = source("out/E.trk");
    source("out/E M.trk");
    const auto sourcesBefore = dir.entries();
    converter.setLastAnswer(Answer::YesToAll);
    // E.trk itself is left out of the list; its output E M.trk is in it, and that is what has to
    // be recognized.
    converter.setRunSources({dir / "B.trk", dir / "C.trk", dir / "D.trk", dir / "out/E M.trk"});
    EXPECT_EQ(converter.TransformFile(dir / "B.trk").kind, ConversionOutcome::Kind::IsSource);
    EXPECT_EQ(converter.TransformFile(dir / "C.trk").kind, ConversionOutcome::Kind::IsSource);
    converter.setOutputFolder(dir / "out");
    EXPECT_EQ(converter.TransformFile(e).kind, ConversionOutcome::Kind::IsSource);
    // No file was added or removed, and the checks after it show that the link is still a link and
    // the sources behind it keep their bytes.
    EXPECT_EQ(dir.entries(), sourcesBefore);
    EXPECT_TRUE(fs::is_symlink(dir / "B.trk"));
    EXPECT_EQ(test::readBytes(dir / "B M.trk"), trackBytes(0x105));
    EXPECT_EQ(test::readBytes(dir / "D.trk"), trackBytes(0x105));
}

// Without a run given, the file converted still counts as a source of its own.
TEST_F(ConverterTest, ASourceThatLeadsToItsOwnOutputIsNotWrittenOutsideARun) {
    host.chosen.mirror = true;
    source("B M.trk");
    fs::create_symlink("B M.trk", dir / "B.trk");
    // No call to setRunSources here, and an answer that would replace the file, so only the check
    // against the file being converted can stop the write.
    converter.setLastAnswer(Answer::YesToAll);
    EXPECT_EQ(converter.TransformFile(dir / "B.trk").kind, ConversionOutcome::Kind::IsSource);
    EXPECT_EQ(test::readBytes(dir / "B M.trk"), trackBytes(0x105));
}

#endif

// A dry run reports what the write would refuse, and creates nothing.
TEST_F(ConverterTest, DryRunRefusesWhatTheWriteWouldRefuse) {
    host.chosen.mirror = true;
    const auto a = source("A.trk");
    fs::create_directory(dir / "A M.trk");
    // With this set the folder in the output's place must still be found out, with the kind and
    // reason an actual write would give.
    converter.setDryRun(true);
    try {
        converter.TransformFile(a);
        FAIL() << "a folder in the output's place passed the dry run";
    } catch (const TrackError& e) {
        EXPECT_EQ(e.kind(), TrackErrorKind::Create);
        EXPECT_EQ(e.reason(), TrackErrorReason::NotARegularFile);
        EXPECT_EQ(e.file(), dir / "A M.trk");
    }
    EXPECT_TRUE(fs::is_empty(dir / "A M.trk"));
}

TEST_F(ConverterTest, OutputFolderWithATrailingSeparatorGivesOneSeparator) {
    host.chosen.mirror = true;
    fs::create_directory(dir / "out");
    const auto a = source("A.trk");
    for (const std::string suffix : {"/", "//"}) {
        converter.setOutputFolder((dir / "out").string() + suffix);
        // The first pass writes the output, so the second finds it there; this answer lets it be
        // replaced without a question.
        converter.setLastAnswer(Answer::YesToAll);
        // Compares the native strings because path equality goes by elements and would take
        // "out//A M.trk" and "out/A M.trk" for the same.
        EXPECT_EQ(converter.TransformFile(a).output.native(), (dir / "out" / "A M.trk").native())
            << suffix;
    }
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// What an output meets with each answer in force: only Yes to All and No to All answer for it.
TEST(OverwriteStep, OnlyTheAnswersForAllSpareTheQuestion) {
    using Kind = OutputPlan::Kind;
    const struct {
        Answer inForce;
        Kind existing;
    } cases[] = {
        {Answer::None, Kind::Ask}, {Answer::Cancel, Kind::Ask},   {Answer::Yes, Kind::Ask},
        {Answer::No, Kind::Ask},   {Answer::NoToAll, Kind::Keep}, {Answer::YesToAll, Kind::Replace},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overwriteStep(true, c.inForce), c.existing) << static_cast<int>(c.inForce);
        // With no file in the way the answer in force is not consulted: even No to All gives
        // Write.
        EXPECT_EQ(overwriteStep(false, c.inForce), Kind::Write) << static_cast<int>(c.inForce);
    }
}

// planFile says beforehand what TransformFile then does, and asks and writes nothing itself.
TEST_F(ConverterTest, PlanSaysWhatTheConversionThenDoes) {
    using Kind = OutputPlan::Kind;
    host.chosen.mirror = true;
    const auto a = source("a.trk");
    const auto b = source("b.trk");
    existing("b M.trk");
    const auto bad = dir / "bad.trk";
    // Two bytes are too few for a header, so loading fails at once and the plan can be checked for
    // the exact text.
    test::writeBytes(bad, {'G', 'R'});
    // This source has the name of a.trk's output, which makes the plan for a.trk IsSource.
    const auto am = source("a M.trk");
    converter.setRunSources({a, b, am});

    OutputPlan plan = converter.planFile(a);
    EXPECT_EQ(plan.kind, Kind::IsSource);
    EXPECT_EQ(plan.output, dir / "a M.trk");
    EXPECT_EQ(converter.TransformFile(a).kind, ConversionOutcome::Kind::IsSource);

    plan = converter.planFile(b);
    EXPECT_EQ(plan.kind, Kind::Ask);
    EXPECT_EQ(plan.failure, "");
    // Planning only reports that a question would come; the host has not been asked and the file
    // still has its old bytes.
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(untouched("b M.trk"));
    host.answers = {Answer::NoToAll};
    EXPECT_EQ(converter.TransformFile(b).kind, ConversionOutcome::Kind::Kept);
    // The plan depends on the stored answer: the same file went from Ask to Keep after the reply,
    // and turns to Replace once Yes to All is set.
    EXPECT_EQ(converter.planFile(b).kind, Kind::Keep); // No to All answers for it now
    converter.setLastAnswer(Answer::YesToAll);
    EXPECT_EQ(converter.planFile(b).kind, Kind::Replace);

    plan = converter.planFile(bad);
    EXPECT_EQ(plan.kind, Kind::LoadFails);
    EXPECT_EQ(plan.failure, "cannot read: the file ends inside the header");
    EXPECT_THROW(converter.TransformFile(bad), TrackError);

    fs::create_directory(dir / "c M.trk");
    plan = converter.planFile(source("c.trk"));
    // A folder is not an existing file to ask about, so the kind stays Write and the obstacle is
    // told in failure, which the conversion then raises as an error.
    EXPECT_EQ(plan.kind, Kind::Write);
    EXPECT_EQ(plan.failure, "cannot create: not a regular file");
    EXPECT_THROW(converter.TransformFile(dir / "c.trk"), TrackError);

    host.chosen.mirror = false;
    // Without mirroring a current track has nothing to write, and this comes before the question
    // whether its output is a source. The 0x102 track is still planned, as an upgrade.
    EXPECT_EQ(converter.planFile(a).kind, Kind::NothingToWrite);
    EXPECT_EQ(converter.planFile(source("old.trk", 0x102)).output, dir / "old U.trk");
    EXPECT_FALSE(fs::exists(dir / "old U.trk"));
    // The one question of the whole test came from converting b.trk; none of the calls to planFile
    // added to it.
    EXPECT_EQ(host.questions.size(), 1u);
}

} // namespace
} // namespace mc
