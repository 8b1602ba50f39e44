// The layout table against the forms' control tables, typed here by hand: a caption, a place
// or a tab index changed in the table shows here, and nowhere else is it typed again.

#include "window/form_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace mc::form {
namespace {

// What a control should be, typed out independently of the table under test. A tabIndex of -1
// marks a control outside the tab order; tabStop is separate, since a control can have a tab index
// and still be passed over by Tab.
struct Row {
    std::string name;
    Kind kind;
    std::string caption;
    Rect rect;
    int tabIndex;
    bool tabStop;
};

// Compares by position, so two controls swapped in the table fail even when each is right in
// itself. The size is asserted first because the loop indexes both lists; a failed assertion
// leaves only this helper, and the calling test goes on.
void expectControls(const Form& form, const std::vector<Row>& rows) {
    ASSERT_EQ(form.controls.size(), rows.size()) << form.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Control& c = form.controls[i];
        const Row& r = rows[i];
        // Names the control in each failure below, as the bare values would not tell which row was
        // wrong.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(c.name, r.name);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.caption, r.caption);
        EXPECT_EQ(c.rect, r.rect);
        EXPECT_EQ(c.tabIndex, r.tabIndex);
        EXPECT_EQ(c.tabStop, r.tabStop);
    }
}

// The last two rows lie below the client area of the design: the rule starts at 148, the client
// height itself, and the status line ends at 150 + 28 = 178, which is the client height plus
// kStatusLineHeight. Changing one of these numbers means changing the others with it.
TEST(FormLayout, TheMainWindowAsDesigned) {
    EXPECT_EQ(kMainWindow.caption, "MarrowgateCircuiteer");
    EXPECT_EQ(kMainWindow.outer, (Rect{315, 138, 242, 179}));
    EXPECT_EQ(kMainWindow.clientWidth, 234);
    EXPECT_EQ(kMainWindow.clientHeight, 148);
    EXPECT_EQ(kStatusLineHeight, 30);
    EXPECT_EQ(kStatusLines, 2);
    // In the order of creation. "?" is fourth in the tab order behind "Preview" but Tab
    // passes over it.
    expectControls(kMainWindow,
                   {
                       {"BtExecute", Kind::Button, "Execute", {87, 86, 75, 25}, 2, true},
                       {"BtAbout", Kind::Button, "?", {213, 124, 21, 21}, 4, false},
                       {"ChkBxReflect", Kind::CheckBox, "Mirroring", {40, 56, 73, 17}, 0, true},
                       {"ChkBxReverse", Kind::CheckBox, "Reversing", {120, 56, 73, 17}, 1, true},
                       {"BTRunGR", Kind::Button, "Run GR", {156, 124, 57, 21}, 5, true},
                       {"EdPath", Kind::EditBox, "", {8, 24, 193, 21}, 6, true},
                       {"BtPath", Kind::Button, "...", {200, 24, 21, 21}, 7, true},
                       {"BtPreview", Kind::Button, "Preview", {8, 124, 57, 21}, 3, true},
                       {"", Kind::Rule, "", {0, 148, 234, 2}, -1, false},
                       {"LbStatus", Kind::StatusLine, "", {6, 150, 222, 28}, -1, false},
                   });
}

// The status row holds two lines of the form's font (8 points) at the common scales: the line
// heights are those of the 8-point font at 96, 120, 144, 168 and 192 dpi, rounded up, with
// room for a wider face than "MS Sans Serif". It lies below the form's client area, inside
// the height the window adds for it.
TEST(FormLayout, TheStatusRowHoldsTwoLinesAtEachScale) {
    // Each scale is paired with the height of one line of text there, in pixels.
    const struct {
        double scale;
        int line;
    } scales[] = {{1.0, 13}, {1.25, 17}, {1.5, 20}, {1.75, 23}, {2.0, 26}};
    for (const auto& at : scales) {
        // The tightest scale is 1.25: 28 * 1.25 = 35 against two lines of 17, or 34. A row 26 high
        // would still do at 1.0, but at 1.25 it gives 32.5, rounded to 33, and the second line
        // would be cut.
        const int row = static_cast<int>(std::lround(kLbStatus.rect.height * at.scale));
        EXPECT_GE(row, 2 * at.line) << at.scale;
    }
    // The lower bound has two pixels to spare for the rule (150 against 148), the upper one none:
    // 150 + 28 is exactly 148 + 30. A taller status line therefore needs a larger
    // kStatusLineHeight.
    EXPECT_GE(kLbStatus.rect.top, kMainWindow.clientHeight);
    EXPECT_LE(kLbStatus.rect.top + kLbStatus.rect.height,
              kMainWindow.clientHeight + kStatusLineHeight);
}

// The link is a label that nevertheless takes part in the tab order, at index 1 behind the button,
// so that it can be reached without a mouse. The other labels and the image have -1.
TEST(FormLayout, TheAboutBoxAsDesigned) {
    EXPECT_EQ(kAboutBox.caption, "About");
    EXPECT_EQ(kAboutBox.outer, (Rect{318, 151, 262, 192}));
    EXPECT_EQ(kAboutBox.clientWidth, 254);
    EXPECT_EQ(kAboutBox.clientHeight, 165);
    expectControls(
        kAboutBox,
        {
            {"Image1", Kind::Image, "", {16, 56, 49, 49}, -1, false},
            {"LbProgramName", Kind::Label, "MarrowgateCircuiteer", {8, 8, 235, 20}, -1, false},
            {"LbAuthor", Kind::Label, "by its contributors", {96, 40, 73, 13}, -1, false},
            {"LbVersion", Kind::Label, "V1.0", {216, 40, 22, 13}, -1, false},
            {"LbURL", Kind::Label, MC_TEST_HOMEPAGE_HOST, {96, 64, 99, 13}, 1, true},
            {"LbThanks", Kind::Label, "Thanks to all track builders", {96, 88, 90, 13}, -1, false},
            {"BtOkay", Kind::Button, "Okay", {88, 120, 75, 25}, 0, true},
        });
    // Row has no field for the font or the fixed size, so expectControls cannot see them and they
    // are checked here.
    EXPECT_EQ(kLbProgramName.font, Font::Title);
    EXPECT_TRUE(kLbProgramName.fixedSize);
    EXPECT_EQ(kLbURL.font, Font::Link);
}

// Each option's check box is a check box of the main form, and the form has no other.
TEST(FormLayout, TheOptionsCheckBoxesAreTheFormsCheckBoxes) {
    const std::vector<const Control*> boxes = optionCheckBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->name, "ChkBxReflect");
    EXPECT_EQ(boxes[0]->caption, "Mirroring");
    EXPECT_EQ(boxes[1]->name, "ChkBxReverse");
    EXPECT_EQ(boxes[1]->caption, "Reversing");
    std::vector<std::string> formBoxes;
    // Gathers the boxes from the form itself and not through optionCheckBoxes, so a check box
    // added to the form without an option behind it shows up as an extra name.
    for (const Control& control : kMainWindow.controls)
        if (control.kind == Kind::CheckBox)
            formBoxes.emplace_back(control.name);
    EXPECT_EQ(formBoxes, (std::vector<std::string>{"ChkBxReflect", "ChkBxReverse"}));
    // Compares addresses: controlNamed must hand back the entry of the table itself, not a copy of
    // it. A name belonging to the other form throws instead of yielding some control.
    EXPECT_EQ(&controlNamed(kMainWindow, "BtExecute"), &kMainControls[0]);
    EXPECT_THROW((void)controlNamed(kMainWindow, "BtOkay"), std::logic_error);
}

TEST(FormLayout, ThePreviewKeepsExecuteAndTheCheckBoxesInView) {
    std::vector<std::string> kept;
    for (const Control* control : keptInView())
        kept.emplace_back(control->name);
    // The order counts as well as the names: Execute comes first, then the boxes in the order of
    // the options.
    EXPECT_EQ(kept, (std::vector<std::string>{"BtExecute", "ChkBxReflect", "ChkBxReverse"}));
}

TEST(FormLayout, TabOrderFollowsTheTabIndexes) {
    std::vector<std::string> names;
    // tabOrder gives positions in the form's list, not tab indexes, so each has to be looked up in
    // controls. The rule and the status line, both at -1, are left out, while "BtAbout" keeps its
    // place although Tab skips it.
    for (std::size_t i : tabOrder(kMainWindow))
        names.emplace_back(kMainWindow.controls[i].name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ChkBxReflect", "ChkBxReverse", "BtExecute", "BtPreview",
                                        "BtAbout", "BTRunGR", "EdPath", "BtPath"}));
    // "Okay" first, as the box opens; the link after it, for the keyboard.
    const std::vector<std::size_t> about = tabOrder(kAboutBox);
    ASSERT_EQ(about.size(), 2u);
    EXPECT_EQ(kAboutBox.controls[about[0]].name, "BtOkay");
    EXPECT_EQ(kAboutBox.controls[about[1]].name, "LbURL");
}

TEST(FormLayout, IndexOfFindsAControlByItsNameInItsOwnFormOnly) {
    EXPECT_EQ(indexOf(kMainWindow, kBtExecute), 0u);
    // The status line is the last control created; one added after it in the table would break
    // this.
    EXPECT_EQ(indexOf(kMainWindow, kLbStatus), kMainWindow.controls.size() - 1);
    EXPECT_EQ(indexOf(kAboutBox, kBtOkay), 6u);
    EXPECT_THROW(indexOf(kMainWindow, kBtOkay), std::logic_error);
}

TEST(FormLayout, TheBoxesTexts) {
    EXPECT_EQ(kWarningTitle, "Warnung");
    EXPECT_EQ(kOkCaption, "OK");
    ASSERT_EQ(kOverwriteButtons.size(), 5u);
    // The ampersand stands before the access key. "A&lle Ja" uses the l because "&Alle Nein"
    // already has the A. The numbers are the values of the answers themselves, so renumbering the
    // enumeration fails here.
    const std::pair<std::string, int> expected[] = {
        {"&Ja", 6}, {"&Nein", 7}, {"Abbrechen", 2}, {"&Alle Nein", 9}, {"A&lle Ja", 10}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kOverwriteButtons[i].caption, expected[i].first);
        EXPECT_EQ(static_cast<int>(kOverwriteButtons[i].answer), expected[i].second);
    }
    // By the table above, the default is "&Ja" and Escape means "Abbrechen".
    EXPECT_EQ(static_cast<int>(kOverwriteDefault), 6);
    EXPECT_EQ(static_cast<int>(kOverwriteEscape), 2);
}

TEST(FormLayout, ThePreviewWindowsTexts) {
    EXPECT_EQ(kPreview.caption, "Preview");
    EXPECT_EQ(kPreview.previous, "< &Previous");
    EXPECT_EQ(kPreview.next, "&Next >");
    EXPECT_EQ(kPreview.before, "Before");
    // The line of what Execute would write is captioned with Execute's caption.
    EXPECT_EQ(kPreview.output, std::string(kBtExecute.caption) + ":");
    EXPECT_EQ(kPreview.author, "Author:");
    EXPECT_EQ(kPreview.version, "Format version:");
    EXPECT_EQ(kPreview.comment, "Comment:");
}

// Only names and places; the captions of the preview have a test of their own.
struct PreviewRow {
    std::string name;
    Rect rect;
};

// Lays the window out for the given measures and compares in order, so the sequence of the
// controls is fixed as well. The measures are client width, client height, scale, legend height
// and the widest caption's width.
void expectPreview(const PreviewMeasures& measures, const std::vector<PreviewRow>& rows) {
    const std::vector<Control> controls = previewControls(measures);
    ASSERT_EQ(controls.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(controls[i].name, rows[i].name);
        EXPECT_EQ(controls[i].rect, rows[i].rect);
    }
}

// The pictures get what the other rows leave. From the top, 8 + 23 + 8 + 16 puts them at 55. From
// the bottom, 480 - 8 less 48 for the comment and 3 * 16 for the other details gives 376; less a
// margin, the legend's 40 and another margin, the pictures end at 320 and are 265 high. Each is
// (640 - 3 * 8) / 2 = 308 wide. The error text is centred over them: 55 + (265 - 64) / 2 = 155,
// rounded down.
TEST(FormLayout, ThePreviewWindowAtItsFirstSize) {
    EXPECT_EQ(kPreviewDesign.clientWidth, 640);
    EXPECT_EQ(kPreviewDesign.clientHeight, 480);
    EXPECT_EQ(kPreviewDesign.minClientWidth, 280); // 2 x 128 + 3 x 8
    EXPECT_EQ(kPreviewDesign.minClientHeight, 300);
    // 96 dpi, a legend 40 high, the captions narrower than their column.
    expectPreview({640, 480, 1.0, 40, 70}, {
                                               {"LbFile", {8, 12, 402, 16}},
                                               {"BtPrevious", {418, 8, 75, 23}},
                                               {"LbPosition", {493, 12, 64, 16}},
                                               {"BtNext", {557, 8, 75, 23}},
                                               {"LbBefore", {8, 39, 308, 16}},
                                               {"LbAfter", {324, 39, 308, 16}},
                                               {"Before", {8, 55, 308, 265}},
                                               {"After", {324, 55, 308, 265}},
                                               {"LbError", {8, 155, 624, 64}},
                                               {"Legend", {8, 328, 624, 40}},
                                               {"LbOutputCaption", {8, 376, 84, 16}},
                                               {"LbOutput", {92, 376, 540, 16}},
                                               {"LbAuthorCaption", {8, 392, 84, 16}},
                                               {"LbAuthor", {92, 392, 540, 16}},
                                               {"LbVersionCaption", {8, 408, 84, 16}},
                                               {"LbVersion", {92, 408, 540, 16}},
                                               {"LbCommentCaption", {8, 424, 84, 16}},
                                               {"LbComment", {92, 424, 540, 48}},
                                           });
}

// Half pixels round up: a button of 75 by 23 becomes 113 by 35. The caption column is the larger
// of its scaled width, 84 * 1.5 = 126, and the measured 140, so the values start at 12 + 140 = 152
// and are 1000 - 12 - 152 = 836 wide.
TEST(FormLayout, ThePreviewWindowGrowsAndScales) {
    // 150 %, 1000 x 700, a legend 60 high, captions measured 140 wide (wider than the column).
    expectPreview({1000, 700, 1.5, 60, 140}, {
                                                 {"LbFile", {12, 18, 642, 24}},
                                                 {"BtPrevious", {666, 12, 113, 35}},
                                                 {"LbPosition", {779, 18, 96, 24}},
                                                 {"BtNext", {875, 12, 113, 35}},
                                                 {"LbBefore", {12, 59, 482, 24}},
                                                 {"LbAfter", {506, 59, 482, 24}},
                                                 {"Before", {12, 83, 482, 377}},
                                                 {"After", {506, 83, 482, 377}},
                                                 {"LbError", {12, 223, 976, 96}},
                                                 {"Legend", {12, 472, 976, 60}},
                                                 {"LbOutputCaption", {12, 544, 140, 24}},
                                                 {"LbOutput", {152, 544, 836, 24}},
                                                 {"LbAuthorCaption", {12, 568, 140, 24}},
                                                 {"LbAuthor", {152, 568, 836, 24}},
                                                 {"LbVersionCaption", {12, 592, 140, 24}},
                                                 {"LbVersion", {152, 592, 836, 24}},
                                                 {"LbCommentCaption", {12, 616, 140, 24}},
                                                 {"LbComment", {152, 616, 836, 72}},
                                             });
}

// The pictures' height would be negative here and stops at 0. The rows beneath then follow from
// the pictures downwards, 55 + 0 + 8 = 63 for the legend and 63 + 40 + 8 = 111 for the output
// line, running past the window's bottom edge rather than over the pictures.
TEST(FormLayout, APreviewWindowTooSmallForItsRowsGetsNoNegativeSizes) {
    const PreviewLayout l = layPreview({100, 100, 1.0, 40, 0});
    EXPECT_EQ(l.LbFile, (Rect{8, 12, 0, 16}));
    EXPECT_EQ(l.Before, (Rect{8, 55, 38, 0}));
    EXPECT_EQ(l.After, (Rect{54, 55, 38, 0}));
    EXPECT_EQ(l.Legend, (Rect{8, 63, 84, 40}));
    EXPECT_EQ(l.LbOutput, (Rect{92, 111, 0, 16}));
}

TEST(FormLayout, ThePreviewsRoomAroundItsPictures) {
    const struct {
        double scale;
        int legendHeight;
        int width;
        int height;
    } cases[] = {
        {1.0, 40, 24, 215}, // 3 margins; top row, caption, legend, margin, details
        {1.5, 60, 36, 323}, // 55 * 1.5 rounds up to 83
        {2.0, 80, 48, 430},
        {1.25, 50, 30, 269}, // 68.75 -> 69, 10, 140
    };
    for (const auto& c : cases) {
        // At 1.25 the height adds up as 69 to the top of the pictures, then 10 + 50 + 10 for the
        // legend between its margins, 120 for the details and 10 below them: 269.
        const PreviewRoom room = previewRoomAroundPictures(c.scale, c.legendHeight);
        EXPECT_EQ(room.width, c.width) << c.scale;
        EXPECT_EQ(room.height, c.height) << c.scale;
        // The room is exactly what the layout leaves round the pictures.
        const PreviewLayout l =
            layPreview({2 * 300 + c.width, 300 + c.height, c.scale, c.legendHeight, 0});
        // At scale 1.0 the window is 624 by 515, and taking off 24 and 215 leaves two pictures of
        // 300 by 300. This ties the two functions together: a row added to the layout but not to
        // the room fails here.
        EXPECT_EQ(l.Before.width, 300) << c.scale;
        EXPECT_EQ(l.Before.height, 300) << c.scale;
    }
}

TEST(FormLayout, ThePreviewsCaptionsAndButtonsAreTheTablesTexts) {
    // Only the captions are read, so default measures will do.
    const std::vector<Control> controls = previewControls({});
    const auto caption = [&](std::string_view name) {
        for (const Control& c : controls)
            if (c.name == name)
                return std::string(c.caption);
        // A control that is gone or renamed yields a text no caption has, so the comparison fails
        // and shows it.
        return std::string("<none>");
    };
    EXPECT_EQ(caption("BtPrevious"), "< &Previous");
    EXPECT_EQ(caption("BtNext"), "&Next >");
    EXPECT_EQ(caption("LbBefore"), "Before");
    EXPECT_EQ(caption("LbOutputCaption"), std::string(kBtExecute.caption) + ":");
    EXPECT_EQ(caption("LbAuthorCaption"), "Author:");
    EXPECT_EQ(caption("LbVersionCaption"), "Format version:");
    EXPECT_EQ(caption("LbCommentCaption"), "Comment:");
}

} // namespace
} // namespace mc::form
