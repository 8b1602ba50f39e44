#pragma once
// The main window's behaviour, without a toolkit: the settings file and the locate step at
// start, choosing files, converting them one by one or as a batch, starting the game, the
// About box and the error box. A front end shows it through a WindowView and calls the
// handlers below when its controls are clicked.

#include "window/open_dialog_state.h"
#include "window/window_view.h"

#include "convert/converter.h"

#include <cstdint>
#include <string>

namespace mc {

class TMarrowgateCircuiteer : private ConversionHost {
  public:
    static constexpr const char* kSettingsFileName = "MarrowgateCircuiteer.ini";
    static constexpr const char* kLocateMessage = "Please locate Generally.exe!";
    static constexpr const char* kGameFileName = "GeneRally.exe";

    explicit TMarrowgateCircuiteer(WindowView& view);

    // Reads the settings file in the working directory; on a first start asks the user to
    // locate the game's executable and stores its folder. Run once, before the window shows.
    void FormCreate();
    // "...": runs the file dialog and shows the chosen names in the edit box.
    void BtPathClick();
    // "Execute": converts the file the edit box names, or else each file chosen with "...".
    // Execute is disabled meanwhile and enabled again before any error box.
    void BtExecuteClick();
    // "Run GR": starts the game from the remembered folder if it is there.
    void BTRunGRClick();
    // "?": shows the About box.
    void BtAboutClick();

    OpenDialogState OpenDialog1;

    std::int32_t lastAnswer() const noexcept { return m_converter.lastAnswer(); }

  private:
    // Runs the dialog; after OK the working directory is the chosen files' folder.
    bool runOpenDialog();
    // Shows an error that left a handler in the error box.
    void showError(const std::exception& error);

    // ConversionHost: the options are read from the check boxes each time.
    bool mirroring() const override;
    bool reversing() const override;
    std::int32_t askOverwrite(const std::string& message) override;

    WindowView& m_view;
    TrackConverter m_converter{*this};
};

} // namespace mc
