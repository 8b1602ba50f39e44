#include "preview_window.h"

#include "look.h"
#include "picture_view.h"

#include "window/main_form.h"
#include "window/paths.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mc {

namespace {

QLabel* textLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // track texts are shown as stored, never as markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PreviewWindow::PreviewWindow(TMarrowgateCircuiteer& form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowIcon(ui::programIcon());
    const ui::Scale s(this);

    LbFile = textLabel(this, "LbFile");
    QFont bold = LbFile->font();
    bold.setBold(true);
    LbFile->setFont(bold);
    LbFolder = textLabel(this, "LbFolder");
    LbFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long one is cut
    LbFolder->setEnabled(false); // greyed: the name is what matters
    BtPrevious = new QPushButton(QStringLiteral("< &Previous"), this);
    BtPrevious->setObjectName(QStringLiteral("BtPrevious"));
    LbPosition = textLabel(this, "LbPosition");
    LbPosition->setAlignment(Qt::AlignCenter);
    LbPosition->setMinimumWidth(s(56));
    BtNext = new QPushButton(QStringLiteral("&Next >"), this);
    BtNext->setObjectName(QStringLiteral("BtNext"));
    auto* top = new QHBoxLayout;
    top->addWidget(LbFile);
    top->addSpacing(s(8));
    top->addWidget(LbFolder, 1);
    top->addWidget(BtPrevious);
    top->addWidget(LbPosition);
    top->addWidget(BtNext);

    auto* pictures = new QWidget(this);
    auto* grid = new QGridLayout(pictures);
    grid->setContentsMargins(0, 0, 0, 0);
    LbBefore = textLabel(pictures, "LbBefore");
    LbBefore->setText(QStringLiteral("Before"));
    LbAfter = textLabel(pictures, "LbAfter");
    Before = new PictureView(pictures);
    Before->setObjectName(QStringLiteral("Before"));
    After = new PictureView(pictures);
    After->setObjectName(QStringLiteral("After"));
    grid->addWidget(LbBefore, 0, 0, Qt::AlignHCenter);
    grid->addWidget(LbAfter, 0, 1, Qt::AlignHCenter);
    grid->addWidget(Before, 1, 0);
    grid->addWidget(After, 1, 1);
    grid->setRowStretch(1, 1);
    LbError = textLabel(this, "LbError");
    LbError->setAlignment(Qt::AlignCenter);
    LbError->setWordWrap(true);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(pictures);
    m_pages->addWidget(LbError);

    LbAuthor = textLabel(this, "LbAuthor");
    LbVersion = textLabel(this, "LbVersion");
    LbComment = textLabel(this, "LbComment");
    LbComment->setWordWrap(true);
    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("Author:"), LbAuthor);
    details->addRow(QStringLiteral("Format version:"), LbVersion);
    details->addRow(QStringLiteral("Comment:"), LbComment);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addLayout(details);

    connect(BtPrevious, &QPushButton::clicked, this, [this] { m_form.PreviewStep(-1); });
    connect(BtNext, &QPushButton::clicked, this, [this] { m_form.PreviewStep(+1); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    resize(s(QSize(880, 560)));
}

void PreviewWindow::showPage(const PreviewPage& page) {
    const QString file = QString::fromStdString(page.fileName);
    LbFile->setText(QString::fromStdString(paths::fileNamePart(page.fileName)));
    LbFolder->setText(QString::fromStdString(paths::pathPart(page.fileName)));
    LbFile->setToolTip(file);
    LbFolder->setToolTip(file);
    LbPosition->setText(QString::fromStdString(page.position));
    BtPrevious->setEnabled(page.canGoBack);
    BtNext->setEnabled(page.canGoOn);
    LbAfter->setText(QString::fromStdString(page.afterTitle));
    Before->setImage(page.before);
    After->setImage(page.after);
    LbError->setText(QString::fromStdString(page.error));
    m_pages->setCurrentIndex(page.error.empty() ? 0 : 1);
    LbAuthor->setText(QString::fromStdString(page.author));
    LbVersion->setText(QString::fromStdString(page.version));
    LbComment->setText(QString::fromStdString(page.comment));
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    m_form.PreviewClosed();
    QWidget::closeEvent(event);
}

} // namespace mc
