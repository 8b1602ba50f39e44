#include "preview_window.h"

#include "look.h"
#include "picture_view.h"

#include "window/form_layout.h"
#include "window/main_form.h"
#include "window/paths.h"

#include "picture/track_picture.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mc::qt {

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
    setWindowTitle(ui::text(form::kPreview.caption));
    setWindowIcon(ui::programIcon());
    const ui::Scale s(this);

    LbFile = textLabel(this, "LbFile");
    QFont bold = LbFile->font();
    bold.setBold(true);
    LbFile->setFont(bold);
    LbFolder = textLabel(this, "LbFolder");
    LbFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long one is cut
    LbFolder->setEnabled(false); // greyed: the name is what matters
    BtPrevious = new QPushButton(ui::text(form::kPreview.previous), this);
    BtPrevious->setObjectName(QStringLiteral("BtPrevious"));
    LbPosition = textLabel(this, "LbPosition");
    LbPosition->setAlignment(Qt::AlignCenter);
    LbPosition->setMinimumWidth(s(56));
    BtNext = new QPushButton(ui::text(form::kPreview.next), this);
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
    LbBefore->setText(ui::text(form::kPreview.before));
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
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    LbError = textLabel(this, "LbError");
    LbError->setAlignment(Qt::AlignCenter);
    LbError->setWordWrap(true);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(pictures);
    m_pages->addWidget(LbError);

    // The legend: a strip under the pictures, its text at the labels' size.
    Legend = new PictureView(this);
    Legend->setObjectName(QStringLiteral("Legend"));
    Legend->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const double ratio = devicePixelRatioF();
    const double labelScale = ratio * std::max(1.0, logicalDpiY() / 96.0);
    const Image legend = renderLegend(
        std::min(kMaxPictureSize,
                 static_cast<int>(std::lround(2 * kSmallestPreviewPicture * labelScale))),
        labelScale);
    Legend->setMinimumSize(64, static_cast<int>(std::ceil(legend.height / ratio)));
    Legend->setFixedHeight(static_cast<int>(std::ceil(legend.height / ratio)));
    Legend->setImage(legend);

    LbOutput = textLabel(this, "LbOutput");
    LbAuthor = textLabel(this, "LbAuthor");
    LbVersion = textLabel(this, "LbVersion");
    LbComment = textLabel(this, "LbComment");
    LbComment->setWordWrap(true);
    auto* details = new QFormLayout;
    details->addRow(ui::text(form::kPreview.output), LbOutput);
    details->addRow(ui::text(form::kPreview.author), LbAuthor);
    details->addRow(ui::text(form::kPreview.version), LbVersion);
    details->addRow(ui::text(form::kPreview.comment), LbComment);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addWidget(Legend);
    layout->addLayout(details);

    connect(BtPrevious, &QPushButton::clicked, this, [this] { m_form.previewStep(-1); });
    connect(BtNext, &QPushButton::clicked, this, [this] { m_form.previewStep(+1); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Drawn anew at the new size once a resize has settled, not at each step of it.
    m_resized = new QTimer(this);
    m_resized->setSingleShot(true);
    m_resized->setInterval(200);
    connect(m_resized, &QTimer::timeout, this, [this] {
        if (isVisible() && pictureSide() != m_drawnSide)
            m_form.previewResized();
    });

    resize(s(QSize(2 * kSmallestPreviewPicture + 40, kSmallestPreviewPicture + 200)));
}

int PreviewWindow::pictureSide() const {
    const int side = std::min(Before->width(), Before->height());
    return std::clamp(static_cast<int>(std::lround(side * devicePixelRatioF())), 1,
                      kMaxPictureSize);
}

void PreviewWindow::settleLayout() {
    // The window's layout, then the pictures' own, now rather than at the next event.
    layout()->activate();
    m_pages->layout()->setGeometry(m_pages->rect());
    QWidget* pictures = m_pages->widget(0);
    pictures->layout()->setGeometry(pictures->rect());
}

PreviewFrameNeeds PreviewWindow::frameNeeds(const QMargins& frame, double scale) {
    // The layout at the size the window has now: all that is not picture.
    settleLayout();
    const int side = std::min(Before->width(), Before->height());
    return {width() + frame.left() + frame.right() - 2 * side,
            height() + frame.top() + frame.bottom() - side, scale};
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
    const QString overlay = page.drawing ? QString::fromUtf8(kDrawingText) : QString();
    Before->setImage(page.before);
    After->setImage(page.after);
    Before->setOverlayText(overlay);
    After->setOverlayText(overlay);
    if (page.drawing)
        m_drawnSide = pictureSide();
    LbError->setText(QString::fromStdString(page.error));
    m_pages->setCurrentIndex(page.error.empty() ? 0 : 1);
    LbOutput->setText(QString::fromStdString(page.output));
    LbAuthor->setText(QString::fromStdString(page.author));
    LbVersion->setText(QString::fromStdString(page.version));
    LbComment->setText(QString::fromStdString(page.comment));
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    m_form.previewClosed();
    QWidget::closeEvent(event);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_resized->start();
}

} // namespace mc::qt
