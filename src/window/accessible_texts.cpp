/*
 * Looks up what a screen reader says for a control and builds the names that change with the track
 * shown. The lookups compare control names one after another and return translated texts. An empty
 * name in a result is meant for spokenName, which then falls back on the control's caption.
 * Nothing is stored between calls.
 */
#include "accessible_texts.h"

#include "text/message.h"

namespace mc::form {

namespace {

// Compares by name, not by address, so a copy of a form table entry is recognised too.
bool named(const Control& control, std::string_view name) {
    return control.name == name;
}

} // namespace

// Controls whose caption says enough get an empty name and only a description; those showing a
// sign, a picture or no text get both. A control added to the form without a branch here ends at
// the empty result and stays undescribed.
AccessibleText accessibleText(const Control& control) {
    // The main window.
    if (named(control, kBtExecute.name))
        return {"", text::tr("Converts the chosen tracks with the ticked options and writes "
                             "each beside its source.")};
    if (named(control, kBtAbout.name))
        return {text::trc("accessible name", "About"),
                text::tr("Shows the program's name, author and version (F1).")};
    if (named(control, kChkBxReflect.name))
        return {"", text::tr("Mirrors the track from left to right.")};
    if (named(control, kChkBxReverse.name))
        return {"", text::tr("Turns the track round to be driven the other way.")};
    if (named(control, kBTRunGR.name))
        return {"", text::tr("Starts GeneRally from the game's folder.")};
    if (named(control, kEdPath.name))
        return {text::trc("accessible name", "Track files"),
                text::tr("The track file or folder that Execute converts; empty to convert "
                         "the tracks chosen with \"...\".")};
    if (named(control, kBtPath.name))
        return {text::trc("accessible name", "Choose track files"),
                text::tr("Opens the file dialog in the game's track folder.")};
    if (named(control, kBtPreview.name))
        return {"", text::tr("Shows each track Execute would convert, as it is and as Execute "
                             "would write it.")};
    if (named(control, kLbStatus.name))
        return {text::trc("accessible name", "Status"),
                text::tr("What the last Execute did, or what Execute would take now.")};
    // The About box.
    if (named(control, kImage1.name))
        return {text::trc("accessible name", "Program icon"), ""};
    if (named(control, kLbURL.name))
        return {"", text::tr("Opens the author's web site in the browser (Enter or Space).")};
    return {};
}

// The names are spelled out here rather than taken from a table, so renaming a preview control
// means changing its string here as well; otherwise it silently loses its texts.
AccessibleText previewAccessibleText(std::string_view controlName) {
    if (controlName == "LbFile")
        return {"", text::tr("The track shown; the whole name is in its tooltip.")};
    if (controlName == "BtPrevious")
        return {"", text::tr("Shows the track before this one.")};
    if (controlName == "BtNext")
        return {"", text::tr("Shows the track after this one.")};
    if (controlName == "Legend")
        return {text::trc("accessible name", "Legend"),
                text::tr("What the pictures' colours and marks stand for.")};
    if (controlName == "Before" || controlName == "After")
        return {"", text::tr("A picture of the track seen from above.")};
    return {};
}

std::string spokenName(std::string_view name, std::string_view caption) {
    if (!name.empty())
        return std::string(name);
    std::string spoken;
    // Skips each marking "&" and copies the character after it unseen, so "&Save && quit" becomes
    // "Save & quit". An "&" at the very end marks nothing and is kept.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i; // "&x" is x, and "&&" one "&"
        spoken += caption[i];
    }
    return spoken;
}

std::string beforePictureName(std::string_view trackName) {
    return text::tr("{track} as it is", {{"track", trackName}});
}

// An empty `outputName` is the signal that nothing would be written; only then is the track's own
// name spoken, as there is no output to name.
std::string afterPictureName(std::string_view trackName, std::string_view outputName) {
    if (outputName.empty())
        return text::tr("{track}: Execute would write nothing", {{"track", trackName}});
    return text::tr("{output} as Execute would write it", {{"output", outputName}});
}

// `count` is tested first, so `index` has no meaning when it is 0. Otherwise the index is raised
// by one for the listener: index 1 of 5 reads "Track 2 of 5". The index is not checked against the
// count.
std::string positionName(std::size_t index, std::size_t count) {
    if (count == 0)
        return text::tr("No track");
    return text::tr("Track {n} of {count}", {{"n", index + 1}, {"count", count}});
}

} // namespace mc::form
