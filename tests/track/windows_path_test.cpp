#include "track/windows_path.h"

#include <gtest/gtest.h>

#include <string>

namespace mc {
namespace {

// A path of exactly `length` characters: `head`, then parts of 9 letters, then a last part.
std::wstring longPath(const std::wstring& head, std::size_t length) {
    std::wstring path = head;
    while (path.size() + 11 <= length)
        path += L"xxxxxxxxx\\";
    path += std::wstring(length - path.size(), L'y');
    return path;
}

TEST(ExtendedLengthPathTest, LongAbsolutePathsTakeTheExtendedForm) {
    const std::wstring drive = longPath(L"C:\\Tracks\\", 300);
    EXPECT_EQ(extendedLengthPath(drive), L"\\\\?\\" + drive);

    const std::wstring share = longPath(L"\\\\server\\share\\", 300);
    EXPECT_EQ(extendedLengthPath(share), L"\\\\?\\UNC\\" + share.substr(2));

    // The extended form takes the path as it stands: "/", "." and ".." are resolved here.
    const std::wstring tail = longPath(L"", 280);
    EXPECT_EQ(extendedLengthPath(L"d:/Tracks/./old/../" + tail), L"\\\\?\\D:\\Tracks\\" + tail);
    EXPECT_EQ(extendedLengthPath(L"C:\\\\Tracks\\\\" + tail), L"\\\\?\\C:\\Tracks\\" + tail);
}

TEST(ExtendedLengthPathTest, OtherPathsStayAsTheyAre) {
    const std::wstring cases[] = {
        L"C:\\Tracks\\Oval.trk",       // short
        longPath(L"C:\\", 259),        // one short of MAX_PATH
        longPath(L"\\\\?\\C:\\", 300), // already extended
        longPath(L"\\\\.\\C:\\", 300), // the device form
        longPath(L"Tracks\\", 300),    // relative
        longPath(L"\\Tracks\\", 300),  // relative to the current drive
        longPath(L"C:Tracks\\", 300),  // relative to a drive's current folder
    };
    for (const std::wstring& path : cases)
        EXPECT_EQ(extendedLengthPath(path), path) << path.size();
    EXPECT_EQ(extendedLengthPath(longPath(L"C:\\", 260)).substr(0, 4), L"\\\\?\\");
}

TEST(ReservedDeviceNameTest, DeviceNamesInAnyCaseAndWithAnyExtension) {
    for (const wchar_t* name : {L"CON", L"CON.trk", L"con.trk", L"Nul.txt", L"PRN", L"aux.trk.bak",
                                L"COM1.trk", L"lpt9", L"CON .trk", L"NUL..trk"})
        EXPECT_TRUE(isReservedDeviceName(name)) << name;
    for (const wchar_t* name : {L"CONSOLE.trk", L"CON M.trk", L"COM0.trk", L"COM10.trk", L"LPT.trk",
                                L"xCON.trk", L"Oval.trk", L".trk", L""})
        EXPECT_FALSE(isReservedDeviceName(name)) << name;
}

// Windows takes COM and LPT with a superscript one, two or three as devices too.
TEST(ReservedDeviceNameTest, PortsWithASuperscriptDigit) {
    for (const wchar_t* name : {L"COM\u00B9", L"COM\u00B2.trk", L"com\u00B3.trk", L"LPT\u00B9.trk",
                                L"lpt\u00B2", L"LPT\u00B3 .trk"})
        EXPECT_TRUE(isReservedDeviceName(name)) << name;
    for (const wchar_t* name : {L"COM\u2070.trk", L"COM\u2074.trk", L"LPT\u2079",
                                L"COM\u00B9\u00B2.trk", L"AUX\u00B9.trk", L"\u00B9.trk"})
        EXPECT_FALSE(isReservedDeviceName(name)) << name;
}

} // namespace
} // namespace mc
