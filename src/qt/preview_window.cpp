#include "preview_window.h"

#include "look.h"
#include "picture_view.h"

#include "window/main_form.h"
#include "window/paths.h"
#include "window/preview_scale.h"

#include "picture/track_picture.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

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

QLabel* captionLabel(QWidget* parent, const char* name, std::string_view caption) {
    auto* label = new QLabel(ui::text(form::shownCaption(caption)), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QRect qRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

} // namespace

PreviewWindow::PreviewWindow(TMarrowgateCircuiteer& form, QWidget* parent)
    : QWidget(parent, Qt::Window), m_form(form) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(ui::text(form::shownCaption(form::kPreview.caption)));
    setWindowIcon(ui::programIcon());

    // Created in the table's order, which is also the tab order of its two buttons.
    LbFile = textLabel(this, "LbFile");
    QFont bold = LbFile->font();
    bold.setBold(true);
    LbFile->setFont(bold);
    LbFolder = textLabel(this, "LbFolder");
    LbFolder->setEnabled(false); // greyed: the name is what matters
    BtPrevious = new QPushButton(ui::text(form::shownCaption(form::kPreview.previous)), this);
    BtPrevious->setObjectName(QStringLiteral("BtPrevious"));
    LbPosition = textLabel(this, "LbPosition");
    LbPosition->setAlignment(Qt::AlignCenter);
    BtNext = new QPushButton(ui::text(form::shownCaption(form::kPreview.next)), this);
    BtNext->setObjectName(QStringLiteral("BtNext"));
    LbBefore = textLabel(this, "LbBefore");
    LbBefore->setText(ui::text(form::shownCaption(form::kPreview.before)));
    LbBefore->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    LbAfter = textLabel(this, "LbAfter");
    LbAfter->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Before = new PictureView(this);
    Before->setObjectName(QStringLiteral("Before"));
    After = new PictureView(this);
    After->setObjectName(QStringLiteral("After"));
    LbError = textLabel(this, "LbError");
    LbError->setAlignment(Qt::AlignCenter);
    LbError->setWordWrap(true);
    LbError->hide();

    // The legend: a strip under the pictures, its text at the labels' size.
    Legend = new PictureView(this);
    Legend->setObjectName(QStringLiteral("Legend"));
    Legend->setMinimumSize(0, 0); // as high as the strip, where the table puts it
    const double ratio = devicePixelRatioF();
    const Image legend = previewLegend(labelScale());
    m_legendHeight = previewLegendHeight(legend, ratio);
    Legend->setImage(legend);

    LbOutputCaption = captionLabel(this, "LbOutputCaption", form::kPreview.output);
    LbOutput = textLabel(this, "LbOutput");
    LbAuthorCaption = captionLabel(this, "LbAuthorCaption", form::kPreview.author);
    LbAuthor = textLabel(this, "LbAuthor");
    LbVersionCaption = captionLabel(this, "LbVersionCaption", form::kPreview.version);
    LbVersion = textLabel(this, "LbVersion");
    LbCommentCaption = captionLabel(this, "LbCommentCaption", form::kPreview.comment);
    LbCommentCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbComment = textLabel(this, "LbComment");
    LbComment->setWordWrap(true);
    LbComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(BtPrevious, &QPushButton::clicked, this, [this] { m_form.previewStep(-1); });
    connect(BtNext, &QPushButton::clicked, this, [this] { m_form.previewStep(+1); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The behaviour draws anew once a resize has settled, when the pictures' side changed.
    m_resized = new QTimer(this);
    m_resized->setSingleShot(true);
    m_resized->setInterval(kPreviewResizeSettleMs);
    connect(m_resized, &QTimer::timeout, this, [this] {
        if (isVisible())
            m_form.previewResized();
    });

    const ui::Scale s(this);
    setMinimumSize(
        s(QSize(form::kPreviewDesign.minClientWidth, form::kPreviewDesign.minClientHeight)));
    resize(s(QSize(form::kPreviewDesign.clientWidth, form::kPreviewDesign.clientHeight)));
    placeControls();
}

double PreviewWindow::labelScale() const {
    return previewLabelScale(devicePixelRatioF(), logicalDpiY());
}

form::PreviewMeasures PreviewWindow::measures() const {
    int captionWidth = 0;
    for (const QLabel* caption :
         {LbOutputCaption, LbAuthorCaption, LbVersionCaption, LbCommentCaption})
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    const ui::Scale s(this);
    // The widest caption and a gap before its value.
    return {width(), height(), dpiScale(logicalDpiY()), m_legendHeight,
            captionWidth + s(form::kPreviewDesign.margin)};
}

void PreviewWindow::placeControls() {
    const form::PreviewLayout l = form::layPreview(measures());
    // The top row's name: the bare name, then its folder greyed in what is left.
    const QRect file = qRect(l.LbFile);
    const int nameWidth = std::min(file.width(), LbFile->sizeHint().width());
    LbFile->setGeometry(file.left(), file.top(), nameWidth, file.height());
    const int gap = ui::Scale(this)(form::kPreviewDesign.margin);
    LbFolder->setGeometry(file.left() + nameWidth + gap, file.top(),
                          std::max(0, file.width() - nameWidth - gap), file.height());
    BtPrevious->setGeometry(qRect(l.BtPrevious));
    LbPosition->setGeometry(qRect(l.LbPosition));
    BtNext->setGeometry(qRect(l.BtNext));
    LbBefore->setGeometry(qRect(l.LbBefore));
    LbAfter->setGeometry(qRect(l.LbAfter));
    Before->setGeometry(qRect(l.Before));
    After->setGeometry(qRect(l.After));
    LbError->setGeometry(qRect(l.LbError));
    Legend->setGeometry(qRect(l.Legend));
    LbOutputCaption->setGeometry(qRect(l.LbOutputCaption));
    LbOutput->setGeometry(qRect(l.LbOutput));
    LbAuthorCaption->setGeometry(qRect(l.LbAuthorCaption));
    LbAuthor->setGeometry(qRect(l.LbAuthor));
    LbVersionCaption->setGeometry(qRect(l.LbVersionCaption));
    LbVersion->setGeometry(qRect(l.LbVersion));
    LbCommentCaption->setGeometry(qRect(l.LbCommentCaption));
    LbComment->setGeometry(qRect(l.LbComment));
}

int PreviewWindow::pictureSide() const {
    const form::PreviewLayout l = form::layPreview(measures());
    const int side = std::min(l.Before.width, l.Before.height);
    return std::clamp(static_cast<int>(std::lround(side * devicePixelRatioF())), 1,
                      kMaxPictureSize);
}

PreviewFrameNeeds PreviewWindow::frameNeeds(const QMargins& frame) const {
    return previewFrameNeeds(dpiScale(logicalDpiY()), m_legendHeight, frame.left() + frame.right(),
                             frame.top() + frame.bottom());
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
    LbError->setText(QString::fromStdString(page.error));
    m_showError = !page.error.empty();
    for (QWidget* picture : {static_cast<QWidget*>(LbBefore), static_cast<QWidget*>(LbAfter),
                             static_cast<QWidget*>(Before), static_cast<QWidget*>(After)})
        picture->setVisible(!m_showError);
    LbError->setVisible(m_showError);
    LbOutput->setText(QString::fromStdString(page.output));
    LbAuthor->setText(QString::fromStdString(page.author));
    LbVersion->setText(QString::fromStdString(previewVersionLine(page)));
    LbComment->setText(QString::fromStdString(page.comment));
    placeControls(); // the name's width follows its text
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    m_form.previewClosed();
    QWidget::closeEvent(event);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeControls(); // at the size the window shows with, which the system may have changed
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
    m_resized->start();
}

} // namespace mc::qt
