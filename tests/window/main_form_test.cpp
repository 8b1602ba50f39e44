// The main window's behaviour, driven through a scripted front end in a temporary folder
// that is also the working directory.

#include "fake_view.h"
#include "in_temp_folder.h"

#include "platform/fs_path.h"
#include "window/form_layout.h"
#include "window/main_form.h"
#include "window/paths.h"
#include "track/file_io.h"

#include "support/golden_files.h"
#include "support/track_fixture.h"
#include "support/writer_race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace mc {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The page names Execute by its caption in the layout table (held against the designed one
// in form_layout_test).
std::string executeCaption() {
    return std::string(form::kBtExecute.caption);
}
using FakeViewWork = test::FakeView::Work;

#ifdef _WIN32
constexpr const char* kNewline = "\r\n"; // as Windows writes INI files
#else
constexpr const char* kNewline = "\n";
#endif

class MainForm : public ::testing::Test {
  protected:
    void SetUp() override { m_home = platform::utf8FromPath(fs::current_path()); }

    // A name below the test's folder; a "/" in it stands for the system's separator, as the
    // system spells the names it lists.
    std::string at(std::string name) const {
        std::replace(name.begin(), name.end(), '/', paths::separator());
        return m_home + paths::separator() + name;
    }
    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(platform::pathFromUtf8(at(name)), std::ios::binary) << text;
    }
    std::string readText(const std::string& name) const {
        std::ifstream in(platform::pathFromUtf8(at(name)), std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
    }
    bool exists(const std::string& name) const {
        return fs::exists(platform::pathFromUtf8(at(name)));
    }
    // A track file in the folder; returns its full name.
    std::string track(const std::string& name, std::uint16_t version = 0x105) const {
        test::FixtureOptions options;
        options.headerVersion = version;
        test::writeBytes(platform::pathFromUtf8(at(name)),
                         test::buildTrackFile(test::sampleTrack(), options));
        return at(name);
    }
    Names tracks(const Names& names) const {
        Names full;
        for (const std::string& name : names)
            full.push_back(track(name));
        return full;
    }
    void settings(const std::string& text) const { writeText("MarrowgateCircuiteer.ini", text); }
    // The window as the program opens it: created, then FormCreate.
    std::unique_ptr<TMarrowgateCircuiteer> window() {
        auto w = std::make_unique<TMarrowgateCircuiteer>(view);
        w->FormCreate();
        return w;
    }
    // A window on settings that name the working directory as the game folder.
    std::unique_ptr<TMarrowgateCircuiteer> settledWindow() {
        settings("[DIR]\nPath=\n");
        return window();
    }

    test::FakeView view;

  private:
    test::InTempFolder m_folder;
    std::string m_home;
};

TEST_F(MainForm, FirstStartAsksForTheGameAndStoresItsFolder) {
    fs::create_directory("GR");
    const std::string game = at("GR") + paths::separator() + "GeneRally.exe";
    writeText("GR/GeneRally.exe", "MZ");
    view.dialogChoices.push_back({game});
    auto w = window();

    EXPECT_EQ(view.warnings, Names{"Please locate Generally.exe!"});
    ASSERT_EQ(view.dialogRuns.size(), 1u);
    EXPECT_EQ(view.dialogRuns[0].FilterIndex, 2);
    const std::string folder = at("GR") + paths::separator();
    EXPECT_EQ(readText("MarrowgateCircuiteer.ini"),
              "[DIR]" + std::string(kNewline) + "Path=" + folder + kNewline);
    EXPECT_EQ(w->OpenDialog1.InitialDir, folder + "Tracks");
    EXPECT_EQ(w->OpenDialog1.FilterIndex, 1);
    EXPECT_TRUE(w->OpenDialog1.Files.empty());

    // Execute with the empty edit box converts nothing and shows no box, only its status.
    w->BtExecuteClick();
    EXPECT_EQ(view.events, (Names{"Execute off", "status", "Execute on", "status"}));

    // Run GR starts the game, by its full name, with the default action.
    w->BTRunGRClick();
    ASSERT_EQ(view.shellCalls.size(), 1u);
    EXPECT_EQ(view.shellCalls[0].verb, "");
    EXPECT_EQ(view.shellCalls[0].target, game);

    // The first "..." opens in the track folder on the track filter, with nothing pre-selected:
    // the game's executable is no track.
    w->BtPathClick();
    ASSERT_EQ(view.dialogRuns.size(), 2u);
    EXPECT_EQ(view.dialogRuns[1].InitialDir, folder + "Tracks");
    EXPECT_EQ(view.dialogRuns[1].FilterIndex, 1);
    EXPECT_EQ(view.dialogRuns[1].FileName, "");
}

TEST_F(MainForm, CloseBoxOnTheWarningSkipsTheLocateStep) {
    view.warningAnswers.push_back(WarningAnswer::Closed);
    auto w = window();
    EXPECT_TRUE(view.dialogRuns.empty());
    EXPECT_FALSE(exists("MarrowgateCircuiteer.ini"));
    EXPECT_EQ(w->OpenDialog1.InitialDir, "notspecifiedTracks");
    writeText("GeneRally.exe", "MZ"); // not the game: Run GR looks for notspecifiedGeneRally.exe
    w->BTRunGRClick();
    EXPECT_TRUE(view.shellCalls.empty());

    w.reset();
    auto again = window(); // the next start asks again
    EXPECT_EQ(view.warnings.size(), 2u);
}

TEST_F(MainForm, CancelledLocateDialogWritesNothing) {
    view.dialogChoices.push_back({});
    auto w = window();
    EXPECT_EQ(view.dialogRuns.size(), 1u);
    EXPECT_FALSE(exists("MarrowgateCircuiteer.ini"));
    EXPECT_EQ(w->OpenDialog1.InitialDir, "notspecifiedTracks");
    EXPECT_EQ(w->OpenDialog1.FilterIndex, 1);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(MainForm, EmptyPathMeansTheWorkingDirectory) {
    auto w = settledWindow();
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(w->OpenDialog1.InitialDir, "Tracks");
    writeText("GeneRally.exe", "MZ");
    w->BTRunGRClick();
    ASSERT_EQ(view.shellCalls.size(), 1u);
    EXPECT_EQ(view.shellCalls[0].target, at("GeneRally.exe"));
}

TEST_F(MainForm, GameFolderIsReadVerbatimWithoutRegardToCase) {
    settings("[dir]\r\npath=D:\\Games\\GR\\\r\n");
    auto w = window();
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(w->OpenDialog1.InitialDir, "D:\\Games\\GR\\Tracks");
}

TEST_F(MainForm, GameFolderWithoutFinalSeparatorIsJoinedAsItStands) {
    settings("[DIR]\nPath=D:\\Games\\GR\n");
    auto w = window();
    EXPECT_EQ(w->OpenDialog1.InitialDir, "D:\\Games\\GRTracks");
#ifndef _WIN32
    // Here that is a plain relative name: Run GR looks for it in the working directory.
    writeText("D:\\Games\\GRGeneRally.exe", "MZ");
    w->BTRunGRClick();
    ASSERT_EQ(view.shellCalls.size(), 1u);
    EXPECT_EQ(view.shellCalls[0].target, at("D:\\Games\\GRGeneRally.exe"));
#endif
}

TEST_F(MainForm, SettingsFileThatCannotBeWrittenIsReportedAndTheWindowOpens) {
    fs::create_directory("MarrowgateCircuiteer.ini"); // a folder in the way
    fs::create_directory("GR");
    writeText("GR/GeneRally.exe", "MZ");
    view.dialogChoices.push_back({at("GR") + paths::separator() + "GeneRally.exe"});
    auto w = window();
    EXPECT_EQ(view.errors,
              Names{"In " + at("MarrowgateCircuiteer.ini") + " kann nicht geschrieben werden."});
    EXPECT_EQ(w->OpenDialog1.FilterIndex, 1);
    // The folder located serves this session; the next start asks again.
    EXPECT_EQ(w->OpenDialog1.InitialDir, at("GR") + paths::separator() + "Tracks");
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
}

TEST_F(MainForm, ThreeFilesChosenShowTheirBareNamesAndConvertInThatOrder) {
    auto w = settledWindow();
    const Names chosen = tracks({"c.trk", "a.trk", "b.trk"});
    for (const char* old : {"a M.trk", "b M.trk", "c M.trk"})
        writeText(old, "old");
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    EXPECT_EQ(view.path, "c.trk; a.trk; b.trk");
    EXPECT_EQ(w->OpenDialog1.FileName, chosen.back());
    EXPECT_EQ(view.dialogRuns[0].FilterIndex, 1);

    view.mirroring = true;
    view.path = "several; names"; // names no file: the batch runs
    view.overwriteAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    w->BtExecuteClick();
    EXPECT_EQ(view.questions,
              (Names{"c M.trk already exists. Replace?", "a M.trk already exists. Replace?",
                     "b M.trk already exists. Replace?"}));
    for (const char* out : {"a M.trk", "b M.trk", "c M.trk"})
        EXPECT_NE(readText(out), "old") << out;
    EXPECT_TRUE(w->OpenDialog1.Files.empty()); // emptied after the batch
    EXPECT_EQ(w->OpenDialog1.FileName, chosen.back());
}

TEST_F(MainForm, CancelledDialogEmptiesTheListButKeepsTheText) {
    auto w = settledWindow();
    view.dialogChoices = {tracks({"a.trk", "b.trk"}), {}};
    w->BtPathClick();
    w->BtPathClick();
    EXPECT_EQ(view.path, "a.trk; b.trk");
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
    view.mirroring = true;
    w->BtExecuteClick();
    EXPECT_FALSE(exists("a M.trk"));
    EXPECT_FALSE(exists("b M.trk"));
}

TEST_F(MainForm, CancelAtTheSecondOfFourEndsTheBatch) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk", "c.trk", "d.trk"}));
    writeText("b R.trk", "old b");
    writeText("d R.trk", "old d");
    w->BtPathClick();
    view.reversing = true;
    view.overwriteAnswers.push_back(Answer::Cancel);
    w->BtExecuteClick();

    EXPECT_EQ(view.questions, Names{"b R.trk already exists. Replace?"});
    EXPECT_TRUE(exists("a R.trk"));
    EXPECT_EQ(readText("b R.trk"), "old b");
    EXPECT_FALSE(exists("c R.trk"));
    EXPECT_EQ(readText("d R.trk"), "old d");
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
    EXPECT_TRUE(view.executeEnabled);
    EXPECT_EQ(view.path, "a.trk; b.trk; c.trk; d.trk");

    w->BtExecuteClick(); // the list is empty: nothing happens, and the status line says why
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_FALSE(exists("c R.trk"));
    EXPECT_EQ(
        view.statusTexts,
        (Names{"4 tracks chosen", "",
               "Cancelled after 2 of 4: 2 tracks left \u2014 1 written: a R.trk; 1 kept: b R.trk",
               "",
               "Nothing to do: the last batch was cancelled; choose tracks with "
               "\u201C...\u201D"}));
}

// A cancel at the last track leaves none; at the next to last, one. The track whose
// question was cancelled counts as kept.
TEST_F(MainForm, CancelSaysHowManyTracksAreLeft) {
    const struct {
        const char* what;
        Names files;
        const char* existing; // the output whose question is cancelled
        const char* status;
    } cases[] = {
        {"at the last of three",
         {"a.trk", "b.trk", "c.trk"},
         "c R.trk",
         "Cancelled \u2014 2 written: a R.trk, b R.trk; 1 kept: c R.trk"},
        {"at the third of four",
         {"a.trk", "b.trk", "c.trk", "d.trk"},
         "c R.trk",
         "Cancelled after 3 of 4: 1 track left \u2014 2 written: a R.trk, b R.trk; 1 kept: c "
         "R.trk"},
        {"at the first of five",
         {"a.trk", "b.trk", "c.trk", "d.trk", "e.trk"},
         "a R.trk",
         "Cancelled after 1 of 5: 4 tracks left \u2014 1 kept: a R.trk"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"a R.trk", "b R.trk", "c R.trk", "d R.trk", "e R.trk"})
            fs::remove(platform::pathFromUtf8(at(name)));
        auto w = settledWindow();
        view.dialogChoices.push_back(tracks(c.files));
        writeText(c.existing, "old");
        w->BtPathClick();
        view.reversing = true;
        view.overwriteAnswers.push_back(Answer::Cancel);
        w->BtExecuteClick();
        ASSERT_FALSE(view.statusTexts.empty()) << c.what;
        EXPECT_EQ(view.statusTexts.back(), c.status) << c.what;
        EXPECT_EQ(readText(c.existing), "old") << c.what;
    }
}

TEST_F(MainForm, UnreadableThirdOfFiveEndsTheRunKeepsTheListAndEnablesExecuteFirst) {
    auto w = settledWindow();
    const Names chosen = tracks({"a.trk", "b.trk", "c.trk", "d.trk", "e.trk"});
    writeText("c.trk", "GR"); // far too short
    writeText("a M.trk", "old a");
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    view.mirroring = true;
    view.overwriteAnswers.push_back(Answer::NoToAll);
    w->BtExecuteClick();

    // The platform's text, and under it the file and why.
    EXPECT_EQ(view.errors,
              Names{"Stream-Lesefehler.\n\nc.trk: cannot read: the file ends inside the header"});
    // Execute is usable again when the error box comes up, not after it is closed.
    EXPECT_EQ(view.events, (Names{"status", "Execute off", "status", "question", "Execute on",
                                  "status", "error box"}));
    EXPECT_EQ(view.statusTexts, (Names{"5 tracks chosen", "",
                                       "Stopped after 3 of 5: c.trk failed, 2 tracks left \u2014 1 "
                                       "written: b M.trk; 1 kept: a M.trk"}));
    EXPECT_EQ(readText("a M.trk"), "old a");
    EXPECT_TRUE(exists("b M.trk"));
    EXPECT_FALSE(exists("d M.trk"));
    EXPECT_FALSE(exists("e M.trk"));
    // The list keeps the track that failed and those not reached, and the edit box names
    // them: what a second Execute converts.
    EXPECT_EQ(w->OpenDialog1.Files, (Names{chosen[2], chosen[3], chosen[4]}));
    EXPECT_EQ(view.path, "c.trk; d.trk; e.trk");
    EXPECT_EQ(w->lastAnswer(), Answer::NoToAll);

    // Again from the track that failed, with the answer reset: the outputs just written (and
    // a's, kept) are not asked about again.
    writeText("d M.trk", "old d");
    view.overwriteAnswers = {Answer::No};
    w->BtExecuteClick();
    EXPECT_EQ(view.questions, Names{"a M.trk already exists. Replace?"});
    EXPECT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(view.statusTexts.back(), "Stopped after 1 of 3: c.trk failed, 2 tracks left");
    EXPECT_EQ(readText("d M.trk"), "old d"); // c failed first: d is not reached
    EXPECT_EQ(w->OpenDialog1.Files, (Names{chosen[2], chosen[3], chosen[4]}));

    // Mended, c converts, and the batch goes on to d and e; the list is then used up.
    track("c.trk");
    view.overwriteAnswers = {Answer::No};
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), "2 written: c M.trk, e M.trk; 1 kept: d M.trk");
    EXPECT_EQ(view.questions,
              (Names{"a M.trk already exists. Replace?", "d M.trk already exists. Replace?"}));
    EXPECT_EQ(readText("d M.trk"), "old d");
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
    EXPECT_EQ(view.path, "c.trk; d.trk; e.trk"); // the edit box keeps its text
}

TEST_F(MainForm, SingleFileAfterNoToAllIsLeftAloneSilently) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    writeText("a M.trk", "old a");
    writeText("b M.trk", "old b");
    w->BtPathClick();
    view.mirroring = true;
    view.overwriteAnswers.push_back(Answer::NoToAll);
    w->BtExecuteClick();
    EXPECT_EQ(view.questions.size(), 1u);

    fs::current_path(fs::current_path().root_path());
    view.dialogChoices.push_back({at("a.trk")});
    w->BtPathClick();
    EXPECT_EQ(view.path, "a.trk");
    EXPECT_EQ(paths::workingDirectory() + paths::separator(),
              at(""));   // left in the file's folder...
    w->BtExecuteClick(); // ...where the bare name names the file
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(readText("a M.trk"), "old a");
    EXPECT_EQ(w->OpenDialog1.Files.size(), 1u); // a single file keeps the list
    EXPECT_EQ(w->lastAnswer(), Answer::NoToAll);

    w->BtExecuteClick(); // and converts the same file again
    EXPECT_EQ(readText("a M.trk"), "old a");
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(MainForm, TypedNameThatNamesNoFileConvertsTheList) {
    auto w = settledWindow();
    fs::create_directory("folder.trk");
    const Names chosen = tracks({"a.trk", "b.trk"});
    view.reversing = true;
    for (const char* typed : {"nothing-here.trk", "folder.trk"}) {
        view.dialogChoices.push_back(chosen);
        w->BtPathClick();
        view.path = typed;
        w->BtExecuteClick();
        EXPECT_TRUE(exists("a R.trk")) << typed;
        EXPECT_TRUE(exists("b R.trk")) << typed;
        fs::remove("a R.trk");
        fs::remove("b R.trk");
    }
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(MainForm, TypedFullPathIsConvertedByItself) {
    auto w = settledWindow();
    view.dialogChoices.push_back({track("a.trk")});
    w->BtPathClick();
    view.path = track("old.trk", 0x102);
    w->BtExecuteClick();
    EXPECT_TRUE(exists("old U.trk"));
    EXPECT_FALSE(exists("a U.trk"));
    EXPECT_EQ(w->OpenDialog1.Files.size(), 1u);
}

TEST_F(MainForm, ExecuteIsDisabledWhileTheQuestionIsUp) {
    auto w = settledWindow();
    view.path = track("a.trk");
    writeText("a M.trk", "old");
    view.mirroring = true;
    view.overwriteAnswers.push_back(Answer::Yes);
    w->BtExecuteClick();
    EXPECT_EQ(view.events, (Names{"Execute off", "status", "question", "Execute on", "status"}));
    EXPECT_NE(readText("a M.trk"), "old");
}

TEST_F(MainForm, ChoiceTheDialogCannotPassOnIsAnErrorAndChoosesNothing) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    view.dialogFailure = "Zu viele Dateien ausgewählt";
    w->BtPathClick();
    EXPECT_EQ(view.errors, Names{"Zu viele Dateien ausgewählt."});
    EXPECT_EQ(view.path, "a.trk; b.trk");
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
}

// Each run of the dialog starts with an empty list; what it answers is kept once, as the
// dialog's state: the names, the first as the file name, the entry selected.
struct DialogRunCase {
    const char* what;
    Names chosen;         // nothing: cancelled
    int filterIndex;      // selected at OK
    std::size_t expected; // names kept
};

class DialogRun : public MainForm, public testing::WithParamInterface<DialogRunCase> {};

TEST_P(DialogRun, KeepsTheChoiceInTheDialogsState) {
    auto w = settledWindow();
    w->OpenDialog1.Files = {"stale.trk"};
    const Names chosen = tracks(GetParam().chosen);
    view.dialogChoices.push_back(chosen);
    view.chosenFilterIndex = GetParam().filterIndex;
    w->BtPathClick();
    ASSERT_EQ(view.dialogRuns.size(), 1u);
    EXPECT_TRUE(view.dialogRuns[0].Files.empty()) << GetParam().what; // emptied first
    EXPECT_EQ(w->OpenDialog1.Files, chosen) << GetParam().what;
    EXPECT_EQ(w->OpenDialog1.Files.size(), GetParam().expected) << GetParam().what;
    if (chosen.empty()) {
        EXPECT_EQ(w->OpenDialog1.FilterIndex, 1) << GetParam().what;
    } else {
        // The last name shown is the file name, as the edit box is filled name by name.
        EXPECT_EQ(w->OpenDialog1.FileName, chosen.back()) << GetParam().what;
        EXPECT_EQ(w->OpenDialog1.FilterIndex, GetParam().filterIndex) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, DialogRun,
    testing::Values(DialogRunCase{"one track", {"a.trk"}, 1, 1},
                    DialogRunCase{"three tracks", {"a.trk", "b.trk", "c.trk"}, 1, 3},
                    DialogRunCase{"closed on the game's entry", {"a.trk"}, 2, 1},
                    DialogRunCase{"cancelled", {}, 1, 0}));

TEST_F(MainForm, AnErrorOutOfFormCreateIsShownAndTheWindowOpens) {
    view.warningFailure = "Keine Anzeige";
    std::unique_ptr<TMarrowgateCircuiteer> w;
    EXPECT_NO_THROW(w = window());
    EXPECT_EQ(view.errors, Names{"Keine Anzeige."});
    EXPECT_FALSE(exists("MarrowgateCircuiteer.ini"));
}

TEST_F(MainForm, AboutButtonShowsTheBoxEachTime) {
    auto w = settledWindow();
    w->BtAboutClick();
    w->BtAboutClick();
    EXPECT_EQ(view.aboutShown, 2);
}

TEST_F(MainForm, StatusLineSaysWhatEachExecuteDid) {
    auto w = settledWindow();
    w->BtExecuteClick();
    view.path = track("a.trk");
    w->BtExecuteClick();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk", "c.trk"}));
    w->BtPathClick();
    writeText("b M.trk", "old");
    view.mirroring = true;
    view.overwriteAnswers.push_back(Answer::No);
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts,
              (Names{"", "Nothing to do: no track chosen", "",
                     "Nothing to do: the track is already version 0x105 and no option is ticked",
                     "3 tracks chosen", "", "2 written: a M.trk, c M.trk; 1 kept: b M.trk"}));
}

TEST_F(MainForm, ErrorOfASingleFileNamesItInTheStatusLine) {
    auto w = settledWindow();
    writeText("bad.trk", "GR");
    view.path = "bad.trk";
    w->BtExecuteClick();
    EXPECT_EQ(view.errors,
              Names{"Stream-Lesefehler.\n\nbad.trk: cannot read: the file ends inside the header"});
    EXPECT_EQ(view.statusTexts, (Names{"", "Failed: bad.trk"}));
}

// The preview, page by page.
TEST_F(MainForm, PreviewShowsTheTracksExecuteWouldConvertAndStepsThroughThem) {
    auto w = settledWindow();
    const Names chosen = tracks({"b.trk", "a.trk", "c.trk"});
    track("old.trk", 0x102);
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    w->BtPreviewClick();
    ASSERT_EQ(view.previews.size(), 1u);
    const PreviewPage& first = view.previews[0];
    EXPECT_EQ(first.fileName, chosen[0]);
    EXPECT_EQ(first.position, "1 / 3");
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.author, "Oval");
    EXPECT_EQ(first.comment, "A small test track"); // up to the first zero byte
    EXPECT_EQ(first.version, "0x105");
    EXPECT_EQ(first.before.width, 512);
    EXPECT_EQ(first.after, first.before); // no option ticked

    const struct {
        int delta;
        const char* position;
        std::size_t file; // in `chosen`
    } steps[] = {
        {+1, "2 / 3", 1}, {+1, "3 / 3", 2}, {+1, "3 / 3", 2}, {-5, "1 / 3", 0}, {+2, "3 / 3", 2}};
    for (const auto& step : steps) {
        w->previewStep(step.delta);
        EXPECT_EQ(view.previews.back().position, step.position) << step.delta;
        EXPECT_EQ(view.previews.back().fileName, chosen[step.file]) << step.delta;
    }

    view.path = "old.trk"; // a name in the box wins over the list, as for Execute
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().fileName, at("old.trk"));
    EXPECT_EQ(view.previews.back().position, "1 / 1");
    EXPECT_EQ(view.previews.back().version, "0x102");
}

TEST_F(MainForm, PreviewFollowsTheCheckBoxesUntilClosed) {
    auto w = settledWindow();
    view.path = track("a.trk");
    w->BtPreviewClick();
    const PreviewPage plain = view.previews.back();
    EXPECT_EQ(plain.afterTitle, "After: no option ticked");
    view.mirroring = true;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().afterTitle, "After: mirrored");
    EXPECT_EQ(view.previews.back().before, plain.before);
    EXPECT_NE(view.previews.back().after, plain.after);
    view.reversing = true;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().afterTitle, "After: mirrored and reversed");
    view.mirroring = false;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().afterTitle, "After: reversed");
    EXPECT_NE(view.previews.back().after, plain.after);
    view.reversing = false;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().after, plain.after);

    w->previewClosed();
    const std::size_t shown = view.previews.size();
    view.mirroring = true;
    w->optionsChanged();
    w->previewStep(1);
    EXPECT_EQ(view.previews.size(), shown);
}

TEST_F(MainForm, PreviewIsPlacedAsItOpensOnlyAndThenStaysWhereTheUserLeavesIt) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    EXPECT_EQ(view.placements, 0);
    w->BtPreviewClick();
    EXPECT_EQ(view.placements, 1);
    EXPECT_EQ(view.pagesWhenPlaced, 0u); // before its first page shows
    w->BtPreviewClick();                 // already open
    w->previewStep(+1);
    view.mirroring = true;
    w->optionsChanged();
    view.pictureSize.pixels = 300;
    w->previewResized();
    EXPECT_EQ(view.placements, 1);
    w->previewClosed();
    w->optionsChanged();
    EXPECT_EQ(view.placements, 1);
    const std::size_t shown = view.drawingPages.size() + view.previews.size();
    w->BtPreviewClick(); // opened again: placed again, before its first page
    EXPECT_EQ(view.placements, 2);
    EXPECT_EQ(view.pagesWhenPlaced, shown);
}

TEST_F(MainForm, APreviewResizeRedrawsOnlyWhenThePicturesSideChanged) {
    auto w = settledWindow();
    view.path = track("a.trk");
    view.pictureSize.pixels = 400;
    w->BtPreviewClick();
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews.back().before.width, 400);
    const struct {
        int side;          // the side the window shows its pictures at after the resize
        std::size_t pages; // the drawn pages shown since it opened
    } resizes[] = {
        {400, 1}, // resized, but the pictures keep their side (a wider window, say)
        {401, 2}, // one pixel more
        {401, 2}, {256, 3}, {256, 3}, {400, 4},
    };
    for (const auto& r : resizes) {
        view.pictureSize.pixels = r.side;
        w->previewResized();
        EXPECT_EQ(view.previews.size(), r.pages) << r.side;
        EXPECT_EQ(view.previews.back().before.width, r.side);
    }
    w->previewClosed();
    view.pictureSize.pixels = 300;
    w->previewResized(); // a closed window draws nothing
    EXPECT_EQ(view.previews.size(), 4u);
}

TEST_F(MainForm, PreviewWritesNothingAndLeavesExecutesStateAlone) {
    auto w = settledWindow();
    fs::create_directory("other");
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    writeText("a M.trk", "old");
    fs::current_path("other");
    view.mirroring = true;
    view.reversing = true;
    const OpenDialogState dialog = w->OpenDialog1;
    const std::string folder = paths::workingDirectory();

    w->BtPreviewClick();
    w->previewStep(1);
    w->optionsChanged();
    EXPECT_EQ(view.previews.size(), 3u);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(paths::workingDirectory(), folder);
    EXPECT_EQ(w->lastAnswer(), Answer::None);
    EXPECT_EQ(w->OpenDialog1.Files, dialog.Files);
    EXPECT_EQ(w->OpenDialog1.FileName, dialog.FileName);
    EXPECT_EQ(readText("a M.trk"), "old");
    EXPECT_FALSE(exists("b MR.trk"));
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(MainForm, PreviewOfAFileThatFailsToLoadShowsItsErrorInstead) {
    auto w = settledWindow();
    writeText("bad.trk", "GR");
    view.path = "bad.trk";
    w->BtPreviewClick();
    const PreviewPage& page = view.previews.back();
    EXPECT_EQ(page.fileName, at("bad.trk"));
    EXPECT_EQ(page.error, at("bad.trk") + ": cannot read: the file ends inside the header "
                                          "(Stream-Lesefehler.)");
    EXPECT_EQ(page.before.width, 0);
    EXPECT_EQ(page.after.width, 0);
    EXPECT_EQ(page.version, "");

    view.path = "";
    w->optionsChanged(); // nothing chosen
    EXPECT_EQ(view.previews.back().position, "0 / 0");
    EXPECT_NE(view.previews.back().error, "");
}

TEST_F(MainForm, RunGRStartsTheGameThroughTheSystemElseWineElseSaysWhy) {
    writeText("GeneRally.exe", "MZ");
    auto w = settledWindow();
    const std::string game = at("GeneRally.exe");
    const struct {
        bool systemOpens;
        bool wine;
        const char* shell;   // the file the system was asked to open, or ""
        const char* program; // the program started with the game as its argument, or ""
        const char* status;
    } cases[] = {
        {true, true, "GeneRally.exe", "", ""},
        {true, false, "GeneRally.exe", "", ""},
        {false, true, "", "wine", ""},
        {false, false, "", "",
         "Run GR: nothing here can start a Windows program (GeneRally.exe); install wine"},
    };
    for (const auto& c : cases) {
        view.shellCalls.clear();
        view.started.clear();
        view.statusTexts.clear();
        view.systemOpensPrograms = c.systemOpens;
        view.wineOnPath = c.wine;
        w->BTRunGRClick();
        if (*c.shell) {
            ASSERT_EQ(view.shellCalls.size(), 1u);
            EXPECT_EQ(view.shellCalls[0].target, game);
        } else {
            EXPECT_TRUE(view.shellCalls.empty());
        }
        if (*c.program) {
            ASSERT_EQ(view.started.size(), 1u);
            EXPECT_EQ(view.started[0].verb, c.program);
            EXPECT_EQ(view.started[0].target, game);
        } else {
            EXPECT_TRUE(view.started.empty());
        }
        EXPECT_EQ(view.statusTexts, *c.status ? Names{c.status} : Names{});
    }
}

TEST_F(MainForm, PreviewPageSaysWhatExecuteWouldWrite) {
    auto w = settledWindow();
    view.path = track("Hillside.trk");
    w->BtPreviewClick();
    EXPECT_EQ(view.previews.back().output,
              "nothing to write: already version 0x105 and no option ticked");
    EXPECT_EQ(view.previews.back().afterTitle, "After: no option ticked");
    view.mirroring = true;
    view.reversing = true;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().output, "\u2192 Hillside MR.trk");
    writeText("Hillside MR.trk", "old");
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().output,
              "\u2192 Hillside MR.trk; exists: " + executeCaption() + " will ask");

    view.path = track("Old.trk", 0x100);
    view.mirroring = false;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().afterTitle, "After: upgraded to 0x105, reversed");
    EXPECT_EQ(view.previews.back().output, "\u2192 Old RU.trk");
    view.reversing = false;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().afterTitle, "After: upgraded to 0x105");
    EXPECT_EQ(view.previews.back().output, "\u2192 Old U.trk");
}

TEST_F(MainForm, PreviewShowsDrawingAtOnceAndTheDrawnPageWhenItEnds) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    view.deferWork = true;
    view.pictureSize = {300, 1.5};
    w->BtPreviewClick();
    ASSERT_EQ(view.drawingPages.size(), 1u);
    EXPECT_TRUE(view.drawingPages[0].drawing);
    EXPECT_EQ(view.drawingPages[0].position, "1 / 2");
    EXPECT_FALSE(view.drawingPages[0].canGoBack);
    EXPECT_TRUE(view.drawingPages[0].canGoOn);
    EXPECT_TRUE(view.previews.empty());
    ASSERT_EQ(view.backgroundWork.size(), 1u);
    view.finishWork();
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_FALSE(view.previews[0].drawing);
    EXPECT_EQ(view.previews[0].before.width, 300); // at the size the window shows it

    // Next, then a check box, while the next page draws: only the last is drawn and shown.
    w->previewStep(+1);
    view.mirroring = true;
    w->optionsChanged();
    EXPECT_EQ(view.drawingPages.back().afterTitle, "After: mirrored");
    EXPECT_TRUE(view.drawingPages.back().canGoBack);
    EXPECT_FALSE(view.drawingPages.back().canGoOn);
    view.finishWork(); // Next's page, superseded: dropped
    EXPECT_EQ(view.previews.size(), 1u);
    view.finishWork();
    ASSERT_EQ(view.previews.size(), 2u);
    EXPECT_EQ(view.previews[1].afterTitle, "After: mirrored");
    EXPECT_EQ(view.previews[1].position, "2 / 2");
    EXPECT_TRUE(view.backgroundWork.empty());

    // Closed while a page draws: the page is not shown.
    view.reversing = true;
    w->optionsChanged();
    w->previewClosed();
    view.finishWork();
    EXPECT_EQ(view.previews.size(), 2u);
}

// Another track chosen while a page draws: the page shown meanwhile carries nothing of the
// other track (no pictures, no texts read from it), the superseded page never shows, and
// the new track's page does once drawn. The same track with another option keeps its
// pictures on show while it draws.
TEST_F(MainForm, SwitchingTracksWhileAPageDrawsShowsOnlyTheNewTrack) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    track("c.trk", 0x102);
    w->BtPathClick();
    view.deferWork = true;
    w->BtPreviewClick();
    view.finishWork();
    ASSERT_EQ(view.previews.size(), 1u);
    const PreviewPage first = view.previews[0];
    ASSERT_GT(first.before.width, 0);

    view.mirroring = true; // the same track: its pictures stay while the new ones draw
    w->optionsChanged();
    EXPECT_EQ(view.drawingPages.back().fileName, at("a.trk"));
    EXPECT_EQ(view.drawingPages.back().before, first.before);
    EXPECT_EQ(view.drawingPages.back().version, "0x105");
    EXPECT_EQ(view.drawingPages.back().output, "\u2192 a M.trk");

    w->previewStep(+1); // b, while a's mirrored page draws
    const PreviewPage& drawingB = view.drawingPages.back();
    EXPECT_EQ(drawingB.fileName, at("b.trk"));
    EXPECT_EQ(drawingB.position, "2 / 2");
    EXPECT_EQ(drawingB.before.width, 0);
    EXPECT_EQ(drawingB.after.width, 0);
    EXPECT_EQ(drawingB.author, "");
    EXPECT_EQ(drawingB.version, "");
    view.path = "c.trk"; // then c, while that draws too
    w->optionsChanged();
    EXPECT_EQ(view.drawingPages.back().fileName, at("c.trk"));
    EXPECT_EQ(view.drawingPages.back().before.width, 0);
    while (!view.backgroundWork.empty())
        view.finishWork();
    ASSERT_EQ(view.previews.size(), 2u);
    EXPECT_EQ(view.previews[1].fileName, at("c.trk"));
    EXPECT_EQ(view.previews[1].version, "0x102");
    EXPECT_EQ(view.previews[1].afterTitle, "After: upgraded to 0x105, mirrored");
    EXPECT_EQ(view.previews[1].output, "\u2192 c MU.trk");
}

TEST_F(MainForm, ChoosingOrDroppingTracksDrawsTheOpenPreviewOnce) {
    auto w = settledWindow();
    view.pathChanged = [&] { w->optionsChanged(); };
    view.path = track("x.trk");
    w->BtPreviewClick();
    const std::size_t before = view.drawingPages.size();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    EXPECT_EQ(view.drawingPages.size(), before + 1);
    EXPECT_EQ(view.previews.back().fileName, at("a.trk"));
    w->dropFiles({at("b.trk")});
    EXPECT_EQ(view.drawingPages.size(), before + 2);
    EXPECT_EQ(view.previews.back().fileName, at("b.trk"));
    view.mirroring = true;
    w->optionsChanged(); // a change of the user's own is drawn as before
    EXPECT_EQ(view.drawingPages.size(), before + 3);
}

TEST_F(MainForm, ConversionWhileAPictureDrawsWritesTheGoldenBytes) {
    auto w = settledWindow();
    fs::copy_file(test::goldenSourceDir() / "v100.trk", platform::pathFromUtf8(at("v100.trk")));
    view.path = "v100.trk";
    view.mirroring = true;
    view.reversing = true;
    view.deferWork = true;
    w->BtPreviewClick();
    ASSERT_EQ(view.backgroundWork.size(), 1u);
    FakeViewWork job = std::move(view.backgroundWork.front());
    view.backgroundWork.clear();
    std::thread drawing(job.work);
    w->BtExecuteClick();
    drawing.join();
    job.done(); // superseded by the page Execute asked for when it ended
    EXPECT_TRUE(view.previews.empty());
    ASSERT_EQ(view.backgroundWork.size(), 1u);
    view.finishWork();
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews.back().output,
              "\u2192 v100 MRU.trk; exists: " + executeCaption() + " will ask");
    EXPECT_TRUE(test::sameBytes(test::readBytes(platform::pathFromUtf8(at("v100 MRU.trk"))),
                                test::readBytes(test::goldenExpectedDir() / "v100 MRU.trk")));
    EXPECT_EQ(view.previews.back().afterTitle, "After: upgraded to 0x105, mirrored and reversed");
}

TEST_F(MainForm, SecondExecuteAfterABatchSaysWhyNothingHappens) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    view.mirroring = true;
    w->BtExecuteClick();
    w->BtExecuteClick();
    EXPECT_EQ(view.path, "a.trk; b.trk");
    EXPECT_EQ(
        view.statusTexts.back(),
        "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D");
    view.dialogChoices.push_back({});
    w->BtPathClick(); // cancelled: still nothing chosen, and never since the batch
    w->BtExecuteClick();
    EXPECT_EQ(
        view.statusTexts.back(),
        "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D");
    view.dialogChoices.push_back(tracks({"c.trk"}));
    w->BtPathClick();
    view.path = "";
    w->BtExecuteClick();
    EXPECT_TRUE(exists("c M.trk"));
}

// Drag and drop.
TEST_F(MainForm, DroppedFolderChoosesItsTracksAsTheDialogDoes) {
    auto w = settledWindow();
    fs::create_directories("drop/sub");
    fs::create_directory("drop/folder.trk");
    track("drop/b.trk");
    track("drop/a.TRK");
    track("drop/sub/c.trk");
    writeText("drop/notes.txt", "x");
    fs::current_path(fs::current_path().root_path());
    const std::string folder = at("drop") + paths::separator();

    w->dropFiles({at("drop")});
    EXPECT_EQ(view.path, "a.TRK; b.trk");
    EXPECT_EQ(w->OpenDialog1.Files, (Names{folder + "a.TRK", folder + "b.trk"}));
    EXPECT_EQ(w->OpenDialog1.FileName, folder + "b.trk");
    EXPECT_EQ(paths::workingDirectory(), at("drop"));
    EXPECT_EQ(view.statusTexts, Names{"2 tracks chosen"});

    view.mirroring = true;
    w->BtExecuteClick();
    EXPECT_TRUE(exists("drop/a M.trk"));
    EXPECT_TRUE(exists("drop/b M.trk"));
    EXPECT_FALSE(exists("drop/sub/c M.trk"));
}

TEST_F(MainForm, DroppedFilesAreTakenAndOtherItemsCounted) {
    auto w = settledWindow();
    const std::string a = track("a.trk");
    const std::string b = track("b.Trk");
    writeText("notes.txt", "x");
    w->dropFiles({b, at("notes.txt"), a, b});
    EXPECT_EQ(w->OpenDialog1.Files, (Names{b, a})); // in the drop's order, each once
    EXPECT_EQ(view.path, "b.Trk; a.trk");
    EXPECT_EQ(w->OpenDialog1.FileName, a);
    EXPECT_EQ(view.statusTexts, Names{"2 tracks chosen; 1 other item ignored"});
}

TEST_F(MainForm, DropWithoutTracksOfOneFolderIsRefusedAndChangesNothing) {
    auto w = settledWindow();
    fs::create_directories("x/empty");
    fs::create_directory("y");
    writeText("notes.txt", "x");
    const std::string inX = track("x/a.trk");
    const std::string inY = track("y/b.trk");
    view.dialogChoices.push_back(tracks({"chosen.trk"}));
    w->BtPathClick();
    const std::string folder = paths::workingDirectory();

    const std::string noTrack = "Nothing taken: no .trk track among the dropped items";
    const std::pair<Names, std::string> cases[] = {
        // One item: why it gives no track, in the words the preview page uses.
        {{at("notes.txt")},
         "Nothing taken: notes.txt: not a track file: the window takes .trk files and folders "
         "holding them"},
        {{at("missing.trk")}, "Nothing taken: missing.trk: cannot open: no such file"},
        {{at("x/empty")},
         "Nothing taken: empty: a folder holding no track: the window takes the .trk files lying "
         "directly in it"},
        {{at("x/empty/")},
         "Nothing taken: empty: a folder holding no track: the window takes the .trk files lying "
         "directly in it"},
        {{at("notes.txt"), at("missing.trk")}, noTrack},
        {{}, noTrack},
        {{inX, inY},
         "Nothing taken: the dropped tracks lie in 2 folders; drop tracks of one folder at a time"},
        {{at("x"), inY},
         "Nothing taken: the dropped tracks lie in 2 folders; drop tracks of one folder at a time"},
    };
    for (const auto& [dropped, status] : cases) {
        w->dropFiles(dropped);
        EXPECT_EQ(view.statusTexts.back(), status);
        EXPECT_EQ(view.path, "chosen.trk");
        EXPECT_EQ(w->OpenDialog1.Files, Names{at("chosen.trk")});
        EXPECT_EQ(paths::workingDirectory(), folder);
    }
}

} // namespace
} // namespace mc

namespace mc {
namespace {

TEST_F(MainForm, PreviewReopenedAfterPagingShowsTheFirstTrack) {
    auto w = settledWindow();
    const Names chosen = tracks({"a.trk", "b.trk", "c.trk"});
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    w->BtPreviewClick();
    w->previewStep(+1);
    w->previewStep(+1);
    ASSERT_EQ(view.previews.back().position, "3 / 3");
    w->previewClosed();
    w->BtPreviewClick();
    EXPECT_EQ(view.previews.back().fileName, chosen[0]);
    EXPECT_EQ(view.previews.back().position, "1 / 3");
    w->previewStep(+1);
    EXPECT_EQ(view.previews.back().fileName, chosen[1]);
}

// "a M.trk" is chosen too: converting a.trk would replace it. It is kept as it was, and the
// batch goes on to convert it in turn.
TEST_F(MainForm, BatchNeverReplacesOneOfItsSources) {
    auto w = settledWindow();
    const Names chosen = {track("a.trk"), track("a M.trk", 0x103), track("b.trk")};
    const std::string before = readText("a M.trk");
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    view.mirroring = true;
    view.path = "several; names";
    view.overwriteAnswers = {Answer::YesToAll};
    writeText("b M.trk", "old b");
    w->BtExecuteClick();
    EXPECT_EQ(readText("a M.trk"), before);
    EXPECT_TRUE(exists("a M MU.trk"));
    EXPECT_NE(readText("b M.trk"), "old b");
    EXPECT_EQ(view.questions, Names{"b M.trk already exists. Replace?"}); // none about a source
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.statusTexts.back(),
              "2 written: a M MU.trk, b M.trk; a M.trk kept: a source of this batch");
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// An output that appears between the batch's look and the naming (the writer's test seam)
// is asked about, on both ways of writing, and kept after No; the next track goes on.
TEST_F(MainForm, BatchAsksAboutAnOutputThatAppearedAfterTheLook) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        useNamedTemporaryFiles(named);
        auto w = settledWindow();
        fs::remove(platform::pathFromUtf8(at("a R.trk")));
        fs::remove(platform::pathFromUtf8(at("b R.trk")));
        view.questions.clear();
        view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
        w->BtPathClick();
        view.reversing = true;
        view.overwriteAnswers.push_back(Answer::No);
        auto once = std::make_shared<bool>(false);
        setBeforeNamingHookForTests([this, once](const fs::path& target) {
            if (!*once && target.filename() == "a R.trk") {
                *once = true;
                writeText("a R.trk", "appeared meanwhile");
            }
        });
        w->BtExecuteClick();
        setBeforeNamingHookForTests({});
        useNamedTemporaryFiles(false);
        EXPECT_EQ(view.questions, Names{"a R.trk already exists. Replace?"});
        EXPECT_EQ(readText("a R.trk"), "appeared meanwhile");
        EXPECT_TRUE(exists("b R.trk"));
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            EXPECT_FALSE(isTemporaryName(entry.path().filename().string()))
                << entry.path().filename();
    }
}

} // namespace
} // namespace mc

#ifndef _WIN32
#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace mc {
namespace {

// The writer's rules met through the window's batch, on both ways of writing (the unnamed
// file, and the named temporary one that file systems without unnamed files get).
class MainFormWriter : public MainForm, public ::testing::WithParamInterface<test::WritePath> {
  protected:
    // Execute on a batch of a.trk and b.trk (the same track) with Reversing ticked.
    void executeBatch(TMarrowgateCircuiteer& w) {
        view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
        w.BtPathClick();
        view.reversing = true;
        w.BtExecuteClick();
    }
    // Runs `act` the first time a writer is about to name `name`.
    void atNaming(const std::string& name, std::function<void()> act) {
        test::atFirstNaming(name, std::move(act));
    }
    fs::path file(const std::string& name) const { return platform::pathFromUtf8(at(name)); }
    Names folder() const {
        Names names;
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test::WritePathScope writing{GetParam()};
};

// A link at the output name is an output that exists: asked about, and after Yes replaced
// itself, never what it leads to; a link made between the look and the naming as well.
TEST_P(MainFormWriter, ALinkAtTheOutputNameIsAskedAboutAndReplacedAsALink) {
    auto w = settledWindow();
    writeText("elsewhere.trk", "another track");
    fs::create_symlink("elsewhere.trk", file("a R.trk"));
    atNaming("b R.trk", [this] { fs::create_symlink("nowhere.trk", file("b R.trk")); });
    view.overwriteAnswers = {Answer::Yes, Answer::Yes};
    executeBatch(*w);
    EXPECT_EQ(view.questions,
              (Names{"a R.trk already exists. Replace?", "b R.trk already exists. Replace?"}));
    EXPECT_TRUE(view.errors.empty());
    for (const char* output : {"a R.trk", "b R.trk"}) {
        EXPECT_FALSE(fs::is_symlink(file(output))) << output;
        EXPECT_TRUE(fs::is_regular_file(file(output))) << output;
    }
    EXPECT_EQ(readText("a R.trk"), readText("b R.trk"));
    EXPECT_EQ(readText("elsewhere.trk"), "another track");
    EXPECT_FALSE(exists("nowhere.trk"));
    EXPECT_EQ(folder(), (Names{"MarrowgateCircuiteer.ini", "a R.trk", "a.trk", "b R.trk", "b.trk",
                               "elsewhere.trk"}));
}

// A file that appears after the look with No to All given is left as it is, unasked.
TEST_P(MainFormWriter, AFileThatAppearsAfterTheLookIsNotReplacedWithoutTheQuestion) {
    auto w = settledWindow();
    writeText("a R.trk", "old a");
    atNaming("b R.trk", [this] { writeText("b R.trk", "appeared meanwhile"); });
    view.overwriteAnswers = {Answer::NoToAll};
    executeBatch(*w);
    EXPECT_EQ(view.questions, Names{"a R.trk already exists. Replace?"});
    EXPECT_EQ(readText("a R.trk"), "old a");
    EXPECT_EQ(readText("b R.trk"), "appeared meanwhile");
    EXPECT_EQ(folder(),
              (Names{"MarrowgateCircuiteer.ini", "a R.trk", "a.trk", "b R.trk", "b.trk"}));
}

// The batch's first write into a folder sweeps the temporaries of a killed run there, and
// nothing else: not a user's file that merely begins and ends like one.
TEST_P(MainFormWriter, TheSweepLeavesAUsersTemporaryLookingFileAlone) {
    auto w = settledWindow();
    writeText(".circuiteer-notes.tmp", "my notes");
    writeText(".circuiteer-4194303-0123456789ab.tmp", "left by a killed run");
    // Unwritten for ten minutes: no writer of ours is at it any more.
    fs::last_write_time(platform::pathFromUtf8(at(".circuiteer-4194303-0123456789ab.tmp")),
                        fs::file_time_type::clock::now() - std::chrono::minutes(11));
    executeBatch(*w);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(readText(".circuiteer-notes.tmp"), "my notes");
    EXPECT_EQ(folder(), (Names{".circuiteer-notes.tmp", "MarrowgateCircuiteer.ini", "a R.trk",
                               "a.trk", "b R.trk", "b.trk"}));
}

// A replaced output keeps its permission bits, less set-user-ID, set-group-ID and sticky.
TEST_P(MainFormWriter, AReplacedOutputLosesItsSetIdBits) {
    auto w = settledWindow();
    writeText("a R.trk", "old a");
    writeText("b R.trk", "old b");
    ::chmod(at("a R.trk").c_str(), 06755);
    ::chmod(at("b R.trk").c_str(), 01640);
    view.overwriteAnswers = {Answer::YesToAll};
    executeBatch(*w);
    EXPECT_EQ(view.questions, Names{"a R.trk already exists. Replace?"});
    struct stat st {};
    ASSERT_EQ(::stat(at("a R.trk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(at("b R.trk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(readText("a R.trk"), "old a");
    EXPECT_EQ(readText("a R.trk"), readText("b R.trk"));
}

INSTANTIATE_TEST_SUITE_P(BothWays, MainFormWriter,
                         ::testing::Values(test::WritePath::Unnamed,
                                           test::WritePath::NamedTemporary),
                         [](const auto& param) { return test::writePathName(param.param); });

} // namespace
} // namespace mc
#endif

namespace mc {
namespace {

// A batch of five whose window answers between tracks: the clock moves 60 ms at each answer,
// and Escape comes before the third track.
TEST_F(MainForm, BatchShowsItsCountAndEscapeStopsItAfterTheCurrentTrack) {
    auto w = settledWindow();
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    w->setClock([&] { return now; });
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk", "c.trk", "d.trk", "e.trk"}));
    w->BtPathClick();
    view.mirroring = true;
    view.betweenTracks = [&] {
        EXPECT_FALSE(view.executeEnabled);
        if (view.pumps == 3)
            w->escapePressed();
        now += std::chrono::milliseconds(60);
    };
    view.statusTexts.clear();
    w->BtExecuteClick();

    EXPECT_EQ(view.progress, (Names{"1 of 5 \u2014 a.trk", "3 of 5 \u2014 c.trk"}));
    EXPECT_EQ(view.pumps, 3);
    EXPECT_TRUE(exists("a M.trk"));
    EXPECT_TRUE(exists("b M.trk"));
    for (const char* name : {"c M.trk", "d M.trk", "e M.trk"})
        EXPECT_FALSE(exists(name)) << name;
    EXPECT_EQ(
        view.statusTexts,
        (Names{"", "Cancelled after 2 of 5: 3 tracks left \u2014 2 written: a M.trk, b M.trk"}));
    EXPECT_TRUE(view.executeEnabled);
    EXPECT_TRUE(w->OpenDialog1.Files.empty());
    EXPECT_TRUE(view.errors.empty());

    // Escape is no more than a stop of that batch: the next Execute says why nothing is left.
    view.betweenTracks = nullptr;
    w->escapePressed();
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(),
              "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D");
}

// Escape before the last track leaves one; Escape while no batch runs does nothing, and the
// next batch runs whole.
TEST_F(MainForm, EscapeCountsTheTracksLeftAndDoesNothingOutsideABatch) {
    auto w = settledWindow();
    const std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    w->setClock([&] { return now; });
    const Names chosen = tracks({"a.trk", "b.trk", "c.trk"});
    view.reversing = true;
    w->escapePressed();
    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), "3 written: a R.trk, b R.trk, c R.trk");
    EXPECT_EQ(view.pumps, 3);
    EXPECT_EQ(view.progress, Names{"1 of 3 \u2014 a.trk"}); // the clock stands still

    view.dialogChoices.push_back(chosen);
    w->BtPathClick();
    view.betweenTracks = [&] {
        if (view.pumps == 6)
            w->escapePressed();
    };
    view.overwriteAnswers = {Answer::YesToAll};
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(),
              "Cancelled after 2 of 3: 1 track left \u2014 2 written: a R.trk, b R.trk");
}

// What the window handles between tracks cannot change the batch under way: the options it
// started with hold for every track, "..." and Execute wait until it ends.
TEST_F(MainForm, ClicksBetweenTracksLeaveTheBatchAsItStarted) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk", "c.trk"}));
    w->BtPathClick();
    view.mirroring = true;
    view.dialogChoices.push_back(tracks({"x.trk"}));
    view.betweenTracks = [&] {
        if (view.pumps != 2)
            return;
        view.mirroring = false;
        view.reversing = true;
        w->BtPathClick();
        w->BtExecuteClick();
    };
    w->BtExecuteClick();
    EXPECT_EQ(view.dialogRuns.size(), 1u);
    EXPECT_EQ(view.pumps, 3);
    EXPECT_EQ(view.statusTexts.back(), "3 written: a M.trk, b M.trk, c M.trk");
    for (const char* name : {"a R.trk", "b R.trk", "b MR.trk", "c R.trk", "x M.trk"})
        EXPECT_FALSE(exists(name)) << name;
    EXPECT_EQ(view.path, "a.trk; b.trk; c.trk");
}

// A single file is no batch: no count, no pause between tracks.
TEST_F(MainForm, ASingleFileShowsNoCount) {
    auto w = settledWindow();
    view.path = track("a.trk");
    view.mirroring = true;
    w->BtExecuteClick();
    EXPECT_TRUE(view.progress.empty());
    EXPECT_EQ(view.pumps, 0);
    EXPECT_TRUE(exists("a M.trk"));
}

// The preview's "Execute:" line for each decision Execute can take, each followed by a real
// Execute that must do what the line said. Every case runs in a fresh window and folder.
TEST_F(MainForm, PreviewExecuteLineTellsWhatExecuteThenDoes) {
    enum class Output { Missing, Untouched, Written };
    const struct {
        const char* what;
        std::function<void(TMarrowgateCircuiteer&)> setUp; // in the case's folder
        const char* line;                                  // the page's Execute line
        Names questions;                                   // asked by Execute
        const char* status;                                // after Execute
        Output output;                                     // what became of "a M.trk"
        std::size_t errors;                                // error boxes
    } cases[] = {
        {"a new output",
         [this](TMarrowgateCircuiteer&) { view.path = track("a.trk"); },
         "\u2192 a M.trk",
         {},
         "1 written: a M.trk",
         Output::Written,
         0},
        {"an existing output, asked about",
         [this](TMarrowgateCircuiteer&) {
             view.path = track("a.trk");
             writeText("a M.trk", "old");
             view.overwriteAnswers = {Answer::Yes};
         },
         "\u2192 a M.trk; exists: Execute will ask",
         {"a M.trk already exists. Replace?"},
         "1 written: a M.trk",
         Output::Written,
         0},
        {"an existing output after \"Alle Ja\"",
         [this](TMarrowgateCircuiteer& w) {
             writeText("x M.trk", "old x");
             view.dialogChoices.push_back({track("x.trk")});
             w.BtPathClick();
             view.path = "x; y"; // the batch, whose question gets "Alle Ja"
             view.overwriteAnswers = {Answer::YesToAll};
             w.BtExecuteClick();
             view.questions.clear();
             view.path = track("a.trk"); // a single file: the answer still holds
             writeText("a M.trk", "old");
         },
         "\u2192 a M.trk; exists: will be replaced (\"Alle Ja\" given)",
         {},
         "1 written: a M.trk",
         Output::Written,
         0},
        {"an existing output after \"Alle Nein\"",
         [this](TMarrowgateCircuiteer& w) {
             writeText("x M.trk", "old x");
             view.dialogChoices.push_back({track("x.trk")});
             w.BtPathClick();
             view.path = "x; y";
             view.overwriteAnswers = {Answer::NoToAll};
             w.BtExecuteClick();
             view.questions.clear();
             view.path = track("a.trk");
             writeText("a M.trk", "old");
         },
         "\u2192 a M.trk; exists: will be kept (\"Alle Nein\" given)",
         {},
         "1 kept: a M.trk",
         Output::Untouched,
         0},
        {"an output that is one of the chosen tracks",
         [this](TMarrowgateCircuiteer& w) {
             view.dialogChoices.push_back({track("a.trk"), track("a M.trk")});
             w.BtPathClick();
             view.path = "a.trk; a M.trk (edited)"; // names no file: the batch
         },
         "\u2192 a M.trk; will be kept: it is one of the chosen tracks",
         {},
         "1 written: a M M.trk; a M.trk kept: a source of this batch",
         Output::Untouched,
         0},
        {"a read-only output",
         [this](TMarrowgateCircuiteer&) {
             view.path = track("a.trk");
             writeText("a M.trk", "old");
             fs::permissions(platform::pathFromUtf8(at("a M.trk")), fs::perms::owner_read);
             view.overwriteAnswers = {Answer::Yes};
         },
         "\u2192 a M.trk; exists: Execute will ask; replacing it will fail: cannot create: no "
         "permission (or the file is read-only)",
         {"a M.trk already exists. Replace?"},
         "Failed: a M.trk",
         Output::Untouched,
         1},
        {"a folder in the output's place",
         [this](TMarrowgateCircuiteer&) {
             view.path = track("a.trk");
             fs::create_directory(platform::pathFromUtf8(at("a M.trk")));
         },
         "\u2192 a M.trk; will fail: cannot create: not a regular file",
         {},
         "Failed: a M.trk",
         Output::Untouched,
         1},
        {"a track that does not load",
         [this](TMarrowgateCircuiteer&) {
             writeText("a.trk", "GR");
             view.path = at("a.trk");
         },
         "will fail: cannot read: the file ends inside the header",
         {},
         "Failed: a.trk",
         Output::Missing,
         1},
        {"nothing to write",
         [this](TMarrowgateCircuiteer&) {
             view.path = track("a.trk");
             view.mirroring = false;
         },
         "nothing to write: already version 0x105 and no option ticked",
         {},
         "Nothing to do: the track is already version 0x105 and no option is ticked",
         Output::Missing,
         0},
    };
    const fs::path home = fs::current_path();
    const auto output = [this] {
        return fs::is_directory(platform::pathFromUtf8(at("a M.trk"))) ? "<folder>"
                                                                       : readText("a M.trk");
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = home / ("case" + std::to_string(++number));
        fs::create_directory(folder);
        fs::current_path(folder);
        SetUp(); // the fixture's folder is now the case's
        view = test::FakeView{};
        view.mirroring = true;
        auto w = settledWindow();
        c.setUp(*w);
        const std::string before = output();
        w->BtPreviewClick();
        ASSERT_FALSE(view.previews.empty());
        EXPECT_EQ(view.previews.back().output, c.line);

        w->BtExecuteClick();
        EXPECT_EQ(view.questions, c.questions);
        EXPECT_EQ(view.statusTexts.back(), c.status);
        EXPECT_EQ(view.errors.size(), c.errors);
        switch (c.output) {
        case Output::Missing:
            EXPECT_FALSE(exists("a M.trk"));
            break;
        case Output::Untouched:
            EXPECT_EQ(output(), before);
            break;
        case Output::Written:
            EXPECT_NE(readText("a M.trk"), before);
            EXPECT_EQ(readText("a M.trk").substr(0, 4), std::string("\x05\x01GR", 4));
            break;
        }
        fs::current_path(home);
    }
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// A folder holding X.trk and its output X M.trk, with "Mirroring" ticked: X M.trk is no
// source but X.trk's output, replaced after the question.
TEST_F(MainForm, FolderFileThatIsTheOutputOfAnotherIsLeftOutAndReplacedAfterTheQuestion) {
    auto w = settledWindow();
    fs::create_directory("drop");
    const std::string x = track("drop/X.trk");
    const std::string xm = track("drop/X M.trk");
    const std::string before = readText("drop/X M.trk");
    view.mirroring = true;
    w->dropFiles({at("drop")});
    EXPECT_EQ(view.statusTexts.back(),
              "1 track chosen; 1 left out: the output of another chosen track");
    EXPECT_EQ(view.path, "X M.trk; X.trk"); // the box shows what was taken
    EXPECT_EQ(w->filesToConvert(), Names{x});
    w->BtPreviewClick();
    EXPECT_EQ(view.previews.back().position, "1 / 1");
    EXPECT_EQ(view.previews.back().output,
              "\u2192 X M.trk; exists: " + executeCaption() + " will ask");

    view.overwriteAnswers = {Answer::Yes};
    w->BtExecuteClick();
    EXPECT_EQ(view.questions, Names{"X M.trk already exists. Replace?"});
    EXPECT_NE(readText("drop/X M.trk"), before);
    EXPECT_FALSE(exists("drop/X M M.trk"));
    EXPECT_EQ(view.statusTexts.back(),
              "1 written: X M.trk; 1 left out: the output of another chosen track");
}

// The same files named each, or X M.trk alone, are converted: a track named itself is a
// source.
TEST_F(MainForm, TrackNamedItselfIsConvertedEvenWhenItIsAnotherTracksOutput) {
    auto w = settledWindow();
    const std::string x = track("X.trk");
    const std::string xm = track("X M.trk");
    view.mirroring = true;
    w->openNames({xm});
    EXPECT_EQ(view.statusTexts.back(), "1 track chosen");
    w->BtExecuteClick();
    EXPECT_TRUE(exists("X M M.trk"));
    EXPECT_TRUE(view.questions.empty());

    w->dropFiles({x, xm}); // named each: X M.trk is a source, kept as such
    EXPECT_EQ(w->filesToConvert(), (Names{x, xm}));
    view.path = "edited";
    view.overwriteAnswers = {Answer::Yes};
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(),
              "1 written: X M M.trk; X M.trk kept: a source of this batch");
}

// Which files are left out follows the check boxes at the moment: the preview and Execute use
// the options ticked then, not those at the choice.
TEST_F(MainForm, FilesLeftOutFollowTheOptionsTickedAtExecute) {
    auto w = settledWindow();
    fs::create_directory("Tracks");
    const std::string oval = track("Tracks/Oval.trk");
    const std::string ovalR = track("Tracks/Oval R.trk");
    const std::string ovalMR = track("Tracks/Oval MR.trk");
    const std::string old = track("Tracks/Old.trk", 0x102);
    const std::string oldU = track("Tracks/Old U.trk");
    const std::string oldMU = track("Tracks/Old MU.trk");
    w->openNames({at("Tracks")});
    // No option: Old.trk is upgraded into Old U.trk.
    EXPECT_EQ(view.statusTexts.back(),
              "5 tracks chosen; 1 left out: the output of another chosen track");
    EXPECT_EQ(view.previews.back().count, 5u);
    const struct {
        bool mirror, reverse;
        Names files;
    } cases[] = {
        // In the folder's order, by name: a blank sorts before the dot.
        {false, false, {oldMU, old, ovalMR, ovalR, oval}},
        {true, false, {oldU, old, ovalMR, ovalR, oval}},
        {false, true, {oldMU, oldU, old, ovalMR, oval}},
        {true, true, {oldMU, oldU, old, ovalR, oval}},
    };
    for (const auto& c : cases) {
        view.mirroring = c.mirror;
        view.reversing = c.reverse;
        w->optionsChanged();
        EXPECT_EQ(w->filesToConvert(), c.files) << c.mirror << c.reverse;
        EXPECT_EQ(view.previews.back().count, c.files.size()) << c.mirror << c.reverse;
    }
    // Execute with Reversing alone: Oval R.trk is Oval.trk's output, asked about and kept.
    view.mirroring = false;
    view.overwriteAnswers = {Answer::No};
    const std::string before = readText("Tracks/Oval R.trk");
    w->BtExecuteClick();
    EXPECT_EQ(view.questions, Names{"Oval R.trk already exists. Replace?"});
    EXPECT_EQ(readText("Tracks/Oval R.trk"), before);
    EXPECT_FALSE(exists("Tracks/Oval R R.trk"));
    EXPECT_TRUE(exists("Tracks/Old RU.trk"));
    EXPECT_TRUE(exists("Tracks/Old U R.trk"));
}

// A name that gives no track keeps its reason on the page and in the status line until the
// choice changes; so does a name typed that names nothing.
TEST_F(MainForm, ReasonForAnEmptyChoiceStaysUntilTheChoiceChanges) {
    auto w = settledWindow();
    fs::create_directory("empty");
    w->openNames({at("empty")});
    const std::string why =
        "a folder holding no track: the window takes the .trk files lying directly in it";
    const std::string noTrack = at("empty") + ": " + why;
    ASSERT_FALSE(view.previews.empty());
    EXPECT_EQ(view.previews.back().error, noTrack);
    const std::string status = "Nothing taken: empty: " + why;
    EXPECT_EQ(view.statusTexts.back(), status);
    w->optionsChanged(); // as a front end redraws the page a moment later
    view.mirroring = true;
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().error, noTrack);
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), status);
    EXPECT_EQ(view.previews.back().error, noTrack);

    // A name typed that names no file: the loader's reason, on the page and after Execute.
    view.path = "Ovl.trk";
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().error.rfind(at("Ovl.trk") + ": cannot open: no such file (", 0),
              0u)
        << view.previews.back().error;
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), "Nothing to do: Ovl.trk: cannot open: no such file");
    EXPECT_EQ(view.previews.back().error.rfind(at("Ovl.trk") + ": cannot open: no such file (", 0),
              0u);

    // Cleared, the box names nothing at all: the plain words again.
    view.path = "";
    w->optionsChanged();
    EXPECT_EQ(view.previews.back().error, emptyPreviewPage().error);
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), "Nothing to do: no track chosen");
}

// After a batch the edit box keeps its text, and the page says what the status line says.
TEST_F(MainForm, PreviewAfterABatchSaysTheChosenTracksWereUsedUp) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    view.mirroring = true;
    w->BtPreviewClick();
    w->BtExecuteClick();
    EXPECT_EQ(view.path, "a.trk; b.trk");
    const std::string usedUp =
        "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D";
    EXPECT_EQ(view.previews.back().error, usedUp);
    w->BtExecuteClick();
    EXPECT_EQ(view.statusTexts.back(), usedUp);
    EXPECT_EQ(view.previews.back().error, usedUp);
}

} // namespace
} // namespace mc

namespace mc {
namespace {

// After each change of the choice (the typed name, an option, the chosen tracks), the status
// line says what Execute would take now, never what it said about an earlier choice.
TEST_F(MainForm, StatusLineFollowsEachChangeOfTheChoice) {
    auto w = settledWindow();
    view.pathChanged = [&] { w->optionsChanged(); }; // as a real edit box tells of a change
    track("Hillside.trk");
    fs::create_directories("folder");
    track("folder/X.trk");
    track("folder/X M.trk");
    fs::create_directories("empty");
    writeText("notes.txt", "x");
    const std::string missing = "Nothing to do: Hilside.trk: cannot open: no such file";
    const std::string leftOut = "1 track chosen; 1 left out: the output of another chosen track";
    const struct {
        const char* what;
        std::function<void()> change;
        std::string status;
    } steps[] = {
        {"a name typed that names nothing", [&] { view.setPathText("Hilside.trk"); }, missing},
        {"Execute says why", [&] { w->BtExecuteClick(); }, missing},
        {"the name corrected", [&] { view.setPathText("Hillside.trk"); }, "Hillside.trk chosen"},
        {"an option ticked",
         [&] {
             view.mirroring = true;
             w->optionsChanged();
         },
         "Hillside.trk chosen"},
        {"another file: Execute takes it, and the page says why it fails",
         [&] { view.setPathText("notes.txt"); }, "notes.txt chosen"},
        {"a name that names nothing", [&] { view.setPathText("notes.tx"); },
         "Nothing to do: notes.tx: cannot open: no such file"},
        {"a folder without tracks", [&] { view.setPathText("empty"); },
         "Nothing to do: empty: a folder holding no track: the window takes the .trk files "
         "lying directly in it"},
        {"the box cleared", [&] { view.setPathText(""); }, ""},
        {"a folder dropped: its outputs left out with Mirroring ticked",
         [&] { w->dropFiles({at("folder")}); }, leftOut},
        {"Mirroring unticked: both are sources",
         [&] {
             view.mirroring = false;
             w->optionsChanged();
         },
         "2 tracks chosen"},
        {"Mirroring ticked again",
         [&] {
             view.mirroring = true;
             w->optionsChanged();
         },
         leftOut},
        {"Reversing ticked too: X M.trk is no output of X.trk",
         [&] {
             view.reversing = true;
             w->optionsChanged();
         },
         "2 tracks chosen"},
        {"three tracks chosen with \"...\"",
         [&] {
             view.dialogChoices.push_back(
                 {at("Hillside.trk"), at("folder/X.trk"), at("folder/X M.trk")});
             w->BtPathClick();
         },
         "3 tracks chosen"},
        {"the dialog cancelled: the list is empty, the box names no file",
         [&] { w->BtPathClick(); }, ""},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_FALSE(view.statusTexts.empty()) << step.what;
        EXPECT_EQ(view.statusTexts.back(), step.status) << step.what;
    }
}

// During a batch the status line shows its count; a click on a check box between tracks
// leaves it so.
TEST_F(MainForm, OptionsTickedDuringABatchLeaveItsCountInTheStatusLine) {
    auto w = settledWindow();
    view.dialogChoices.push_back(tracks({"a.trk", "b.trk"}));
    w->BtPathClick();
    view.mirroring = true;
    int between = 0;
    view.betweenTracks = [&] {
        if (between++ == 1) {
            view.reversing = true;
            w->optionsChanged();
        }
    };
    const std::size_t before = view.statusTexts.size();
    w->BtExecuteClick();
    const Names during(view.statusTexts.begin() + static_cast<std::ptrdiff_t>(before),
                       view.statusTexts.end());
    EXPECT_EQ(during, (Names{"", "2 written: a M.trk, b M.trk"}));
}

} // namespace
} // namespace mc
