#include "dialogs.h"

#include "convert/converter.h"
#include "look.h"

#include "window/app_config.h"
#include "text/language.h"
#include "window/form_layout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>

#include <algorithm>

namespace mc::qt::dialogs {

namespace {

// A message box that tells its close box apart from its buttons and the Escape key.
class WarningBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool closedByCloseBox = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        closedByCloseBox = true;
        QMessageBox::closeEvent(event);
    }
};

} // namespace

bool installQtTexts(QCoreApplication& app) {
    const QString language = QString::fromLatin1(text::language());
    QLocale::setDefault(QLocale(language));
    if (language == QLatin1String("en"))
        return true; // Qt's own texts are English
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

WarningAnswer warning(const QString& text) {
    WarningBox box(QMessageBox::Warning, ui::text(form::kWarningTitle), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(ui::text(form::kOkCaption));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.closedByCloseBox ? WarningAnswer::Closed : WarningAnswer::Ok;
}

namespace {
// The property that holds a button's place in the layout table's list of answers.
constexpr const char* kAnswerIndex = "answerIndex";
} // namespace

Answer overwriteAnswer(const QAbstractButton* clicked) {
    if (!clicked)
        return form::kOverwriteEscape;
    bool isIndex = false;
    const int index = clicked->property(kAnswerIndex).toInt(&isIndex);
    if (!isIndex || index < 0 || index >= static_cast<int>(form::kOverwriteButtons.size()))
        return form::kOverwriteEscape;
    return form::kOverwriteButtons[static_cast<std::size_t>(index)].answer;
}

Answer overwriteQuestion(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, ui::text(form::kWarningTitle), text,
                    QMessageBox::NoButton, parent);
    // One role for all five keeps them in the table's order on every platform.
    for (std::size_t i = 0; i < form::kOverwriteButtons.size(); ++i) {
        const form::AnswerButton& answer = form::kOverwriteButtons[i];
        QPushButton* button = box.addButton(ui::text(answer.caption), QMessageBox::ActionRole);
        button->setProperty(kAnswerIndex, static_cast<int>(i));
        if (answer.answer == form::kOverwriteDefault)
            box.setDefaultButton(button);
        if (answer.answer == form::kOverwriteEscape)
            box.setEscapeButton(button);
    }
    // Centred on the screen, not on the window.
    box.adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
    return overwriteAnswer(box.clickedButton());
}

void error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(config::kProgramName), text,
                    QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(ui::text(form::kOkCaption));
    box.exec();
}

QStringList nameFilters() {
    QStringList filters;
    for (const FileFilter& filter : fileFilters())
        filters << QString::fromStdString(filter.description) + " (" +
                       QString::fromStdString(filter.pattern) + ")";
    return filters;
}

std::optional<OpenDialogChoice> openFiles(QWidget* parent, const OpenDialogState& state,
                                          bool native) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles); // several at once, existing files only
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !native);
    // Qt shows a filter's pattern after its description unless told not to: the entries
    // then read "GeneRallyTracks Files (*.trk)" and "GeneRally", as the filter text gives them.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = nameFilters();
    dialog.setNameFilters(filters);
    const int index = std::clamp(state.FilterIndex, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters[index - 1]);
    if (!state.InitialDir.empty())
        dialog.setDirectory(QString::fromStdString(state.InitialDir));
    if (!state.FileName.empty())
        dialog.selectFile(QString::fromStdString(state.FileName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    OpenDialogChoice choice;
    for (const QString& file : dialog.selectedFiles())
        choice.files.push_back(QDir::toNativeSeparators(file).toStdString());
    // With the details hidden Qt names the selected entry by its description alone.
    choice.filterIndex = state.FilterIndex;
    const std::vector<FileFilter> entries = fileFilters();
    const QString selected = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (selected == filters[i] ||
            selected == QString::fromStdString(entries[std::size_t(i)].description))
            choice.filterIndex = static_cast<int>(i) + 1;
    return choice;
}

void startProgram(const QString& program, const QString& argument) {
    QProcess::startDetached(program, {argument}, QDir::currentPath());
}

} // namespace mc::qt::dialogs
