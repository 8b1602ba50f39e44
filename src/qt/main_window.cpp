#include "main_window.h"

#include "about_box.h"
#include "dialogs.h"
#include "look.h"

#include "window/app_config.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace mc {

MainWindow::MainWindow(bool nativeDialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_nativeDialogs(nativeDialogs) {
    buildControls();
    m_form.FormCreate();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    setObjectName(QStringLiteral("MarrowgateCircuiteer"));
    setWindowTitle(QString::fromLatin1(config::kProgramName));
    setWindowIcon(ui::programIcon());
    setFont(ui::formFont());
    const ui::Scale s(this);

    // Created in the form's order; positions and sizes at 96 pixels per inch.
    const auto button = [&](const char* name, const char* caption, QRect r) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(s(r));
        b->setAutoDefault(true); // Enter clicks the focused button; no button is the default
        return b;
    };
    BtExecute = button("BtExecute", "Execute", {87, 86, 75, 25});
    BtAbout = button("BtAbout", "?", {213, 124, 21, 21});
    BtAbout->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    ChkBxReflect = new QCheckBox(QStringLiteral("Mirroring"), this);
    ChkBxReflect->setObjectName(QStringLiteral("ChkBxReflect"));
    ChkBxReflect->setGeometry(s({40, 56, 73, 17}));
    ChkBxReverse = new QCheckBox(QStringLiteral("Reversing"), this);
    ChkBxReverse->setObjectName(QStringLiteral("ChkBxReverse"));
    ChkBxReverse->setGeometry(s({120, 56, 73, 17}));
    BTRunGR = button("BTRunGR", "Run GR", {156, 124, 57, 21});
    EdPath = new QLineEdit(this);
    EdPath->setObjectName(QStringLiteral("EdPath"));
    EdPath->setGeometry(s({8, 24, 193, 21}));
    EdPath->setMaxLength(32767); // Qt's largest: no practical limit
    BtPath = button("BtPath", "...", {200, 24, 21, 21});
    BtPath->raise(); // overlaps the edit box's last column

    // Tab order: Mirroring, Reversing, Execute, (?), Run GR, the edit box, "...".
    setTabOrder(ChkBxReflect, ChkBxReverse);
    setTabOrder(ChkBxReverse, BtExecute);
    setTabOrder(BtExecute, BTRunGR);
    setTabOrder(BTRunGR, EdPath);
    setTabOrder(EdPath, BtPath);
    ChkBxReflect->setFocus();

    connect(BtExecute, &QPushButton::clicked, this, [this] { m_form.BtExecuteClick(); });
    connect(BtAbout, &QPushButton::clicked, this, [this] { m_form.BtAboutClick(); });
    connect(BTRunGR, &QPushButton::clicked, this, [this] { m_form.BTRunGRClick(); });
    connect(BtPath, &QPushButton::clicked, this, [this] { m_form.BtPathClick(); });

    // Client area 234 x 148 (242 x 179 with the frame); the width is fixed, the height is
    // the user's.
    const QSize client = s(QSize(234, 148));
    setFixedWidth(client.width());
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(client);
    move(s(QPoint(315, 138)));
}

std::string MainWindow::pathText() const {
    return EdPath->text().toStdString();
}

void MainWindow::setPathText(const std::string& text) {
    EdPath->setText(QString::fromStdString(text));
}

bool MainWindow::mirroringChecked() const {
    return ChkBxReflect->isChecked();
}

bool MainWindow::reversingChecked() const {
    return ChkBxReverse->isChecked();
}

void MainWindow::setExecuteEnabled(bool enabled) {
    BtExecute->setEnabled(enabled);
}

int MainWindow::showWarning(const std::string& text) {
    return dialogs::warning(QString::fromStdString(text));
}

std::int32_t MainWindow::askOverwrite(const std::string& text) {
    return dialogs::overwriteQuestion(this, QString::fromStdString(text));
}

void MainWindow::showError(const std::string& text) {
    dialogs::error(QString::fromStdString(text));
}

bool MainWindow::runOpenDialog(OpenDialogState& state) {
    return dialogs::openFiles(this, state, m_nativeDialogs);
}

void MainWindow::shellExecute(const std::string& verb, const std::string& target) {
    dialogs::openWithSystem(this, QString::fromStdString(verb), QString::fromStdString(target));
}

void MainWindow::showAboutBox() {
    if (m_aboutBox)
        m_aboutBox->exec();
}

} // namespace mc
