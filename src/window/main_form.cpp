#include "window/main_form.h"

#include "platform/fs_path.h"
#include "window/batch_sources.h"
#include "window/command_line.h"
#include "window/dropped_tracks.h"
#include "window/error_text.h"
#include "window/file_trust.h"
#include "window/game_start.h"
#include "window/ini_file.h"
#include "window/paths.h"
#include "window/status_text.h"
#include "window/track_preview.h"

#include "track/track_error.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace mc {

namespace {
constexpr const char* kSection = "DIR";
constexpr const char* kKey = "Path";
constexpr const char* kNoGameFolder = "notspecified";
// Appended to the game folder at start; "Run GR" takes it off again.
constexpr std::string_view kTracksFolder = "Tracks";

// The working directory at the folder of `name`, as the file dialog leaves it.
void enterFolderOf(const std::string& name) {
    std::error_code ignored;
    std::filesystem::current_path(platform::pathFromUtf8(paths::pathPart(name)), ignored);
}

// A drop, or names on the command line, of one item that gives no track: its bare name and
// why.
std::optional<UntakenItem> untakenItem(const std::vector<std::string>& items) {
    if (items.size() != 1)
        return std::nullopt;
    const std::string full = paths::absolute(items.front());
    const std::optional<std::string> why = untakenNameReason(full);
    if (!why)
        return std::nullopt;
    return UntakenItem{paths::fileNamePart(paths::withoutFinalSeparator(full)), *why};
}

} // namespace

TMarrowgateCircuiteer::TMarrowgateCircuiteer(WindowView& view) : m_view(view) {}

void TMarrowgateCircuiteer::showError(const std::exception& error) {
    m_view.showError(errorBoxText(error.what()));
}

void TMarrowgateCircuiteer::FormCreate() {
    try {
        readSettings();
    } catch (const std::exception& e) {
        showError(e); // the window opens all the same
    }
}

void TMarrowgateCircuiteer::readSettings() {
    IniFile ini(
        platform::pathFromUtf8(paths::workingDirectory() + paths::separator() + kSettingsFileName));
    if (const auto refusal = ini.refusal()) // another user's: the defaults, nothing asked
        m_view.setStatusText(std::string(*refusal));
    else if (!ini.keyExists(kSection, kKey) &&
             m_view.showWarning(text::tr(kLocateMessage)) == WarningAnswer::Ok) {
        OpenDialog1.FilterIndex = OpenDialogState::kGameFilter;
        try {
            if (runOpenDialog())
                ini.writeString(kSection, kKey, paths::pathPart(OpenDialog1.FileName));
        } catch (const std::exception& e) {
            // Reported, and the window opens all the same, with the dialog set up below. The
            // folder just located still serves this session; the next start asks again.
            showError(e);
        }
        OpenDialog1.FilterIndex = OpenDialogState::kTrackFilter;
        // The game's executable is no track: neither to convert nor to offer in the first "...".
        OpenDialog1.Files.clear();
        OpenDialog1.FileName.clear();
    }
    const std::string gameFolder = ini.readString(kSection, kKey, kNoGameFolder);
    OpenDialog1.InitialDir =
        paths::withoutFinalSeparator(gameFolder + std::string(kTracksFolder) + paths::separator());
}

bool TMarrowgateCircuiteer::runOpenDialog() {
    // Every run empties the list first: a cancelled run, or a choice that could not be taken
    // whole (thrown), leaves it empty.
    OpenDialog1.Files.clear();
    m_foundInFolder.clear(); // the dialog's files are named each
    std::optional<OpenDialogChoice> choice = m_view.runOpenDialog(OpenDialog1);
    if (!choice || choice->files.empty())
        return false;
    OpenDialog1.Files = std::move(choice->files);
    OpenDialog1.FileName = OpenDialog1.Files.front();
    OpenDialog1.FilterIndex = choice->filterIndex;
    // The dialog leaves the working directory at the folder of the chosen files: a bare name
    // in the edit box then names the chosen file.
    enterFolderOf(OpenDialog1.Files.front());
    return true;
}

void TMarrowgateCircuiteer::showChosenNames() {
    std::string shown;
    for (std::size_t i = 0; i < OpenDialog1.Files.size(); ++i) {
        const std::string& name = OpenDialog1.Files[i];
        OpenDialog1.FileName = name;
        shown += (i == 0 ? "" : "; ") + paths::fileNamePart(name);
    }
    m_emptyList = ExecuteReport::EmptyList::NeverChosen;
    m_nothingTaken.reset();
    m_shownNames = shown;
    // The caller draws the preview once for the new choice, not once more for the edit box.
    m_showingNames = true;
    try {
        m_view.setPathText(shown);
    } catch (...) {
        m_showingNames = false;
        throw;
    }
    m_showingNames = false;
}

void TMarrowgateCircuiteer::BtPathClick() {
    if (m_executing)
        return; // the batch under way keeps its list
    try {
        if (runOpenDialog())
            showChosenNames();
        // A cancelled run empties the list all the same: the status line follows.
    } catch (const std::exception& e) {
        showError(e);
    }
    const Run run = currentRun();
    refreshPreview(run);
    showChoiceStatus(run);
}

void TMarrowgateCircuiteer::dropFiles(const std::vector<std::string>& dropped) {
    if (m_executing)
        return; // the batch under way keeps its list
    const DroppedTracks drop = collectDroppedTracks(dropped);
    const bool chosen = chooseTracks(drop);
    if (chosen)
        refreshPreview();
    m_view.setStatusText(
        dropStatusText(drop, chosen ? currentRun().leftOut : 0, untakenItem(dropped)));
}

bool TMarrowgateCircuiteer::chooseTracks(const DroppedTracks& tracks) {
    if (tracks.files.empty() || tracks.folders != 1)
        return false;
    OpenDialog1.Files = tracks.files;
    m_foundInFolder = tracks.foundInFolder;
    enterFolderOf(OpenDialog1.Files.front());
    showChosenNames();
    return true;
}

void TMarrowgateCircuiteer::openNames(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    const DroppedTracks tracks = collectDroppedTracks(names);
    const bool chosen = chooseTracks(tracks);
    const std::string status =
        namesStatusText(tracks, chosen ? currentRun().leftOut : 0, untakenItem(names));
    m_view.setStatusText(status);
    if (chosen) {
        BtPreviewClick();
        return;
    }
    for (const std::string& name : names) {
        if (const std::optional<PreviewPage> page = untakenNamePage(name)) {
            // The reason stays, on the page and for Execute, until the choice changes.
            m_nothingTaken = NothingTaken{m_view.pathText(), *page, status};
            BtPreviewClick();
            return;
        }
    }
}

void TMarrowgateCircuiteer::transform(const std::string& name, ExecuteReport& report) {
    const ConversionOutcome outcome = m_converter.TransformFile(platform::pathFromUtf8(name));
    switch (outcome.kind) {
    case ConversionOutcome::Kind::NothingToDo:
        ++report.current;
        break;
    case ConversionOutcome::Kind::Written:
        report.written.push_back(displayName(outcome.output.filename()));
        break;
    case ConversionOutcome::Kind::IsSource: // not replaced: it stays as it was, and the batch goes
                                            // on
        ++report.kept;
        report.keptSources.push_back(displayName(outcome.output.filename()));
        break;
    case ConversionOutcome::Kind::Kept:
        ++report.kept;
        report.keptNames.push_back(displayName(outcome.output.filename()));
        // A Cancel from an earlier run is asked anew before a file is kept, so this one is
        // this file's answer.
        report.cancelled = m_converter.lastAnswer() == Answer::Cancel;
        break;
    }
}

void TMarrowgateCircuiteer::BtExecuteClick() {
    if (m_executing)
        return; // a click the window took between the tracks of a batch
    m_view.setExecuteEnabled(false);
    m_executing = true;
    m_stopRequested = false;
    m_runOptions = checkedOptions();
    m_view.setStatusText(""); // the last run's outcome is not this one's
    ExecuteReport report;
    std::string current;
    std::optional<std::string> errorText;
    std::vector<std::string> batch; // the batch's tracks
    std::size_t reached = 0;        // the track being converted
    bool keepFailed = false;        // a track failed: the list keeps it and those after it
    try {
        const Run run = currentRun();
        if (run.single) {
            // One file: an earlier Yes to All or No to All still answers for it.
            report.chosen = 1;
            current = run.files.front();
            m_converter.setRunSources({platform::pathFromUtf8(current)});
            transform(current, report);
        } else {
            m_converter.setLastAnswer(Answer::None);
            batch = run.files;
            report.chosen = run.files.size();
            report.leftOut = run.leftOut;
            report.emptyList = m_emptyList;
            if (run.files.empty())
                report.nothingChosen = nothingChosenStatus();
            m_converter.setRunSources(platform::pathsFromUtf8(run.files));
            ProgressPace pace(m_clock);
            const std::size_t total = run.files.size();
            for (std::size_t i = 0; i < total; ++i) {
                current = run.files[i];
                if (pace.due())
                    m_view.showProgress(progressText(i + 1, total, paths::fileNamePart(current)));
                m_view.keepResponsive();
                if (m_stopRequested) { // Escape: the track before was the last one converted
                    report.cancelled = true;
                    report.left = total - i;
                    break;
                }
                OpenDialog1.FileName = current;
                report.left = total - i - 1;
                reached = i;
                keepFailed = true;
                transform(current, report);
                keepFailed = false;
                if (m_converter.lastAnswer() == Answer::Cancel)
                    break;
            }
            if (!run.files.empty())
                m_emptyList = m_converter.lastAnswer() == Answer::Cancel || m_stopRequested
                                  ? ExecuteReport::EmptyList::Cancelled
                                  : ExecuteReport::EmptyList::Converted;
            OpenDialog1.Files.clear(); // not reached when a track failed
            m_foundInFolder.clear();
        }
    } catch (const std::exception& e) {
        const auto* trackError = dynamic_cast<const TrackError*>(&e);
        report.failed =
            trackError ? displayName(trackError->file().filename()) : paths::fileNamePart(current);
        errorText = conversionErrorBoxText(e, paths::fileNamePart(current));
    }
    // The tracks written are done: a second Execute converts the one that failed and those not
    // reached, and the edit box names them.
    if (keepFailed) {
        OpenDialog1.Files.assign(batch.begin() + static_cast<std::ptrdiff_t>(reached), batch.end());
        try {
            showChosenNames();
        } catch (const std::exception&) {
            // the list is kept all the same; the edit box shows what it showed
        }
    }
    // Execute is usable again, and the status line names the file (for a write error, the
    // output), by the time an error box shows.
    m_executing = false;
    m_stopRequested = false;
    m_view.setExecuteEnabled(true);
    m_view.setStatusText(executeStatusText(report));
    if (errorText)
        m_view.showError(*errorText);
    refreshPreview();
}

void TMarrowgateCircuiteer::escapePressed() {
    if (m_executing)
        m_stopRequested = true;
}

void TMarrowgateCircuiteer::BTRunGRClick() {
    std::string game = OpenDialog1.InitialDir;
    game.resize(game.size() - std::min(kTracksFolder.size(), game.size()));
    game += kGameFileName;
    if (!paths::fileExists(game))
        return;
    if (const auto refusal = gameProgramRefusal(platform::pathFromUtf8(game))) {
        m_view.setStatusText(std::string(*refusal));
        return;
    }
    const std::string full = paths::absolute(game);
    switch (chooseGameStarter(m_view.systemOpens(full), m_view.programOnPath(kWineProgram))) {
    case GameStarter::System:
        m_view.shellExecute("", full);
        break;
    case GameStarter::Wine:
        m_view.startProgram(kWineProgram, full); // in the working directory, as the system would
        break;
    case GameStarter::Nothing:
        m_view.setStatusText(kNoGameStarter);
        break;
    }
}

void TMarrowgateCircuiteer::BtAboutClick() {
    m_view.showAboutBox();
}

TMarrowgateCircuiteer::Run TMarrowgateCircuiteer::currentRun() const {
    const std::string typed = m_view.pathText();
    if (paths::fileExists(typed))
        return {{paths::absolute(typed)}, true, 0};
    BatchSources batch = batchSources(OpenDialog1.Files, m_foundInFolder, options());
    return {std::move(batch.sources), false, batch.leftOut.size()};
}

std::vector<std::string> TMarrowgateCircuiteer::filesToConvert() const {
    return currentRun().files;
}

bool TMarrowgateCircuiteer::typedNameGivesNothing(const std::string& typed) const {
    return !typed.empty() && typed != m_shownNames;
}

PreviewPage TMarrowgateCircuiteer::nothingChosenPage() {
    const std::string typed = m_view.pathText();
    if (m_nothingTaken && m_nothingTaken->pathText == typed)
        return m_nothingTaken->page;
    m_nothingTaken.reset();
    if (typedNameGivesNothing(typed))
        if (std::optional<PreviewPage> page = untakenNamePage(paths::absolute(typed)))
            return *page;
    PreviewPage page = emptyPreviewPage();
    if (const std::string why = emptyListText(m_emptyList); !why.empty())
        page.error =
            text::tr("Nothing to do: {why}", {{"why", why}}); // as Execute's status says it
    return page;
}

std::string TMarrowgateCircuiteer::nothingChosenStatus() {
    const std::string typed = m_view.pathText();
    if (m_nothingTaken && m_nothingTaken->pathText == typed)
        return m_nothingTaken->status;
    m_nothingTaken.reset();
    if (typedNameGivesNothing(typed))
        if (const std::optional<std::string> why = untakenNameReason(paths::absolute(typed)))
            return typedNameStatusText({typed, *why});
    return {}; // the list's reason, or none chosen
}

void TMarrowgateCircuiteer::BtPreviewClick() {
    m_previewOpen = true;
    refreshPreview();
}

void TMarrowgateCircuiteer::previewStep(int delta) {
    const std::vector<std::string> files = filesToConvert();
    if (!m_previewOpen || files.empty())
        return;
    const auto at = std::find(files.begin(), files.end(), m_previewFile);
    const std::ptrdiff_t index = at == files.end() ? 0 : at - files.begin();
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(files.size()) - 1;
    m_previewFile =
        files[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index + delta, 0, last))];
    refreshPreview();
}

void TMarrowgateCircuiteer::previewClosed() {
    m_previewOpen = false;
    m_previewPlaced = false;
    m_previewDrawnSide = 0;
    m_previewFile.clear();
    m_previewShown = {};
    m_drawing.cancel();
}

void TMarrowgateCircuiteer::optionsChanged() {
    if (m_showingNames)
        return;
    const Run run = currentRun();
    refreshPreview(run);
    if (!m_executing) // the status line shows the batch's count meanwhile
        showChoiceStatus(run);
}

void TMarrowgateCircuiteer::showChoiceStatus(const Run& run) {
    ChoiceReport choice;
    if (run.single) {
        choice.single = paths::fileNamePart(run.files.front());
    } else if (!run.files.empty()) {
        choice.chosen = run.files.size();
        choice.leftOut = run.leftOut;
    } else {
        choice.nothingChosen = nothingChosenStatus();
        choice.emptyList = m_emptyList;
    }
    m_view.setStatusText(choiceStatusText(choice));
}

void TMarrowgateCircuiteer::previewResized() {
    if (m_previewOpen && m_view.previewPictureSize().pixels != m_previewDrawnSide)
        refreshPreview();
}

void TMarrowgateCircuiteer::showPreviewPage(PreviewPage page) {
    if (!m_previewPlaced) {
        m_view.placePreview();
        m_previewPlaced = true;
    }
    // Taken, not copied: a page drawing anew carries the pictures on show, large on a dense
    // screen, and one is shown at each click on a check box.
    m_previewShown = std::move(page);
    m_view.showPreview(m_previewShown);
}

void TMarrowgateCircuiteer::refreshPreview() {
    if (m_previewOpen)
        refreshPreview(currentRun());
}

void TMarrowgateCircuiteer::refreshPreview(const Run& run) {
    if (!m_previewOpen)
        return;
    const std::vector<std::string>& files = run.files;
    if (files.empty()) {
        m_previewFile.clear();
        m_drawing.cancel();
        showPreviewPage(nothingChosenPage());
        return;
    }
    // The track shown stays while it is still among those Execute would convert.
    const auto at = std::find(files.begin(), files.end(), m_previewFile);
    const std::size_t index = at == files.end() ? 0 : static_cast<std::size_t>(at - files.begin());
    m_previewFile = files[index];
    PreviewRequest request{m_previewFile, index, files.size(), checkedOptions()};
    // The decision about the output is Execute's: with its sources and the answer in force.
    request.runSources = files;
    request.answerInForce = run.single ? m_converter.lastAnswer() : Answer::None;
    // Shown at once, which opens the window: then the size of its pictures is known.
    showPreviewPage(drawingPreviewPage(request, m_previewShown));
    const PreviewPictureSize size = m_view.previewPictureSize();
    request.pictureSize = size.pixels;
    m_previewDrawnSide = size.pixels;
    request.labelScale = size.labelScale;
    m_drawing.request(
        [request](const std::atomic<bool>& superseded) {
            return makePreviewPage(request, superseded);
        },
        [this](const PreviewPage& page) {
            if (m_previewOpen)
                showPreviewPage(page);
        });
}

ConversionOptions TMarrowgateCircuiteer::checkedOptions() const {
    ConversionOptions options;
    for (const ConversionOption& option : kConversionOptions)
        options.*option.chosen =
            m_view.checked(form::controlNamed(form::kMainWindow, option.checkBox));
    return options;
}

ConversionOptions TMarrowgateCircuiteer::options() const {
    return m_executing ? m_runOptions : checkedOptions();
}

Answer TMarrowgateCircuiteer::askOverwrite(const std::string& message) {
    return m_view.askOverwrite(message);
}

} // namespace mc
