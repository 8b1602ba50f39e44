#pragma once
// What a screen reader says for each control of the forms: the control's name, where its
// caption alone does not name it (an edit box has none, "?" and "..." are only signs, a
// picture has no text), and a description of what it does. Kept beside the form table as
// messages of the catalogue, so they read in the program's language; both front ends hand
// them to their toolkit's accessibility interface and add nothing of their own.

#include "window/form_layout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace mc::form {

struct AccessibleText {
    std::string name;        // empty: the caption names the control (a button's, a box's)
    std::string description; // what the control does or shows; may be empty
};

// The texts of the main window's and the About box's controls, found by the control's name;
// both empty for a control of neither (a rule, which a screen reader passes over).
AccessibleText accessibleText(const Control& control);

// The texts of the preview's controls, by their names in previewControls() ("Before",
// "Legend", "LbPosition", ...); both empty for a name the preview does not have.
AccessibleText previewAccessibleText(std::string_view controlName);

// What the screen reader says a control is called: the name above, else its caption without
// the "&" that marks the access key ("&&" stands for one "&").
std::string spokenName(std::string_view name, std::string_view caption);

// The names of the preview's two pictures on a page: the track as it is ("Oval.trk as it is")
// and as Execute would write it ("Oval MR.trk as Execute would write it"). `outputName` is the
// output's file name; empty when Execute would write nothing for the track, which the name
// then says.
std::string beforePictureName(std::string_view trackName);
std::string afterPictureName(std::string_view trackName, std::string_view outputName);

// What the screen reader says for the preview's "n / m": "Track 2 of 5", "No track" for none.
// `index` counts from 0.
std::string positionName(std::size_t index, std::size_t count);

// The main window's key that opens the About box: "?" keeps its place outside the tab order,
// and F1, the usual key for a program's help, reaches it from the keyboard.
inline constexpr std::string_view kAboutKeyName = "F1";

} // namespace mc::form
