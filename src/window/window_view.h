#pragma once
// What the window's behaviour needs from a front end (Qt, Win32, or a test's script). The
// front end builds the controls and the real dialogs and calls the handlers of
// TMarrowgateCircuiteer and TAboutBox when its controls are clicked; every decision is taken
// there. All text is UTF-8.

#include "window/form_layout.h"
#include "window/latest_drawing.h"
#include "window/open_dialog_state.h"
#include "window/track_preview.h"

#include "convert/converter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mc {

// What the warning box was answered with.
enum class WarningAnswer {
    Ok,     // "OK", Enter or Escape
    Closed, // the close box
};

// What the user chose in the open-file dialog, closed with OK.
struct OpenDialogChoice {
    std::vector<std::string> files;                  // full names (UTF-8), in the dialog's order
    int filterIndex = OpenDialogState::kTrackFilter; // the entry selected at OK, from 1
};

// The size each preview picture is shown at, in the screen's pixels, and the screen's pixels
// per pixel at 96 dpi (labels keep their size at 96 dpi times this).
struct PreviewPictureSize {
    int pixels = 512;
    double labelScale = 1.0;
};

// runInBackground (BackgroundWork) draws the preview's pages; a front end without a thread of
// its own runs the work and then `done` at once.
class WindowView : public BackgroundWork {
  public:
    virtual ~WindowView() = default;

    // EdPath's text.
    virtual std::string pathText() const = 0;
    virtual void setPathText(const std::string& text) = 0;
    // Whether the check box `control` of the main form is ticked (the options' boxes,
    // ChkBxReflect "Mirroring" and ChkBxReverse "Reversing"), read each time it matters.
    virtual bool checked(const form::Control& control) const = 0;
    // BtExecute.
    virtual void setExecuteEnabled(bool enabled) = 0;

    // The warning box: title "Warnung", warning icon, centred on the screen, one "OK" that
    // Enter and Escape answer too.
    virtual WarningAnswer showWarning(const std::string& text) = 0;
    // The overwrite question: title "Warnung", warning icon, centred on the screen, buttons
    // "&Ja", "&Nein", "Abbrechen", "&Alle Nein", "A&lle Ja" in this order, "&Ja" the default;
    // Escape and the close box answer Cancel. Returns the answer.
    virtual Answer askOverwrite(const std::string& text) = 0;
    // The error box: the program's title, error icon, `text` as given (already final), one "OK".
    virtual void showError(const std::string& text) = 0;

    // Runs the open-file dialog as `state` sets it up (filter index, initial folder, file
    // name; filter list from fileFilters(); several files, existing files only, no read-only
    // box, resizable) and returns the choice, or nothing when it was cancelled. The behaviour
    // keeps the choice in its state. A choice the front end cannot pass on whole (say, more
    // names than its buffer holds) is thrown as a std::exception whose what() is the message
    // for the error box, never cut short.
    virtual std::optional<OpenDialogChoice> runOpenDialog(const OpenDialogState& state) = 0;

    // Asks the system to apply `verb` (empty: the default action) to `target`, a full file
    // name or a web address, with no parameters and no working directory. Failures are not
    // reported.
    virtual void shellExecute(const std::string& verb, const std::string& target) = 0;

    // Whether the system has a program that opens `file` (a full name) by its default action;
    // on Windows every program file has one.
    virtual bool systemOpens(const std::string& /*file*/) const { return true; }
    // Whether a program of that name is on the PATH.
    virtual bool programOnPath(const std::string& /*name*/) const { return false; }
    // Starts `program` with the one argument `argument`, in the working directory, without
    // waiting for it. Failures are not reported.
    virtual void startProgram(const std::string& /*program*/, const std::string& /*argument*/) {}

    // Shows the About box modally and returns when it is closed.
    virtual void showAboutBox() = 0;

    // The status line under the controls (form::kStatusLines lines, statusLines()): the last
    // Execute's or drop's outcome, the whole text in its tooltip.
    virtual void setStatusText(const std::string& text) = 0;
    // A running batch's count (progressText), shown in the status line as it stands.
    virtual void showProgress(const std::string& text) { setStatusText(text); }
    // Called between the tracks of a batch: the window repaints and handles what the user did
    // meanwhile, Escape (TMarrowgateCircuiteer::escapePressed) and the close box included,
    // then returns. A front end without events of its own does nothing.
    virtual void keepResponsive() {}
    // Places the preview window (made if it is not there yet, and still hidden) beside the
    // main window by the placement rule; called as the preview opens, before its first page.
    // Then it stays where the user leaves it until it is closed.
    virtual void placePreview() = 0;
    // Shows `page` in the preview window, opening it (non-modal, beside the main window) if
    // it is not open; a later call replaces what it shows. When the user closes it, the
    // front end calls TMarrowgateCircuiteer::previewClosed.
    // A page with `drawing` set comes first, at once; the drawn page follows.
    virtual void showPreview(const PreviewPage& page) = 0;
    // The size the preview window shows each picture at now; asked after showPreview has
    // opened it.
    virtual PreviewPictureSize previewPictureSize() const = 0;

    // BackgroundWork: each front end runs the preview's drawing away from its UI thread.
    void runInBackground(std::function<void()> work, std::function<void()> done) override = 0;
};

} // namespace mc
