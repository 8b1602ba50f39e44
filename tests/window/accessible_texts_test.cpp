#include "window/accessible_texts.h"

#include "support/language_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace mc::form {
namespace {

bool hasLetter(const std::string& text) {
    // A letter of ASCII or any byte of a UTF-8 sequence (ä, ü...).
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
}

// Every control a screen reader meets on the main window and the About box says a name with
// a letter in it, in every language: no control is nameless or named by signs alone.
TEST(AccessibleTexts, EveryControlOfBothFormsIsNamedInWords) {
    for (const char* language : {"en", "de"}) {
        const test::LanguageGuard guard(language);
        for (const Form* form : {&kMainWindow, &kAboutBox})
            for (const Control& control : form->controls) {
                if (control.kind == Kind::Rule)
                    continue; // a line, which a screen reader passes over
                const std::string name = spokenName(accessibleText(control).name, control.caption);
                EXPECT_TRUE(hasLetter(name))
                    << language << ": " << control.name << " is called \"" << name << '"';
            }
    }
}

TEST(AccessibleTexts, EveryControlThatTakesTheFocusIsDescribed) {
    for (const char* language : {"en", "de"}) {
        const test::LanguageGuard guard(language);
        for (const Form* form : {&kMainWindow, &kAboutBox})
            for (const Control& control : form->controls) {
                if (control.tabIndex < 0 || control.name == kBtOkay.name)
                    continue; // "Okay" says what it does
                EXPECT_FALSE(accessibleText(control).description.empty())
                    << language << ": " << control.name;
            }
    }
}

struct Named {
    const Control* control;
    const char* english;
    const char* german;
};

// Written by hand: the names the controls without a caption of words get.
TEST(AccessibleTexts, TheControlsWithoutWordsGetTheseNames) {
    const Named table[] = {
        {&kEdPath, "Track files", "Streckendateien"},
        {&kBtPath, "Choose track files", "Streckendateien wählen"},
        {&kBtAbout, "About", "Info"},
        {&kLbStatus, "Status", "Status"},
        {&kImage1, "Program icon", "Programmsymbol"},
    };
    for (const Named& row : table) {
        EXPECT_EQ(accessibleText(*row.control).name, row.english) << row.control->name;
        const test::LanguageGuard guard("de");
        EXPECT_EQ(accessibleText(*row.control).name, row.german) << row.control->name;
    }
}

// A control whose caption is words is named by it: a second name would say something else
// than the control shows.
TEST(AccessibleTexts, ACaptionOfWordsIsTheName) {
    for (const Control* control : {&kBtExecute, &kChkBxReflect, &kChkBxReverse, &kBTRunGR,
                                   &kBtPreview, &kLbURL, &kBtOkay, &kLbProgramName})
        EXPECT_EQ(accessibleText(*control).name, "") << control->name;
}

TEST(AccessibleTexts, ARuleAndAnotherFormsNameHaveNoTexts) {
    EXPECT_EQ(accessibleText(kStatusRule).name, "");
    EXPECT_EQ(accessibleText(kStatusRule).description, "");
    const Control stranger{"Stranger", Kind::Button, "x", {0, 0, 1, 1}};
    EXPECT_EQ(accessibleText(stranger).name, "");
    EXPECT_EQ(accessibleText(stranger).description, "");
}

TEST(AccessibleTexts, TheSpokenNameDropsTheAccessKeyMark) {
    EXPECT_EQ(spokenName("", "&Ja"), "Ja");
    EXPECT_EQ(spokenName("", "A&lle Ja"), "Alle Ja");
    EXPECT_EQ(spokenName("", "< &Previous"), "< Previous");
    EXPECT_EQ(spokenName("", "Fish && Chips"), "Fish & Chips");
    EXPECT_EQ(spokenName("", "end&"), "end&"); // a last "&" marks nothing
    EXPECT_EQ(spokenName("Named", "&Caption"), "Named");
    EXPECT_EQ(spokenName("", ""), "");
}

TEST(AccessibleTexts, ThePreviewsPicturesAndLegendAreNamed) {
    EXPECT_EQ(beforePictureName("Oval.trk"), "Oval.trk as it is");
    EXPECT_EQ(afterPictureName("Oval.trk", "Oval MR.trk"), "Oval MR.trk as Execute would write it");
    EXPECT_EQ(afterPictureName("Oval.trk", ""), "Oval.trk: Execute would write nothing");
    EXPECT_EQ(previewAccessibleText("Legend").name, "Legend");
    const test::LanguageGuard guard("de");
    EXPECT_EQ(beforePictureName("Oval.trk"), "Oval.trk, wie sie ist");
    EXPECT_EQ(afterPictureName("Oval.trk", "Oval MR.trk"),
              "Oval MR.trk, wie Execute sie schreiben würde");
    EXPECT_EQ(afterPictureName("Oval.trk", ""), "Oval.trk: Execute würde nichts schreiben");
    EXPECT_EQ(previewAccessibleText("Legend").name, "Legende");
}

// Every control of the preview that is no value of a caption says a name with a letter: the
// buttons their captions, the pictures the names above, the legend its own.
TEST(AccessibleTexts, EveryPreviewControlIsNamedInWords) {
    for (const char* language : {"en", "de"}) {
        const test::LanguageGuard guard(language);
        for (const Control& control : previewControls({})) {
            std::string name =
                spokenName(previewAccessibleText(control.name).name, control.caption);
            if (control.name == "Before")
                name = beforePictureName("Oval.trk");
            else if (control.name == "After")
                name = afterPictureName("Oval.trk", "Oval M.trk");
            else if (control.name == "LbPosition")
                name = positionName(0, 1);
            else if (control.kind == Kind::Label && control.caption.empty())
                continue; // a value: its text, named by its caption or its own text
            EXPECT_TRUE(hasLetter(name)) << language << ": " << control.name;
        }
    }
}

TEST(AccessibleTexts, ThePositionIsSaidInWordsWithTheLanguagesNumbers) {
    EXPECT_EQ(positionName(0, 1), "Track 1 of 1");
    EXPECT_EQ(positionName(1, 5), "Track 2 of 5");
    EXPECT_EQ(positionName(1233, 20000), "Track 1,234 of 20,000");
    EXPECT_EQ(positionName(0, 0), "No track");
    const test::LanguageGuard guard("de");
    EXPECT_EQ(positionName(1, 5), "Strecke 2 von 5");
    EXPECT_EQ(positionName(1233, 20000), "Strecke 1.234 von 20.000");
    EXPECT_EQ(positionName(0, 0), "Keine Strecke");
}

TEST(AccessibleTexts, TheAboutKeyIsF1) {
    EXPECT_EQ(kAboutKeyName, "F1");
}

} // namespace
} // namespace mc::form
