/*
 * Checks reading and writing of single INI values against real files in a temporary folder. Input
 * is laid down as raw bytes, an IniFile is opened on it, and the result is checked through the
 * object, through a second IniFile that must read the disk again, or as raw bytes. Both helpers
 * work in binary mode, so line ends are compared exactly as stored.
 */
#include "window/ini_file.h"

#include "platform/fs_path.h"

#include "window/paths.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mc {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kNewline = "\r\n";
#else
constexpr const char* kNewline = "\n";
#endif

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& file, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before an
    // IniFile opens it.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(IniFile, MissingFileHasNoKeysAndGivesTheDefault) {
    test::TempDir dir;
    const IniFile ini(dir / "none.ini");
    EXPECT_FALSE(ini.keyExists("DIR", "Path"));
    EXPECT_EQ(ini.readString("DIR", "Path", "notspecified"), "notspecified");
}

TEST(IniFile, ReadsValuesVerbatimAndNamesWithoutRegardToCase) {
    test::TempDir dir;
    // The Path under [Other] comes first, so a lookup that ignored sections would answer "no".
    writeText(dir / "a.ini", "[Other]\r\nPath=no\r\n[dir]\r\nPATH=D:\\Games\\GR\\\r\nEmpty=\r\n");
    const IniFile ini(dir / "a.ini");
    EXPECT_TRUE(ini.keyExists("DIR", "Path"));
    EXPECT_EQ(ini.readString("DIR", "Path", "x"), "D:\\Games\\GR\\");
    EXPECT_TRUE(ini.keyExists("DIR", "Empty")); // present, though empty
    EXPECT_EQ(ini.readString("DIR", "Empty", "x"), "");
    // "Other" is a section name here, which must not pass for a key of DIR.
    EXPECT_FALSE(ini.keyExists("DIR", "Other"));
}

TEST(IniFile, WritesTheSectionAndKeyAsWindowsDoes) {
    test::TempDir dir;
    IniFile ini(dir / "a.ini");
    ini.writeString("DIR", "Path", "D:\\Games\\G R\\");
    EXPECT_EQ(readText(dir / "a.ini"),
              std::string("[DIR]") + kNewline + "Path=D:\\Games\\G R\\" + kNewline);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.ini"}); // no temporary file left
    EXPECT_EQ(IniFile(dir / "a.ini").readString("dir", "path", "x"), "D:\\Games\\G R\\");
}

TEST(IniFile, WriteKeepsWhatElseTheFileHolds) {
    test::TempDir dir;
    writeText(dir / "a.ini", std::string("[Other]") + kNewline + "Key=1" + kNewline);
    IniFile ini(dir / "a.ini");
    ini.writeString("DIR", "Path", "x");
    const IniFile again(dir / "a.ini");
    EXPECT_EQ(again.readString("Other", "Key", ""), "1");
    EXPECT_EQ(again.readString("DIR", "Path", ""), "x");
}

TEST(IniFile, FileThatCannotBeWrittenRaisesTheWriteErrorNamingIt) {
    test::TempDir dir;
    const fs::path file = dir / "a.ini";
    fs::create_directory(file); // a folder in the way
    IniFile ini(file);
    try {
        ini.writeString("DIR", "Path", "x");
        // Reached only if the write did not throw; without it a silent failure would pass.
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "In " + platform::utf8FromPath(file) + " kann nicht geschrieben werden");
    }
    // The failed write must leave the folder in place, neither removed nor replaced by a file.
    EXPECT_TRUE(fs::is_directory(file));
}

} // namespace
} // namespace mc
