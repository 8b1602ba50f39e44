#include "window/main_form.h"

#include "window/error_text.h"
#include "window/ini_file.h"
#include "window/paths.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace mc {

namespace {
constexpr const char* kSection = "DIR";
constexpr const char* kKey = "Path";
constexpr const char* kNoGameFolder = "notspecified";
constexpr const char* kTracksFolder = "Tracks";
constexpr std::size_t kTracksLength = 6; // "Tracks", appended to the game folder at start
} // namespace

TMarrowgateCircuiteer::TMarrowgateCircuiteer(WindowView& view) : m_view(view) {}

void TMarrowgateCircuiteer::showError(const std::exception& error) {
    m_view.showError(errorBoxText(error.what()));
}

void TMarrowgateCircuiteer::FormCreate() {
    IniFile ini(
        paths::toFsPath(paths::workingDirectory() + paths::separator() + kSettingsFileName));
    if (!ini.keyExists(kSection, kKey) && m_view.showWarning(kLocateMessage) == WindowView::kOk) {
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
        paths::withoutFinalSeparator(gameFolder + kTracksFolder + paths::separator());
}

bool TMarrowgateCircuiteer::runOpenDialog() {
    bool chosen = false;
    try {
        chosen = m_view.runOpenDialog(OpenDialog1);
    } catch (...) {
        OpenDialog1.Files.clear(); // nothing of a choice that could not be taken whole
        throw;
    }
    if (!chosen || OpenDialog1.Files.empty()) {
        OpenDialog1.Files.clear();
        return false;
    }
    // The dialog leaves the working directory at the folder of the chosen files: a bare name
    // in the edit box then names the chosen file.
    std::error_code ignored;
    std::filesystem::current_path(paths::toFsPath(paths::pathPart(OpenDialog1.Files.front())),
                                  ignored);
    return true;
}

void TMarrowgateCircuiteer::BtPathClick() {
    try {
        if (!runOpenDialog())
            return;
        std::string shown;
        for (std::size_t i = 0; i < OpenDialog1.Files.size(); ++i) {
            const std::string& name = OpenDialog1.Files[i];
            OpenDialog1.FileName = name;
            shown += (i == 0 ? "" : "; ") + paths::fileNamePart(name);
        }
        m_view.setPathText(shown);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TMarrowgateCircuiteer::BtExecuteClick() {
    m_view.setExecuteEnabled(false);
    try {
        const std::string typed = m_view.pathText();
        if (paths::fileExists(typed)) {
            // One file: an earlier Yes to All or No to All still answers for it.
            m_converter.TransformFile(paths::toFsPath(paths::absolute(typed)));
        } else {
            m_converter.setLastAnswer(answer::None);
            for (const std::string& name : OpenDialog1.Files) {
                OpenDialog1.FileName = name;
                m_converter.TransformFile(paths::toFsPath(name));
                if (m_converter.lastAnswer() == answer::Cancel)
                    break;
            }
            OpenDialog1.Files.clear(); // not reached when a file failed: the list stays
        }
    } catch (const std::exception& e) {
        // Execute is usable again by the time the error box shows.
        m_view.setExecuteEnabled(true);
        showError(e);
        return;
    }
    m_view.setExecuteEnabled(true);
}

void TMarrowgateCircuiteer::BTRunGRClick() {
    std::string game = OpenDialog1.InitialDir;
    game.resize(game.size() - std::min(kTracksLength, game.size()));
    game += kGameFileName;
    if (paths::fileExists(game))
        m_view.shellExecute("", paths::absolute(game));
}

void TMarrowgateCircuiteer::BtAboutClick() {
    m_view.showAboutBox();
}

bool TMarrowgateCircuiteer::mirroring() const {
    return m_view.mirroringChecked();
}

bool TMarrowgateCircuiteer::reversing() const {
    return m_view.reversingChecked();
}

std::int32_t TMarrowgateCircuiteer::askOverwrite(const std::string& message) {
    return m_view.askOverwrite(message);
}

} // namespace mc
