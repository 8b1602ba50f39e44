#pragma once
// The services of the desktop that the window uses: message boxes, the open-file dialog and
// starting a file or web address with the system's default action. The program uses
// QtPlatform; the tests put a scripted one in its place.

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

namespace mc {

// The state the open-file dialog keeps between runs; the program relies on each item.
struct OpenDialogState {
    // Entries: 1 = track files (*.trk), 2 = the game's executable only.
    static constexpr const char* kFilter = "GeneRallyTracks Files (*.trk)|*.trk|GeneRally|GeneRally.exe";
    int filterIndex = 1;
    QString initialDir;  // kept without a final separator
    QString fileName;    // pre-filled name; after OK the first chosen name
    QStringList files;   // full names chosen in the last run, in the dialog's order
};

class Platform {
public:
    virtual ~Platform() = default;

    // A warning box with one "OK" button that Enter and Escape answer (1); the close box
    // answers 2.
    virtual int warningOk(const QString& text) = 0;
    // The overwrite question: "Warnung", buttons "&Ja", "&Nein", "Abbrechen", "&Alle Nein",
    // "A&lle Ja", Yes the default, Escape and the close box Cancel. Returns the answer code.
    virtual std::int32_t askOverwrite(QWidget* parent, const QString& text) = 0;
    // The application's error box: title "MarrowgateCircuiteer", error icon, one OK.
    virtual void showError(const QString& text) = 0;
    // Runs the dialog on `state`. Empties the list first; on OK fills it and the file name
    // and stores the filter chosen, and returns true.
    virtual bool runOpenDialog(QWidget* parent, OpenDialogState& state) = 0;
    // Starts `target` (a file or a web address) with the system's action `verb` (empty: the
    // default action). Failures are not reported.
    virtual void shellExecute(QWidget* owner, const QString& verb, const QString& target) = 0;
};

// The error box's text: the message, with "." appended when its last character sorts
// after ".".
QString errorBoxText(const QString& message);

} // namespace mc
