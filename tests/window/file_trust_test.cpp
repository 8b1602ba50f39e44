// A settings file or a GeneRally.exe that another user put in the folder the program starts
// in is not obeyed: the settings file is neither read nor written, a link at its name in a
// folder others may write to is not followed, and "Run GR" starts only the user's (or
// root's) own Windows program. Each refusal says why once in the status line.

#include "fake_view.h"
#include "in_temp_folder.h"

#include "window/file_trust.h"
#include "window/main_form.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace mc {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr uid_t kOtherUser = 65534;

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileTrust : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make files of another user";
    }
    std::unique_ptr<TMarrowgateCircuiteer> window() {
        auto w = std::make_unique<TMarrowgateCircuiteer>(view);
        w->FormCreate();
        return w;
    }
    fs::path here() const { return fs::current_path(); }
    test::InTempFolder folder;
    test::FakeView view;
};

// The attack: in a shared sticky folder another user links the settings file's name to the
// victim's own notes; the victim starts the program there and locates the game.
TEST_F(FileTrust, ALinkPlantedInASharedFolderIsNotFollowed) {
    ASSERT_EQ(::chmod(here().c_str(), 01777), 0);
    fs::create_directory("mine");
    writeText("mine/notes.txt", "my notes\n");
    fs::create_symlink(here() / "mine/notes.txt", "MarrowgateCircuiteer.ini");
    ASSERT_EQ(::lchown("MarrowgateCircuiteer.ini", kOtherUser, kOtherUser), 0);
    view.dialogChoices.push_back({(here() / "GeneRally.exe").string()});
    auto w = window();
    EXPECT_EQ(view.statusTexts, Names{std::string(kSettingsOfAnotherUser)});
    EXPECT_TRUE(view.warnings.empty()); // nothing asked: the defaults
    EXPECT_EQ(w->OpenDialog1.InitialDir, "notspecifiedTracks");
    EXPECT_EQ(readText("mine/notes.txt"), "my notes\n");

    // The victim's own link in that folder is not followed either: anyone may swap it.
    fs::remove("MarrowgateCircuiteer.ini");
    fs::create_symlink(here() / "mine/notes.txt", "MarrowgateCircuiteer.ini");
    view.statusTexts.clear();
    w = window();
    EXPECT_EQ(view.statusTexts, Names{std::string(kSettingsLinkInSharedFolder)});
    EXPECT_EQ(readText("mine/notes.txt"), "my notes\n");
}

// A regular settings file of another user names a folder of that user's choosing: not read.
TEST_F(FileTrust, AnotherUsersSettingsFileIsNotRead) {
    writeText("MarrowgateCircuiteer.ini", "[DIR]\nPath=/planted/\n");
    ASSERT_EQ(::chown("MarrowgateCircuiteer.ini", kOtherUser, kOtherUser), 0);
    auto w = window();
    EXPECT_EQ(view.statusTexts, Names{std::string(kSettingsOfAnotherUser)});
    EXPECT_EQ(w->OpenDialog1.InitialDir, "notspecifiedTracks");
    EXPECT_EQ(readText("MarrowgateCircuiteer.ini"), "[DIR]\nPath=/planted/\n");
}

// Where no one else may write, the user's own link is followed and written through, and a
// link leading to another user's file is refused.
TEST_F(FileTrust, TheUsersOwnLinkInTheirOwnFolderIsFollowed) {
    ASSERT_EQ(::chmod(here().c_str(), 0755), 0);
    writeText("real.ini", "[DIR]\nPath=\n");
    fs::create_symlink("real.ini", "MarrowgateCircuiteer.ini");
    auto w = window();
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(w->OpenDialog1.InitialDir, "Tracks");
    ASSERT_EQ(::chown("real.ini", kOtherUser, kOtherUser), 0);
    w = window();
    EXPECT_EQ(view.statusTexts, Names{std::string(kSettingsOfAnotherUser)});
}

// Run GR starts only a Windows program of the user (or root); a missing one still does
// nothing at all.
TEST_F(FileTrust, RunGRStartsOnlyTheUsersOwnWindowsProgram) {
    writeText("MarrowgateCircuiteer.ini", "[DIR]\nPath=\n");
    auto w = window();
    ASSERT_TRUE(view.statusTexts.empty());
    w->BTRunGRClick(); // no GeneRally.exe
    EXPECT_TRUE(view.shellCalls.empty());
    EXPECT_TRUE(view.statusTexts.empty());

    writeText("GeneRally.exe", "#!/bin/sh\ntouch pwned\n");
    ::chmod("GeneRally.exe", 0755);
    w->BTRunGRClick();
    EXPECT_TRUE(view.shellCalls.empty());
    EXPECT_EQ(view.statusTexts, Names{std::string(kGameNotAWindowsProgram)});

    writeText("GeneRally.exe", "MZ\x90");
    ASSERT_EQ(::chown("GeneRally.exe", kOtherUser, kOtherUser), 0);
    w->BTRunGRClick();
    EXPECT_TRUE(view.shellCalls.empty());
    EXPECT_EQ(view.statusTexts.back(), kGameOfAnotherUser);

    ASSERT_EQ(::chown("GeneRally.exe", 0, 0), 0);
    w->BTRunGRClick();
    EXPECT_EQ(view.shellCalls.size(), 1u);
    EXPECT_EQ(view.statusTexts.size(), 2u);
}

// The checks themselves, one below and at each edge: a file of one byte "M" is no Windows
// program, "MZ" is; group-writable counts as writable by others.
TEST_F(FileTrust, TheEdgesOfEachCheck) {
    writeText("one", "M");
    writeText("two", "MZ");
    writeText("mz", "mZ");
    EXPECT_EQ(gameProgramRefusal("one"), kGameNotAWindowsProgram);
    EXPECT_EQ(gameProgramRefusal("two"), std::nullopt);
    EXPECT_EQ(gameProgramRefusal("mz"), kGameNotAWindowsProgram);
    fs::create_directory("folder");
    EXPECT_EQ(gameProgramRefusal("folder"), kGameNotAWindowsProgram);
    fs::create_symlink("two", "link.ini");
    for (const auto& [mode, refused] :
         {std::pair{0755, false}, std::pair{0775, true}, std::pair{0757, true}}) {
        ASSERT_EQ(::chmod(here().c_str(), static_cast<mode_t>(mode)), 0);
        EXPECT_EQ(settingsFileRefusal("link.ini").has_value(), refused) << std::oct << mode;
    }
    ASSERT_EQ(::chmod(here().c_str(), 0755), 0);
    ASSERT_EQ(::chown(here().c_str(), kOtherUser, kOtherUser), 0); // another user's folder
    EXPECT_EQ(settingsFileRefusal("link.ini"), kSettingsLinkInSharedFolder);
    EXPECT_EQ(settingsFileRefusal("two"), std::nullopt); // a regular file of ours
    EXPECT_EQ(settingsFileRefusal("missing.ini"), std::nullopt);
    ASSERT_EQ(::chown(here().c_str(), 0, 0), 0);
}

} // namespace
} // namespace mc
#endif
