// The moment between the look at an output and its naming, made to happen on purpose: a
// file that appears or changes then is never replaced without the user's agreement.

#include "convert/converter.h"
#include "support/track_fixture.h"
#include "support/writer_race.h"
#include "track/file_io.h"
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class AnsweringHost : public ConversionHost {
  public:
    std::deque<Answer> answers;
    std::vector<std::string> questions;

    ConversionOptions options() const override { return {.mirror = false, .reverse = true}; }
    Answer askOverwrite(const std::string& message) override {
        questions.push_back(message);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << message;
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

const std::vector<std::uint8_t> kIntruder(123, 0x49);
const std::vector<std::uint8_t> kBefore(77, 0x42);

using test::WritePath;

// Each case on both ways of writing: the unnamed file and the named temporary one.
class WriterRace : public ::testing::TestWithParam<WritePath> {
  protected:
    void SetUp() override {
        test::writeBytes(dir / "Oval.trk", test::buildTrackFile(test::sampleTrack(), {}));
    }
    // The first time a writer is about to name `output` (after a question, with
    // `afterQuestion`), `act` runs.
    void atNaming(std::function<void()> act, bool afterQuestion = false) {
        test::atFirstNaming(output(), std::move(act), [this, afterQuestion] {
            return !afterQuestion || !host.questions.empty();
        });
    }
    fs::path output() const { return dir / "Oval R.trk"; }
    std::vector<std::uint8_t> converted() {
        TGRTrack track;
        LoadTrack(track, dir / "Oval.trk");
        AnsweringHost reference;
        transformTrack(track, {.mirror = false, .reverse = true});
        signComment(track.Comment);
        return serializeTrack(track);
    }
    // No temporary (nor anything else) beside the source and the output.
    void expectOnlySourceAndOutput() {
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"Oval R.trk", "Oval.trk"}));
    }

    test::WritePathScope writing{GetParam()};
    TempDir dir;
    AnsweringHost host;
    TrackConverter converter{host};
};

TEST_P(WriterRace, AFileThatAppearsAfterTheLookIsKeptWithNoToAll) {
    converter.setLastAnswer(Answer::NoToAll);
    atNaming([&] { test::writeBytes(output(), kIntruder); });
    const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Kept);
    EXPECT_TRUE(outcome.existed);
    EXPECT_EQ(test::readBytes(output()), kIntruder);
    EXPECT_TRUE(host.questions.empty());
    expectOnlySourceAndOutput();
}

TEST_P(WriterRace, AFileThatAppearsAfterTheLookIsAskedAbout) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        fs::remove(output());
        host.questions.clear();
        host.answers = {answer};
        converter.setLastAnswer(Answer::None);
        atNaming([&] { test::writeBytes(output(), kIntruder); });
        const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
        EXPECT_EQ(host.questions, std::vector<std::string>{"Oval R.trk already exists. Replace?"});
        EXPECT_TRUE(outcome.existed);
        if (answer == Answer::No) {
            EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Kept);
            EXPECT_EQ(test::readBytes(output()), kIntruder);
        } else {
            EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Written);
            EXPECT_EQ(test::readBytes(output()), converted());
        }
        expectOnlySourceAndOutput();
    }
}

// Yes was the answer for the file as it was looked at; another file in its place is asked
// about again.
TEST_P(WriterRace, AFileReplacedAfterTheQuestionIsAskedAboutAgain) {
    test::writeBytes(output(), kBefore);
    host.answers = {Answer::Yes, Answer::No};
    atNaming(
        [&] {
            fs::remove(output()); // its number may well be given to the next file
            test::writeBytes(output(), kIntruder);
        },
        true);
    const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Kept);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(test::readBytes(output()), kIntruder);
    expectOnlySourceAndOutput();
}

// An output that vanished after Yes is simply written.
TEST_P(WriterRace, AnOutputRemovedAfterTheQuestionIsWrittenAsNew) {
    test::writeBytes(output(), kBefore);
    host.answers = {Answer::Yes};
    atNaming([&] { fs::remove(output()); }, true);
    EXPECT_EQ(converter.TransformFile(dir / "Oval.trk").kind, ConversionOutcome::Kind::Written);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(test::readBytes(output()), converted());
    expectOnlySourceAndOutput();
}

#ifndef _WIN32
// A link at the output name is an output that exists, leading somewhere or nowhere: asked
// about, kept with No to All, and replaced itself (never what it leads to) after Yes.
TEST_P(WriterRace, ALinkAtTheOutputNameIsAnExistingOutput) {
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling);
        fs::remove(output());
        fs::remove(dir / "elsewhere.trk");
        if (!dangling)
            test::writeBytes(dir / "elsewhere.trk", kBefore);
        fs::create_symlink("elsewhere.trk", output());

        converter.setLastAnswer(Answer::NoToAll);
        EXPECT_EQ(converter.TransformFile(dir / "Oval.trk").kind, ConversionOutcome::Kind::Kept);
        EXPECT_TRUE(fs::is_symlink(output()));

        converter.setLastAnswer(Answer::None);
        host.questions.clear();
        host.answers = {Answer::Yes};
        const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
        EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Written);
        EXPECT_TRUE(outcome.existed);
        EXPECT_EQ(host.questions, std::vector<std::string>{"Oval R.trk already exists. Replace?"});
        EXPECT_FALSE(fs::is_symlink(output()));
        EXPECT_EQ(test::readBytes(output()), converted());
        EXPECT_EQ(fs::exists(dir / "elsewhere.trk"), !dangling);
        if (!dangling)
            EXPECT_EQ(test::readBytes(dir / "elsewhere.trk"), kBefore);
    }
}

// Yes was the answer for the file as it was looked at: the same file rewritten in place
// after the question (its number unchanged, its change time not) is asked about again.
TEST_P(WriterRace, AnOutputRewrittenInPlaceAfterTheQuestionIsAskedAboutAgain) {
    test::writeBytes(output(), kBefore);
    struct stat looked {};
    ASSERT_EQ(::lstat(output().c_str(), &looked), 0);
    host.answers = {Answer::Yes, Answer::No};
    atNaming(
        [&] {
            // The file system's clock may be coarse: rewritten until the change time moves.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            struct stat now {};
            do {
                test::writeBytes(output(), kIntruder);
                ASSERT_EQ(::lstat(output().c_str(), &now), 0);
                if (now.st_ctim.tv_sec == looked.st_ctim.tv_sec &&
                    now.st_ctim.tv_nsec == looked.st_ctim.tv_nsec)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                else
                    break;
            } while (std::chrono::steady_clock::now() < limit);
            ASSERT_EQ(now.st_ino, looked.st_ino);
            ASSERT_FALSE(now.st_ctim.tv_sec == looked.st_ctim.tv_sec &&
                         now.st_ctim.tv_nsec == looked.st_ctim.tv_nsec);
        },
        true);
    const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Kept);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(test::readBytes(output()), kIntruder);
    expectOnlySourceAndOutput();
}

// A dangling link made after the look is a taken name too.
TEST_P(WriterRace, ADanglingLinkThatAppearsAfterTheLookIsKept) {
    converter.setLastAnswer(Answer::NoToAll);
    atNaming([&] { fs::create_symlink("nowhere.trk", output()); });
    EXPECT_EQ(converter.TransformFile(dir / "Oval.trk").kind, ConversionOutcome::Kind::Kept);
    EXPECT_TRUE(fs::is_symlink(output()));
    EXPECT_FALSE(fs::exists(dir / "nowhere.trk"));
}

// A dry run says of a link what the real run does: it exists.
TEST_P(WriterRace, DryRunAsksAboutALinkAsTheRealRun) {
    fs::create_symlink("nowhere.trk", output());
    converter.setDryRun(true);
    host.answers = {Answer::Yes};
    const ConversionOutcome outcome = converter.TransformFile(dir / "Oval.trk");
    EXPECT_EQ(outcome.kind, ConversionOutcome::Kind::Written);
    EXPECT_TRUE(outcome.existed);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(output()));
}
#endif

INSTANTIATE_TEST_SUITE_P(BothWays, WriterRace,
                         ::testing::Values(WritePath::Unnamed, WritePath::NamedTemporary),
                         [](const auto& param) { return test::writePathName(param.param); });

} // namespace
} // namespace mc
