#pragma once
// The main window: the controls of the form, the boxes and the file dialog, shown for the
// window's behaviour (TMarrowgateCircuiteer), which takes every decision.

#include "form_controls.h"
#include "form_keys.h"

#include "window/main_form.h"
#include "window/window_view.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mc::win32 {

class AboutBox;
class FormStyle;
class PreviewWindow;

class MainWindow : public WindowView {
  public:
    // Builds the window and its controls, hidden, and runs FormCreate: on a first start the
    // locate step's boxes appear before any window of the program.
    explicit MainWindow(const FormStyle& style);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void show(int showCommand);
    // The names the program was started with, full (TMarrowgateCircuiteer::openNames).
    void openNames(const std::vector<std::string>& names) { m_form.openNames(names); }
    // Handles the form's own keys, or the preview window's, of a message of the message loop;
    // true when done.
    bool handleKey(const MSG& message);

    // The form's window procedure (form_window.h).
    void attach(HWND window) { m_window = window; }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // WindowView
    std::string pathText() const override;
    void setPathText(const std::string& text) override;
    bool checked(const form::Control& control) const override;
    void setExecuteEnabled(bool enabled) override;
    WarningAnswer showWarning(const std::string& text) override;
    Answer askOverwrite(const std::string& text) override;
    void showError(const std::string& text) override;
    std::optional<OpenDialogChoice> runOpenDialog(const OpenDialogState& state) override;
    void shellExecute(const std::string& verb, const std::string& target) override;
    void showAboutBox() override;
    void setStatusText(const std::string& text) override;
    void placePreview() override;
    void showPreview(const PreviewPage& page) override;
    PreviewPictureSize previewPictureSize() const override;
    void runInBackground(std::function<void()> work, std::function<void()> done) override;
    // Between the tracks of a batch: handles the messages waiting, so that the window
    // repaints and takes Escape (which stops the batch) and the close box (which stops it and
    // closes the window after it). The batch stays on this thread, with the overwrite
    // question and the check boxes it reads; the behaviour refuses what would change it.
    void keepResponsive() override;

  private:
    void buildControls();
    // The owner of a box: the window once it shows, nothing before (the locate step).
    HWND boxOwner() const;
    void onCommand(HWND control, int notification);
    // Files and folders dropped from the file manager.
    void onDropFiles(HDROP drop);

    const FormStyle& m_style;
    HWND m_window = nullptr;
    FormKeys m_keys;
    HWND m_lastFocus = nullptr;
    bool m_executeHadFocus = false;
    bool m_closeAfterBatch = false; // the close box was clicked during a batch

    std::optional<FormControls> m_controls; // the form's controls, as the table made them
    // Controls, named as in the form.
    HWND BtExecute = nullptr;
    HWND BtAbout = nullptr;
    HWND BTRunGR = nullptr;
    HWND EdPath = nullptr;
    HWND BtPath = nullptr;
    HWND BtPreview = nullptr;
    HWND LbStatus = nullptr;
    HWND m_statusTip = nullptr; // the status line's whole text, when the line cuts it short

    TMarrowgateCircuiteer m_form{*this};
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<PreviewWindow> m_preview; // made when first shown
    std::atomic<int> m_working{0};            // threads drawing for the preview
};

} // namespace mc::win32
