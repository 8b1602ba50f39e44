#pragma once
// The main window's controls, with their geometry, fonts and tab order, and Qt's dialogs.
// What a click does is decided by TMarrowgateCircuiteer; this class only shows it.

#include "window/main_form.h"
#include "window/window_view.h"

#include <QThreadPool>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mc::qt {

class AboutBox;
class FormWidgets;
class PreviewWindow;

class MainWindow : public QWidget, public WindowView {
    Q_OBJECT

  public:
    // Builds the controls and runs FormCreate (which reads the settings file, and on a first
    // start asks for the game's executable) before the window is shown. With `nativeDialogs`
    // false the file dialog is Qt's own.
    explicit MainWindow(bool nativeDialogs = true, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setAboutBox(AboutBox* aboutBox) { m_aboutBox = aboutBox; }
    TMarrowgateCircuiteer& form() { return m_form; }

    // Controls, named as in the form.
    QPushButton* BtExecute = nullptr;
    QPushButton* BtAbout = nullptr;
    QCheckBox* ChkBxReflect = nullptr;
    QCheckBox* ChkBxReverse = nullptr;
    QPushButton* BTRunGR = nullptr;
    QLineEdit* EdPath = nullptr;
    QPushButton* BtPath = nullptr;
    QPushButton* BtPreview = nullptr;
    // The status line under the controls: the text in two lines, broken and cut short as
    // statusLines() says, the whole of it in the tooltip (shown on an inactive window too).
    QLabel* LbStatus = nullptr;

    // The preview window once "Preview" has opened it.
    PreviewWindow* previewWindow() const { return m_preview; }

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
    bool systemOpens(const std::string& file) const override;
    bool programOnPath(const std::string& name) const override;
    void startProgram(const std::string& program, const std::string& argument) override;
    void setStatusText(const std::string& text) override;
    void placePreview() override;
    void showPreview(const PreviewPage& page) override;
    PreviewPictureSize previewPictureSize() const override;
    void runInBackground(std::function<void()> work, std::function<void()> done) override;
    // Between the tracks of a batch: the window repaints and takes the user's input (Escape
    // stops the batch, the close box stops it and closes the window after it). The batch
    // stays on this thread, with the overwrite question and the check boxes it reads: events
    // handled here reach the behaviour, which refuses what would change the batch under way.
    void keepResponsive() override;

  protected:
    // Escape stops a running batch after its current track.
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the window while a batch runs stops the batch; the window closes when it ends.
    void closeEvent(QCloseEvent* event) override;
    // Files and folders dropped from a file manager choose the tracks among them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();

    std::unique_ptr<FormWidgets> m_controls; // the form's widgets, as the table made them
    bool m_nativeDialogs;
    bool m_closeAfterBatch = false;
    AboutBox* m_aboutBox = nullptr;
    PreviewWindow* m_preview = nullptr;
    QThreadPool m_pool; // draws the preview's pages
    TMarrowgateCircuiteer m_form{*this};
};

} // namespace mc::qt
