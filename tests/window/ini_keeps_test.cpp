// The settings file is the user's: damaged lines hide nothing, a rewrite changes only its
// value, a link to it is written through, and a huge one is not read whole.

#include "window/ini_file.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mc {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(IniKeeps, DamagedLinesAndNulBytesHideNothing) {
    test::TempDir dir;
    using namespace std::string_literals;
    const std::string texts[] = {
        "\0\x01\xFFgarbage\n[DIR]\nPath=D:\\GR\\\n"s,
        "[Junk]\nX=\0\0\x7F\n\xFE\xFF not a line of an INI file\n[DIR]\nPath=D:\\GR\\\n"s,
        "[DIR]\n\0\0\0\nPath=D:\\GR\\\n"s,
        "[DIR\n[DIR]\r\nPath=D:\\GR\\\r\n"s, // a header without its bracket opens nothing
    };
    for (const std::string& text : texts) {
        writeText(dir / "a.ini", text);
        const IniFile ini(dir / "a.ini");
        EXPECT_EQ(ini.readString("DIR", "Path", "x"), "D:\\GR\\") << text;
    }
}

TEST(IniKeeps, ARewriteChangesOnlyTheValue) {
    test::TempDir dir;
    using namespace std::string_literals;
    struct Case {
        std::string before;
        std::string after; // written by hand
    };
    const Case cases[] = {
        // The key's value replaced in place; comments, blanks, other sections, the order and
        // the line ends stay.
        {"; mine\r\n[Other]\r\nKey = 1\r\n\r\n[dir]\r\npath = old \r\nMore=2\r\n[X]\r\n\0junk\r\n"s,
         "; mine\r\n[Other]\r\nKey = 1\r\n\r\n[dir]\r\npath = D:\\new\\\r\nMore=2\r\n[X]\r\n\0junk\r\n"s},
        // A key the section lacks goes after its last line.
        {"[DIR]\nOther=1\n\n[Y]\nZ=2"s, "[DIR]\nOther=1\nPath=D:\\new\\\n\n[Y]\nZ=2"s},
        // A section the file lacks goes at its end, after a newline the last line lacked.
        {"[Y]\nZ=2"s, "[Y]\nZ=2\n[DIR]\nPath=D:\\new\\\n"s},
        // The first of two keys is the one read, and the one written.
        {"[DIR]\nPath=a\nPath=b\n"s, "[DIR]\nPath=D:\\new\\\nPath=b\n"s},
    };
    for (const Case& c : cases) {
        writeText(dir / "a.ini", c.before);
        IniFile ini(dir / "a.ini");
        ini.writeString("DIR", "Path", "D:\\new\\");
        EXPECT_EQ(readText(dir / "a.ini"), c.after);
        EXPECT_EQ(IniFile(dir / "a.ini").readString("DIR", "Path", "x"), "D:\\new\\");
    }
}

#ifndef _WIN32
TEST(IniKeeps, ALinkedSettingsFileIsWrittenThroughItsLink) {
    test::TempDir dir;
    fs::create_directory(dir / "real");
    writeText(dir / "real" / "b.ini", "[Other]\nKey=1\n");
    fs::create_symlink("real/b.ini", dir / "a.ini");
    IniFile ini(dir / "a.ini");
    ini.writeString("DIR", "Path", "p");
    EXPECT_TRUE(fs::is_symlink(dir / "a.ini"));
    EXPECT_EQ(readText(dir / "real" / "b.ini"), "[Other]\nKey=1\n[DIR]\nPath=p\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.ini", "real"}));
}
#endif

// Of a file over 1 MiB only the first MiB is read at the start (a key past it is not seen);
// a rewrite still keeps all of it.
TEST(IniKeeps, AHugeFileIsReadOnlyAtItsStartAndKeptWhole) {
    test::TempDir dir;
    const std::string head = "[DIR]\nPath=x\n";
    std::string text = head + std::string((1 << 20) - head.size(), ';') + "\n[Late]\nKey=1\n";
    writeText(dir / "a.ini", text);
    IniFile ini(dir / "a.ini");
    EXPECT_EQ(ini.readString("DIR", "Path", ""), "x");
    EXPECT_EQ(ini.readString("Late", "Key", "unread"), "unread");
    ini.writeString("DIR", "Path", "yz");
    text.replace(head.size() - 2, 1, "yz");
    EXPECT_EQ(readText(dir / "a.ini"), text);
}

} // namespace
} // namespace mc
