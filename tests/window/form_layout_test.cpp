// The layout table against the forms' control tables, typed here by hand: a caption, a place
// or a tab index changed in the table shows here, and nowhere else is it typed again.

#include "window/form_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mc::form {
namespace {

struct Row {
    std::string name;
    Kind kind;
    std::string caption;
    Rect rect;
    int tabIndex;
    bool tabStop;
};

void expectControls(const Form& form, const std::vector<Row>& rows) {
    ASSERT_EQ(form.controls.size(), rows.size()) << form.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Control& c = form.controls[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(c.name, r.name);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.caption, r.caption);
        EXPECT_EQ(c.rect, r.rect);
        EXPECT_EQ(c.tabIndex, r.tabIndex);
        EXPECT_EQ(c.tabStop, r.tabStop);
    }
}

TEST(FormLayout, TheMainWindowAsDesigned) {
    EXPECT_EQ(kMainWindow.caption, "MarrowgateCircuiteer");
    EXPECT_EQ(kMainWindow.outer, (Rect{315, 138, 242, 179}));
    EXPECT_EQ(kMainWindow.clientWidth, 234);
    EXPECT_EQ(kMainWindow.clientHeight, 148);
    EXPECT_EQ(kStatusLineHeight, 18);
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
                       {"LbStatus", Kind::StatusLine, "", {6, 150, 222, 16}, -1, false},
                   });
}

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
            {"LbURL", Kind::Label, "circuiteer.example.org", {96, 64, 99, 13}, -1, false},
            {"LbThanks", Kind::Label, "Thanks to all track builders", {96, 88, 90, 13}, -1, false},
            {"BtOkay", Kind::Button, "Okay", {88, 120, 75, 25}, 0, true},
        });
    EXPECT_EQ(kLbProgramName.font, Font::Title);
    EXPECT_TRUE(kLbProgramName.fixedSize);
    EXPECT_EQ(kLbURL.font, Font::Link);
}

TEST(FormLayout, TabOrderFollowsTheTabIndexes) {
    std::vector<std::string> names;
    for (std::size_t i : tabOrder(kMainWindow))
        names.emplace_back(kMainWindow.controls[i].name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ChkBxReflect", "ChkBxReverse", "BtExecute", "BtPreview",
                                        "BtAbout", "BTRunGR", "EdPath", "BtPath"}));
    const std::vector<std::size_t> about = tabOrder(kAboutBox);
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(kAboutBox.controls[about[0]].name, "BtOkay");
}

TEST(FormLayout, IndexOfFindsAControlByItsNameInItsOwnFormOnly) {
    EXPECT_EQ(indexOf(kMainWindow, kBtExecute), 0u);
    EXPECT_EQ(indexOf(kMainWindow, kLbStatus), kMainWindow.controls.size() - 1);
    EXPECT_EQ(indexOf(kAboutBox, kBtOkay), 6u);
    EXPECT_THROW(indexOf(kMainWindow, kBtOkay), std::logic_error);
}

TEST(FormLayout, TheBoxesTexts) {
    EXPECT_EQ(kWarningTitle, "Warnung");
    EXPECT_EQ(kOkCaption, "OK");
    ASSERT_EQ(kOverwriteButtons.size(), 5u);
    const std::pair<std::string, int> expected[] = {
        {"&Ja", 6}, {"&Nein", 7}, {"Abbrechen", 2}, {"&Alle Nein", 9}, {"A&lle Ja", 10}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kOverwriteButtons[i].caption, expected[i].first);
        EXPECT_EQ(static_cast<int>(kOverwriteButtons[i].answer), expected[i].second);
    }
    EXPECT_EQ(static_cast<int>(kOverwriteDefault), 6);
    EXPECT_EQ(static_cast<int>(kOverwriteEscape), 2);
}

TEST(FormLayout, ThePreviewWindowsTexts) {
    EXPECT_EQ(kPreview.caption, "Preview");
    EXPECT_EQ(kPreview.previous, "< &Previous");
    EXPECT_EQ(kPreview.next, "&Next >");
    EXPECT_EQ(kPreview.before, "Before");
    EXPECT_EQ(kPreview.output, "Execute:");
    EXPECT_EQ(kPreview.author, "Author:");
    EXPECT_EQ(kPreview.version, "Format version:");
    EXPECT_EQ(kPreview.comment, "Comment:");
}

} // namespace
} // namespace mc::form
