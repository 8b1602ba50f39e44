// The status line's common messages show whole in its two lines, measured with the form's
// font as Windows (or wine) draws it, at 100 % to 200 %.

#include "form_style.h"

#include "platform/utf16.h"
#include "window/form_layout.h"
#include "window/status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace mc::win32 {
namespace {

// Words are parted by single spaces here, as the test joins the lines again with one space and
// compares the result with the message.
const char* const kMessages[] = {
    "2 written: Oval MR.trk, Hill MR.trk; 1 kept: Old M.trk",
    "Nothing to do: no track chosen",
    "Nothing to do: the track is already version 0x105 and no option is ticked",
    "Nothing to do: the tracks are already version 0x105 and no option is ticked",
    "Nothing to do: the chosen tracks were converted; choose tracks with \u201C...\u201D",
    "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D",
    "12,345 of 20,000 \u2014 Oval MR.trk",
    "Cancelled after 2 of 4: 2 tracks left \u2014 1 written: Oval MR.trk; 1 kept: Hill MR.trk",
    "Stopped after 1 of 3: Hill.trk failed, 2 tracks left",
    "Failed: Hill.trk \u2014 1 written: Oval MR.trk",
    "Hillside.trk chosen",
    "1 track chosen; 1 left out: the output of another chosen track",
    "Nothing to do: Hilside.trk: cannot open: no such file",
    "120 tracks chosen; 3 other items ignored",
};

TEST(StatusLineFonts, TheCommonMessagesShowWholeAtEachScale) {
    const FormStyle style;
    LOGFONTW face{};
    ASSERT_NE(GetObjectW(style.formFont(), sizeof face, &face), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const int dpi : {96, 120, 144, 168, 192}) {
        // The form's face, 8 points at this resolution, as the form makes it.
        LOGFONTW scaled = face;
        // A negative height asks for the character height without internal leading. MulDiv rounds
        // to the nearest: 8 * 96 / 72 = 10.67 gives -11 at 96 dpi, and 144 dpi gives -16.
        scaled.lfHeight = -MulDiv(8, dpi, 72);
        HFONT font = CreateFontIndirectW(&scaled);
        // The former font is kept to be put back, since a font must not be deleted while a DC
        // holds it.
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const int line = metrics.tmHeight + metrics.tmExternalLeading;
        // The layout's sizes count at 96 dpi, so the label is scaled like the font: at 144 dpi it
        // is half as high again, and must still hold the rows with their external leading.
        EXPECT_GE(MulDiv(form::kLbStatus.rect.height, dpi, 96), form::kStatusLines * line)
            << dpi << " dpi";
        const int width = MulDiv(form::kLbStatus.rect.width, dpi, 96);
        for (const char* message : kMessages) {
            // The wrapping measures through this callback, in pixels of the font now selected into
            // dc, so the breaks follow the real glyph widths at this scale.
            const std::vector<std::string> lines =
                statusLines(message, width, form::kStatusLines, [&](std::string_view part) {
                    const std::wstring wide = platform::widen(std::string(part));
                    SIZE size{};
                    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
                    return static_cast<int>(size.cx);
                });
            // Text cut off or shortened to fit makes the joined lines differ from the message.
            std::string joined;
            for (const std::string& l : lines)
                joined += (joined.empty() ? "" : " ") + l;
            EXPECT_EQ(joined, message) << dpi << " dpi";
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

} // namespace
} // namespace mc::win32
