#include "platform_qt.h"

#include "window/app_config.h"
#include "paths.h"
#include "shell_execute.h"

#include "convert/converter.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QUrl>

namespace mc {

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

namespace {

// A message box that tells its close box apart from its buttons and the Escape key.
class WarningBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCloseBox = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closedByCloseBox = true;
        QMessageBox::closeEvent(event);
    }
};

// The dialog's filter text "a|b|c|d" as Qt filters "a (b)".
QStringList qtFilters()
{
    const QStringList parts = QString::fromLatin1(OpenDialogState::kFilter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // "GeneRallyTracks Files (*.trk)" already shows its pattern; "GeneRally" does not.
        filters << (description.contains(u'(') ? description : description + " (" + parts[i + 1] + ")");
    }
    return filters;
}

} // namespace

int QtPlatform::warningOk(const QString& text)
{
    WarningBox box(QMessageBox::Warning, QStringLiteral("Warnung"), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.closedByCloseBox ? 2 : 1;
}

std::int32_t QtPlatform::askOverwrite(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warnung"), text, QMessageBox::NoButton, parent);
    // One role for all five keeps them in this order on every platform.
    const std::pair<const char*, std::int32_t> buttons[] = {
        {"&Ja", answer::Yes},       {"&Nein", answer::No},       {"Abbrechen", answer::Cancel},
        {"&Alle Nein", answer::NoToAll}, {"A&lle Ja", answer::YesToAll},
    };
    QPushButton* added[5] = {};
    for (int i = 0; i < 5; ++i) {
        added[i] = box.addButton(QString::fromUtf8(buttons[i].first), QMessageBox::ActionRole);
        added[i]->setProperty("answerCode", buttons[i].second);
    }
    box.setDefaultButton(added[0]);
    box.setEscapeButton(added[2]);
    // Centred on the screen, not on the window.
    box.adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    return clicked ? clicked->property("answerCode").toInt() : answer::Cancel;
}

void QtPlatform::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(config::kProgramName), errorBoxText(text),
                    QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool QtPlatform::runOpenDialog(QWidget* parent, OpenDialogState& state)
{
    state.files.clear();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles); // several at once, existing files only
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !m_nativeDialog);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = qtFilters();
    dialog.setNameFilters(filters);
    const int index = std::clamp(state.filterIndex, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters[index - 1]);
    if (!state.initialDir.isEmpty())
        dialog.setDirectory(state.initialDir);
    if (!state.fileName.isEmpty())
        dialog.selectFile(state.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& file : dialog.selectedFiles())
        state.files << paths::native(file);
    if (state.files.isEmpty())
        return false;
    state.fileName = state.files.first();
    state.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (state.filterIndex < 1)
        state.filterIndex = 1;
    return true;
}

void QtPlatform::shellExecute(QWidget* owner, const QString& verb, const QString& target)
{
#ifdef _WIN32
    shellExecuteWindows(owner ? reinterpret_cast<void*>(owner->winId()) : nullptr, verb.toStdWString(),
                        target.toStdWString());
#else
    (void)owner;
    (void)verb;
    // The system's default handler: a web address goes to the browser, a file to the
    // program registered for it. No shell is involved, so the name is taken as it stands.
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
#endif
}

} // namespace mc
