/*
 * Gives the form's logic in m_form its window: clicks, keys, drops and edits are passed to m_form,
 * and the small methods below let it read controls, show dialogs and start programs. buildControls
 * makes and connects the widgets before FormCreate runs. The preview window is created on first
 * need. Two things outlast a single call: a close asked for during a batch, kept in
 * m_closeAfterBatch until the Execute handler takes it up, and work in m_pool, whose results come
 * back through the window's event queue.
 */
#include "main_window.h"

#include "about_box.h"
#include "dialogs.h"
#include "form_widgets.h"
#include "look.h"
#include "preview_window.h"

#include "window/accessible_texts.h"
#include "window/app_config.h"
#include "window/form_layout.h"
#include "window/preview_placement.h"
#include "window/status_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <vector>

namespace mc::qt {

MainWindow::MainWindow(bool nativeDialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_nativeDialogs(nativeDialogs) {
    // The view's methods use the control pointers without a check, so the controls have to exist
    // before the form's logic starts.
    buildControls();
    m_form.FormCreate();
}

MainWindow::~MainWindow() {
    // A page still drawing ends before the window it reports to goes.
    m_form.previewClosed();
    // A `done` call still queued after this wait is dropped by Qt together with the window.
    m_pool.waitForDone();
}

void MainWindow::buildControls() {
    setObjectName(ui::text(form::kMainWindow.name));
    setWindowTitle(ui::text(form::kMainWindow.caption));
    setWindowIcon(ui::programIcon());
    setFont(ui::formFont());
    const ui::Scale s(this);

    // Created in the form's order, with its tab order; places at 96 pixels per inch.
    m_controls = std::make_unique<FormWidgets>(form::kMainWindow, *this);
    const FormWidgets& controls = *m_controls;
    BtExecute = controls.get<QPushButton>(form::kBtExecute);
    BtAbout = controls.get<QPushButton>(form::kBtAbout);
    ChkBxReflect = controls.get<QCheckBox>(form::kChkBxReflect);
    ChkBxReverse = controls.get<QCheckBox>(form::kChkBxReverse);
    BTRunGR = controls.get<QPushButton>(form::kBTRunGR);
    EdPath = controls.get<QLineEdit>(form::kEdPath);
    BtPath = controls.get<QPushButton>(form::kBtPath);
    BtPreview = controls.get<QPushButton>(form::kBtPreview);
    LbStatus = controls.get<QLabel>(form::kLbStatus);
    BtPath->raise(); // overlaps the edit box's last column

    // The QPointer turns null should the focused widget be destroyed during the batch. A close put
    // off by closeEvent is carried out here, once the batch has ended, and then the focus no
    // longer matters.
    connect(BtExecute, &QPushButton::clicked, this, [this] {
        // Execute is disabled while it runs, which moves the focus on: it comes back after.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        m_form.BtExecuteClick();
        if (m_closeAfterBatch && !m_form.executing()) {
            m_closeAfterBatch = false;
            close();
            return;
        }
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
    });
    connect(BtAbout, &QPushButton::clicked, this, [this] { m_form.BtAboutClick(); });
    // "?" stays out of the tab order; its key reaches it from the keyboard.
    connect(new QShortcut(QKeySequence(ui::text(form::kAboutKeyName)), this), &QShortcut::activated,
            this, [this] { m_form.BtAboutClick(); });
    connect(BTRunGR, &QPushButton::clicked, this, [this] { m_form.BTRunGRClick(); });
    connect(BtPath, &QPushButton::clicked, this, [this] { m_form.BtPathClick(); });
    connect(BtPreview, &QPushButton::clicked, this, [this] { m_form.BtPreviewClick(); });
    // An open preview follows the options and the name in the edit box.
    for (const form::Control& control : form::kMainWindow.controls)
        if (control.kind == form::Kind::CheckBox)
            connect(controls.get<QCheckBox>(control), &QCheckBox::toggled, this,
                    [this] { m_form.optionsChanged(); });
    // textChanged also fires for a text set by the program, so setPathText reaches optionsChanged
    // as typing does.
    connect(EdPath, &QLineEdit::textChanged, this, [this] { m_form.optionsChanged(); });

    // The status line's tooltip shows while another window is active too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Drops go to the window, the edit box included.
    setAcceptDrops(true);
    EdPath->setAcceptDrops(false);

    // The form's client area and the status line below it; the width is fixed, the height
    // is the user's.
    const QSize client = s(QSize(form::kMainWindow.clientWidth,
                                 form::kMainWindow.clientHeight + form::kStatusLineHeight));
    // Uses the scaled size, so the layout table's width holds at other screen resolutions too.
    setFixedWidth(client.width());
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(client);
    move(s(QPoint(form::kMainWindow.outer.left, form::kMainWindow.outer.top)));
}

std::string MainWindow::pathText() const {
    return EdPath->text().toStdString();
}

void MainWindow::setPathText(const std::string& text) {
    EdPath->setText(QString::fromStdString(text));
}

bool MainWindow::checked(const form::Control& control) const {
    // `control` must be one of the main form's check boxes: the cast inside `get` is unchecked.
    return m_controls->get<QCheckBox>(control)->isChecked();
}

void MainWindow::setExecuteEnabled(bool enabled) {
    BtExecute->setEnabled(enabled);
}

WarningAnswer MainWindow::showWarning(const std::string& text) {
    return dialogs::warning(QString::fromStdString(text));
}

Answer MainWindow::askOverwrite(const std::string& text) {
    return dialogs::overwriteQuestion(this, QString::fromStdString(text));
}

void MainWindow::showError(const std::string& text) {
    dialogs::error(QString::fromStdString(text));
}

std::optional<OpenDialogChoice> MainWindow::runOpenDialog(const OpenDialogState& state) {
    return dialogs::openFiles(this, state, m_nativeDialogs);
}

void MainWindow::shellExecute(const std::string& verb, const std::string& target) {
    dialogs::openWithSystem(this, QString::fromStdString(verb), QString::fromStdString(target));
}

bool MainWindow::systemOpens(const std::string& file) const {
    return dialogs::systemOpens(QString::fromStdString(file));
}

bool MainWindow::programOnPath(const std::string& name) const {
    return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

void MainWindow::startProgram(const std::string& program, const std::string& argument) {
    dialogs::startProgram(QString::fromStdString(program), QString::fromStdString(argument));
}

void MainWindow::showAboutBox() {
    // The box is made after this window and handed over through setAboutBox, so the pointer is
    // tested first. exec returns when the box is closed.
    if (m_aboutBox)
        m_aboutBox->exec();
}

void MainWindow::setStatusText(const std::string& text) {
    const QFontMetrics metrics = LbStatus->fontMetrics();
    // Splits the text by its measured width in the label's own font, with kStatusLines as the
    // limit. The tooltip below gets the whole text, whatever the lines show.
    const std::vector<std::string> lines =
        statusLines(text, LbStatus->width(), form::kStatusLines, [&](std::string_view part) {
            return metrics.horizontalAdvance(ui::text(part));
        });
    QStringList shown;
    for (const std::string& line : lines)
        shown << QString::fromStdString(line);
    LbStatus->setText(shown.join(QLatin1Char('\n')));
    LbStatus->setToolTip(QString::fromStdString(text));
}

void MainWindow::keepResponsive() {
    // Handlers run inside this call, so a key press or a close can re-enter the window before the
    // caller goes on. closeEvent is written with that in mind.
    QApplication::processEvents();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_form.escapePressed(); // does nothing unless a batch runs
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing in mid-batch would pull the window from under the running handler. The batch is told
    // to stop, the event is refused, and the Execute handler calls close() again later;
    // executing() is false by then, so that second event passes through to QWidget.
    if (m_form.executing()) {
        m_form.escapePressed();
        m_closeAfterBatch = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::showPreview(const PreviewPage& page) {
    if (!m_preview)
        m_preview = new PreviewWindow(m_form, this);
    m_preview->showPage(page);
    // Raised and activated only when it was hidden: a new page for a visible preview leaves the
    // focus where the user has it, for instance in the edit box.
    if (!m_preview->isVisible()) {
        m_preview->show();
        m_preview->raise();
        m_preview->activateWindow();
    }
}

PreviewPictureSize MainWindow::previewPictureSize() const {
    // Without a preview window there is nothing to measure, and a default-constructed size is
    // returned.
    if (!m_preview)
        return {};
    return {m_preview->pictureSide(), m_preview->labelScale()};
}

void MainWindow::runInBackground(std::function<void()> work, std::function<void()> done) {
    // The window waits for the pool before it goes, so it is there to take `done`.
    m_pool.start([this, work = std::move(work), done = std::move(done)]() mutable {
        // Runs on a pool thread, so `work` must not touch widgets. `done` is queued to this window
        // and runs in its thread, where it may. The lambda is mutable because a const capture
        // could not be moved from.
        work();
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
}

namespace {

Rect screenRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

void MainWindow::placePreview() {
    if (!m_preview)
        m_preview = new PreviewWindow(m_form, this);
    // The frame the window manager puts round a window, as it does round this one.
    const QRect outer = frameGeometry(), inner = geometry();
    // QRect's right() is left + width - 1, but the one cancels out in the difference. An outer
    // frame at x 100, 416 wide, round an inner area at 108, 400 wide, gives margins of 8 on the
    // left and 515 - 507 = 8 on the right.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Kept in view should the preview have to cover this window.
    const auto onScreen = [](const QWidget* w) {
        // A control's own geometry is relative to its parent, while the placement works in screen
        // coordinates.
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    // Starts as a null rectangle, which united() ignores, so the result spans just the listed
    // controls.
    QRect keep;
    for (const form::Control* control : form::keptInView())
        keep = keep.united(onScreen(m_controls->get<QWidget>(*control)));
    const PreviewPlacement placed =
        mc::placePreview(screenRect(outer), screenRect(keep), m_preview->frameNeeds(frame),
                         screenRect(screen()->availableGeometry()));
    // resize takes the size without the frame, whereas the placement includes it: a placed width
    // of 616 with margins of 8 and 8 makes the preview 600 wide inside.
    m_preview->resize(placed.frame.width - frame.left() - frame.right(),
                      placed.frame.height - frame.top() - frame.bottom());
    m_preview->move(placed.frame.left, placed.frame.top); // the frame's top left
}

namespace {

// Web addresses and other non-local URLs are left out, and null data gives an empty list.
std::vector<std::string> droppedNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                names.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
    return names;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without local files is not accepted, so Qt does not offer its drop to the window.
    if (!droppedNames(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> names = droppedNames(event->mimeData());
    if (names.empty())
        return;
    // Accepted before the form's logic takes the names, so the answer to the drag source does not
    // depend on what dropFiles does with them.
    event->acceptProposedAction();
    m_form.dropFiles(names);
}

} // namespace mc::qt
