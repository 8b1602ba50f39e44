#pragma once
// The main window: choose track files, tick the options, Execute; start the game; About.

#include "platform.h"

#include "convert/converter.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace mc {

class TAboutBox;

class TMarrowgateCircuiteer : public QWidget, private ConversionHost {
    Q_OBJECT

public:
    static constexpr const char* kSettingsFileName = "MarrowgateCircuiteer.ini";
    static constexpr const char* kLocateMessage = "Please locate Generally.exe!";

    // Builds the controls and runs FormCreate (which reads the settings file, and on a first
    // start asks for the game's executable) before the window is shown.
    explicit TMarrowgateCircuiteer(Platform& platform, QWidget* parent = nullptr);
    ~TMarrowgateCircuiteer() override;

    void setAboutBox(TAboutBox* aboutBox) { m_aboutBox = aboutBox; }

    // Controls, named as in the form.
    QPushButton* BtExecute = nullptr;
    QPushButton* BtAbout = nullptr;
    QCheckBox* ChkBxReflect = nullptr;
    QCheckBox* ChkBxReverse = nullptr;
    QPushButton* BTRunGR = nullptr;
    QLineEdit* EdPath = nullptr;
    QPushButton* BtPath = nullptr;
    OpenDialogState OpenDialog1;

    std::int32_t lastAnswer() const { return m_converter.lastAnswer(); }

public slots:
    void BtExecuteClick();
    void BtPathClick();
    void BtAboutClick();
    void BTRunGRClick();

private:
    void FormCreate();
    void buildControls();
    // Runs the file dialog; after OK the working directory is the chosen files' folder.
    bool runOpenDialog();
    // Runs an event handler's work; an error that leaves it is shown in the error box.
    template <typename Work>
    void guarded(Work&& work);

    // ConversionHost: the options are read from the check boxes each time.
    bool mirroring() const override;
    bool reversing() const override;
    std::int32_t askOverwrite(const std::string& message) override;

    Platform& m_platform;
    TrackConverter m_converter{*this};
    TAboutBox* m_aboutBox = nullptr;
};

} // namespace mc
