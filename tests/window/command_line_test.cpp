// Names on the window's command line: which arguments are names, the working directory the
// settings file is read in, and the tracks, status line and preview page a start shows.

#include "fake_view.h"
#include "in_temp_folder.h"

#include "window/command_line.h"
#include "window/main_form.h"
#include "platform/fs_path.h"
#include "window/paths.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace mc {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(CommandLineNames, OptionsAreNoNamesUntilDoubleDash) {
    const std::pair<Names, Names> cases[] = {
        {{}, {}},
        {{"Oval.trk"}, {"Oval.trk"}},
        {{"--help"}, {}},
        {{"-v", "Oval.trk", "--version", "Hill.trk"}, {"Oval.trk", "Hill.trk"}},
        {{"-", "--", "--help", "-x.trk"}, {"-", "--help", "-x.trk"}},
    };
    for (const auto& [arguments, names] : cases)
        EXPECT_EQ(commandLineNames(arguments), names);
}

// Left after the front end's own options: any argument that is an option, before "--".
TEST(UnknownOption, IsTheFirstOptionBeforeDoubleDash) {
    const std::pair<Names, std::optional<std::string>> cases[] = {
        {{}, std::nullopt},
        {{"Oval.trk", "Tracks"}, std::nullopt},
        {{"--bogus", "-x"}, "--bogus"},
        {{"Oval.trk", "-x"}, "-x"},
        {{"-"}, std::nullopt}, // a name
        {{"--", "--bogus", "-x.trk"}, std::nullopt},
        {{"-x", "--"}, "-x"},
    };
    for (const auto& [arguments, option] : cases)
        EXPECT_EQ(unknownOption(arguments), option) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_EQ(unknownOptionText("--bogus"), "marrowgate-circuiteer: unknown option --bogus");
    // One line, whatever the argument holds.
    EXPECT_EQ(unknownOptionText("-a\nb"), "marrowgate-circuiteer: unknown option -a\\nb");
}

TEST(MenuStartFolder, IsTheProgramsFolderOnWindowsAndTheHomeFolderElsewhere) {
#ifdef _WIN32
    EXPECT_EQ(menuStartFolder("C:\\Programs\\MC", "C:\\Users\\me"), "C:\\Programs\\MC");
#else
    EXPECT_EQ(menuStartFolder("/usr/bin", "/home/me"), "/home/me");
#endif
}

// The start folder holds a settings file, the folder the menu starts the program in, "prog",
// another one, "tracks"
// and "other" the tracks.
class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        m_home = platform::utf8FromPath(fs::current_path());
        fs::create_directories("prog");
        fs::create_directories("tracks");
        fs::create_directories("other");
        writeText("MarrowgateCircuiteer.ini", "[DIR]\nPath=D:\\Start\\\n");
        writeText("prog/MarrowgateCircuiteer.ini", "[DIR]\nPath=D:\\Program\\\n");
        for (const char* name : {"tracks/b.trk", "tracks/a.trk", "other/c.trk"})
            track(name);
    }

    // A name below the start folder, with the system's separators.
    std::string at(const std::string& folder, const std::string& name = "") const {
        return m_home + paths::separator() + folder +
               (name.empty() ? "" : paths::separator() + name);
    }
    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(platform::pathFromUtf8(m_home + "/" + name), std::ios::binary) << text;
    }
    void track(const std::string& name) const {
        test::writeBytes(platform::pathFromUtf8(m_home + "/" + name),
                         test::buildTrackFile(test::sampleTrack(), {}));
    }

    // The program as main starts it: the command line, the window (FormCreate), the names.
    std::unique_ptr<TMarrowgateCircuiteer> start(const Names& arguments) {
        const Names names = enterCommandLine(arguments, at("prog"));
        auto w = std::make_unique<TMarrowgateCircuiteer>(view);
        w->FormCreate();
        w->openNames(names);
        return w;
    }

    test::FakeView view;

  private:
    test::InTempFolder m_folder;

  protected:
    std::string m_home; // the start folder
};

TEST_F(CommandLine, WithoutNamesTheSettingsFileIsTheStartFoldersAndNothingIsChosen) {
    for (const Names& arguments : {Names{}, Names{"--version"}}) {
        auto w = start(arguments);
        EXPECT_EQ(w->OpenDialog1.InitialDir, "D:\\Start\\Tracks");
        EXPECT_EQ(paths::workingDirectory(), m_home);
        EXPECT_TRUE(w->OpenDialog1.Files.empty());
        EXPECT_EQ(view.path, "");
        EXPECT_TRUE(view.statusTexts.empty());
        EXPECT_TRUE(view.previews.empty());
    }
}

TEST_F(CommandLine, NamesAreExpandedInTheStartFolderThenTheMenuFoldersSettingsFileIsRead) {
    auto w = start({"tracks/b.trk", at("tracks", "a.trk")});
    EXPECT_EQ(w->OpenDialog1.InitialDir, "D:\\Program\\Tracks");
    EXPECT_EQ(w->OpenDialog1.Files, (Names{at("tracks", "b.trk"), at("tracks", "a.trk")}));
    EXPECT_EQ(view.path, "b.trk; a.trk");
    EXPECT_EQ(view.statusTexts, Names{"2 tracks chosen"});
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].fileName, at("tracks", "b.trk"));
    EXPECT_EQ(view.previews[0].position, "1 / 2");
    EXPECT_EQ(view.previews[0].error, "");
    // As after a drop, a bare name in the edit box names a file of the tracks' folder.
    EXPECT_EQ(paths::workingDirectory(), at("tracks"));

    // Execute converts them; "Next" steps to the second.
    w->previewStep(+1);
    EXPECT_EQ(view.previews.back().fileName, at("tracks", "a.trk"));
    view.mirroring = true;
    w->BtExecuteClick();
    EXPECT_TRUE(fs::exists(platform::pathFromUtf8(at("tracks", "a M.trk"))));
    EXPECT_TRUE(fs::exists(platform::pathFromUtf8(at("tracks", "b M.trk"))));
}

TEST_F(CommandLine, FirstStartWithANameStoresTheGameInTheMenusFolder) {
    fs::remove("prog/MarrowgateCircuiteer.ini");
    fs::create_directory("GR");
    writeText("GR/GeneRally.exe", "MZ");
    view.dialogChoices.push_back({at("GR", "GeneRally.exe")});
    // The locate step's dialog leaves the working directory at the game's folder: the name,
    // made full before, still names the track.
    auto w = start({"tracks/a.trk"});
    EXPECT_EQ(view.warnings, Names{"Please locate Generally.exe!"});
    std::ifstream ini(platform::pathFromUtf8(at("prog", "MarrowgateCircuiteer.ini")),
                      std::ios::binary);
    const std::string stored(std::istreambuf_iterator<char>(ini), {});
    EXPECT_NE(stored.find("Path=" + at("GR") + paths::separator()), std::string::npos) << stored;
    EXPECT_EQ(w->OpenDialog1.Files, Names{at("tracks", "a.trk")});
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].fileName, at("tracks", "a.trk"));
}

TEST_F(CommandLine, FolderStandsForItsTracksSortedByName) {
    auto w = start({"tracks"});
    EXPECT_EQ(w->OpenDialog1.Files, (Names{at("tracks", "a.trk"), at("tracks", "b.trk")}));
    EXPECT_EQ(view.path, "a.trk; b.trk");
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].fileName, at("tracks", "a.trk"));
    EXPECT_EQ(view.previews[0].position, "1 / 2");
}

TEST_F(CommandLine, NameOfNoTrackBesideTracksIsCounted) {
    auto w = start({"tracks/missing.trk", "tracks/a.trk"});
    EXPECT_EQ(w->OpenDialog1.Files, Names{at("tracks", "a.trk")});
    EXPECT_EQ(view.statusTexts, Names{"1 track chosen; 1 other name ignored"});
    EXPECT_EQ(view.previews.at(0).fileName, at("tracks", "a.trk"));
}

struct UntakenCase {
    Names arguments;
    std::string shownFile; // below the start folder; empty: no preview
    std::string error;     // with "@" for the shown file's full name
    std::string status;
};

TEST_F(CommandLine, NamesThatGiveNoTrackChooseNothingAndShowWhy) {
    writeText("tracks/notes.txt", "x");
    fs::create_directories("empty");
    const std::string notTrack =
        "not a track file: the window takes .trk files and folders holding them";
    const std::string emptyFolder =
        "a folder holding no track: the window takes the .trk files lying directly in it";
    const std::string noneNamed = "Nothing taken: no .trk track among the names given";
    const UntakenCase cases[] = {
        // One name: why, in the words of the page.
        {{"tracks/missing.trk"},
         "tracks/missing.trk",
         "@: cannot open: no such file (Datei @ kann nicht geöffnet werden.)",
         "Nothing taken: missing.trk: cannot open: no such file"},
        {{"tracks/notes.txt"},
         "tracks/notes.txt",
         "@: " + notTrack,
         "Nothing taken: notes.txt: " + notTrack},
        {{"empty"}, "empty", "@: " + emptyFolder, "Nothing taken: empty: " + emptyFolder},
        // Several: the general words; the page shows the first.
        {{"empty", "tracks/missing.trk"}, "empty", "@: " + emptyFolder, noneNamed},
        {{"tracks/a.trk", "other/c.trk"},
         "",
         "",
         "Nothing taken: the tracks named lie in 2 folders; name tracks of one folder at a time"},
    };
    for (const UntakenCase& c : cases) {
        view = {};
        fs::current_path(platform::pathFromUtf8(at("")));
        auto w = start(c.arguments);
        EXPECT_EQ(view.statusTexts, Names{c.status});
        EXPECT_TRUE(w->OpenDialog1.Files.empty());
        EXPECT_EQ(view.path, "");
        EXPECT_EQ(paths::workingDirectory(), at("prog")); // where the settings file was read
        if (c.shownFile.empty()) {
            EXPECT_TRUE(view.previews.empty());
            continue;
        }
        ASSERT_EQ(view.previews.size(), 1u);
        const PreviewPage& page = view.previews[0];
        const std::string full = paths::absolute(at("") + c.shownFile);
        EXPECT_EQ(page.fileName, full);
        std::string error = c.error;
        for (auto mark = error.find('@'); mark != std::string::npos; mark = error.find('@'))
            error.replace(mark, 1, full);
        EXPECT_EQ(page.error, error);
        EXPECT_EQ(page.position, "0 / 0");
        EXPECT_EQ(page.before.width, 0);
    }
}

TEST_F(CommandLine, TrackFileThatFailsToLoadIsChosenAndShowsItsError) {
    writeText("tracks/bad.trk", "GR");
    auto w = start({"tracks/bad.trk"});
    EXPECT_EQ(w->OpenDialog1.Files, Names{at("tracks", "bad.trk")});
    EXPECT_EQ(view.path, "bad.trk");
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0].error, at("tracks", "bad.trk") +
                                          ": cannot read: the file ends inside the header "
                                          "(Stream-Lesefehler.)");
}

} // namespace
} // namespace mc
