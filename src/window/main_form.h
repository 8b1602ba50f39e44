#pragma once
// The main window's behaviour, without a toolkit: the settings file and the locate step at
// start, choosing files, converting them one by one or as a batch, starting the game, the
// About box and the error box. A front end shows it through a WindowView and calls the
// handlers below when its controls are clicked.
//
// Names: the window was first designed as a form of a Windows class library, and the names
// of that design stay, so that the form, its controls and its handlers are found by the same
// names everywhere (layout table, both front ends, tests). In that style a type begins with T
// (TMarrowgateCircuiteer, TAboutBox, TGRTrack), a field with F (FLastAnswer), a control's
// name with its kind (Bt button, ChkBx check box, Ed edit box, Lb label, Image1 a picture),
// and an event handler is the control's name and the event (BtExecuteClick, FormCreate for the
// form's creation). OpenDialog1 is the form's file dialog. Everything added since is named in
// the project's own style: previewStep, optionsChanged, dropFiles, filesToConvert.

#include "window/open_dialog_state.h"
#include "window/status_text.h"
#include "window/window_view.h"

#include "convert/converter.h"
#include "text/message.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mc {

class TMarrowgateCircuiteer : private ConversionHost {
  public:
    static constexpr const char* kSettingsFileName = "MarrowgateCircuiteer.ini";
    static constexpr std::string_view kLocateMessage = text::mark("Please locate Generally.exe!");
    static constexpr const char* kGameFileName = "GeneRally.exe";

    explicit TMarrowgateCircuiteer(WindowView& view);

    // Reads the settings file in the working directory; on a first start asks the user to
    // locate the game's executable and stores its folder. Run once, before the window shows.
    // An error is shown in the error box, and the window opens all the same.
    void FormCreate();
    // "...": runs the file dialog and shows the chosen names in the edit box; the status line
    // says what Execute would take now.
    void BtPathClick();
    // "Execute": converts the file the edit box names, or else each file chosen with "..."
    // (less outputs of others found in a folder). A batch uses up the list; one that a track's
    // error stopped keeps that track and those not reached, and the edit box names them.
    // Execute is disabled meanwhile and enabled again before any error box. A batch shows its
    // count in the status line (ProgressPace) and lets the window answer between tracks; the
    // options ticked as it starts hold for all of its tracks.
    void BtExecuteClick();
    // Escape: a batch under way stops after the track it is converting, and the status line
    // reports it as cancelled; otherwise Escape does nothing.
    void escapePressed();
    // Whether Execute is under way: a front end asked to close the window meanwhile stops the
    // batch (escapePressed) and closes it once Execute has returned.
    bool executing() const noexcept { return m_executing; }
    // The clock the batch's count is paced by (tests set their own).
    void setClock(ProgressPace::Clock clock) { m_clock = std::move(clock); }
    // "Run GR": starts the game from the remembered folder if it is there: through the system,
    // else through wine, else the status line says that nothing here can start it.
    void BTRunGRClick();
    // "?": shows the About box.
    void BtAboutClick();

    // "Preview": opens the preview window on the first of the tracks Execute would convert now.
    void BtPreviewClick();
    // The preview window's previous (-1) and next (+1) buttons; they stop at either end.
    void previewStep(int delta);
    // The preview window was closed: nothing is drawn until "Preview" opens it again.
    void previewClosed();
    // A check box or the edit box changed: an open preview is drawn anew, and the status line
    // says what Execute would take now.
    void optionsChanged();
    // A resize of the preview window has settled: the pictures are drawn anew when the side
    // they are shown at is not the one they were drawn for.
    void previewResized();
    // Files or folders dropped onto the window: their tracks become the chosen files, as if
    // chosen with "..."; a drop without any is refused in the status line.
    void dropFiles(const std::vector<std::string>& dropped);
    // The full names the program was started with (command_line.h), after FormCreate: their
    // tracks are chosen as a drop's are, and the preview opens on the first of them; a name
    // that is missing or no track shows its error there.
    void openNames(const std::vector<std::string>& names);

    // The tracks Execute would convert now: the file the edit box names, if it names one,
    // else the chosen files less those of a folder that are the output of another of them
    // with the options ticked now (batchSources). Full names.
    std::vector<std::string> filesToConvert() const;

    OpenDialogState OpenDialog1;

    Answer lastAnswer() const noexcept { return m_converter.lastAnswer(); }

  private:
    // What Execute would start now: the one file the edit box names, or the batch.
    struct Run {
        std::vector<std::string> files;
        bool single = false;
        std::size_t leftOut = 0;
    };
    Run currentRun() const;
    // Why nothing is chosen, while the choice that gave the reason stands: the preview's page
    // and Execute's status text. Forgotten once the edit box shows another text.
    PreviewPage nothingChosenPage();
    std::string nothingChosenStatus();
    // The edit box holds a text the user typed, naming nothing.
    bool typedNameGivesNothing(const std::string& typed) const;
    // FormCreate's work.
    void readSettings();
    // Runs the dialog and keeps the choice; after OK the working directory is the chosen
    // files' folder.
    bool runOpenDialog();
    // Shows an error that left a handler in the error box.
    void showError(const std::exception& error);
    // Converts one track and counts what happened.
    void transform(const std::string& name, ExecuteReport& report);
    // Shows the chosen files' bare names in the edit box; FileName ends at the last of them.
    void showChosenNames();
    // A drop's tracks become the chosen files when they lie in one folder; true when taken.
    bool chooseTracks(const DroppedTracks& tracks);
    // Draws the preview's current page when it is open: shows it as drawing at once, and the
    // drawn page when the drawing ends, unless a newer request came first.
    void refreshPreview();
    void refreshPreview(const Run& run);
    // The choice changed: the status line says what Execute would take now (choiceStatusText).
    void showChoiceStatus(const Run& run);
    void showPreviewPage(PreviewPage page);

    // The options as the check boxes stand now.
    ConversionOptions checkedOptions() const;
    // ConversionHost: the options are read from the check boxes each time, except during
    // Execute, which takes them as they stood when it started.
    ConversionOptions options() const override;
    Answer askOverwrite(const std::string& message) override;

    WindowView& m_view;
    TrackConverter m_converter{*this};
    bool m_executing = false;
    bool m_stopRequested = false;   // Escape during a batch
    ConversionOptions m_runOptions; // the options the Execute under way started with
    ProgressPace::Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    bool m_previewOpen = false;
    bool m_previewPlaced = false; // since it opened
    int m_previewDrawnSide = 0;   // the picture side the page on show was asked for at
    std::string m_previewFile;    // the track the preview shows, kept while it stays chosen
    PreviewPage m_previewShown;   // the page on show
    LatestDrawing m_drawing{m_view};
    bool m_showingNames = false; // the edit box changes because the chosen files did
    // Why the list of chosen files is empty: the last batch converted it, or was cancelled.
    ExecuteReport::EmptyList m_emptyList = ExecuteReport::EmptyList::NeverChosen;
    // Chosen files taken as the tracks of a folder: left out when they are the output of
    // another chosen track.
    std::set<std::string> m_foundInFolder;
    std::string m_shownNames; // the edit box's text as the last choice showed it
    // Names that gave no track (the command line): why, while the edit box shows `pathText`.
    struct NothingTaken {
        std::string pathText;
        PreviewPage page;
        std::string status;
    };
    std::optional<NothingTaken> m_nothingTaken;
};

} // namespace mc
