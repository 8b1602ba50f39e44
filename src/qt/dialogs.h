#pragma once
// Qt's standard dialogs as the window shows them: the message boxes with the platform's
// German texts in every language, the open-file dialog on the window's dialog state, and the
// system's default action for a file or web address.

#include "window/open_dialog_state.h"
#include "window/window_view.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QCoreApplication;
class QWidget;

namespace mc::qt::dialogs {

// Qt's own texts (the file dialog, its buttons) in the program's language, for the whole
// program. False when Qt's translation is not installed: the dialogs then read in English.
bool installQtTexts(QCoreApplication& app);

// "Warnung", warning icon, one "OK" that Enter and Escape answer too.
WarningAnswer warning(const QString& text);
// The overwrite question; Escape and the close box answer Cancel.
Answer overwriteQuestion(QWidget* parent, const QString& text);
// The answer of the button the question was closed with; none (Escape, the close box) or a
// button that is none of the question's answers as Escape does.
Answer overwriteAnswer(const QAbstractButton* clicked);
// "MarrowgateCircuiteer", error icon, the text as given, "OK".
void error(const QString& text);

// The filter list as Qt takes it: "description (pattern)" each, shown as the description.
QStringList nameFilters();
// Runs the open-file dialog as `state` sets it up, as WindowView::runOpenDialog describes.
// With `native` false it is Qt's own dialog whatever the desktop offers.
std::optional<OpenDialogChoice> openFiles(QWidget* parent, const OpenDialogState& state,
                                          bool native);

// Applies `verb` (empty: the default action) to a file or web address. Failures are not
// reported.
void openWithSystem(QWidget* owner, const QString& verb, const QString& target);
// Whether the system has a program that opens `file` by its default action: always on
// Windows; elsewhere, when xdg-mime names a default program for the file's type.
bool systemOpens(const QString& file);
// Starts `program` with `argument` in the working directory, without waiting for it.
void startProgram(const QString& program, const QString& argument);

} // namespace mc::qt::dialogs
