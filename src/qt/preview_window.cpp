/*
 * Shows one preview page at a time: the before and after pictures with their legend, or an error
 * in their place, and the track's texts around them. showPage keeps the page's texts in members,
 * hands the pictures to their views and ends in placeControls, which fits the texts to the window
 * and sets the geometry. Both placeControls and pictureSide take their rectangles from
 * form::layPreview, fed by measures(). Page steps, closing and settled resizes are passed on to
 * m_form.
 */
#include "preview_window.h"

#include "accessible_names.h"
#include "look.h"
#include "picture_view.h"

#include "window/main_form.h"
#include "window/paths.h"
#include "window/preview_scale.h"
#include "window/text_fit.h"

#include "picture/track_picture.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <cmath>

namespace mc::qt {

namespace {

QLabel* textLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    // The constructor looks up each control's accessible texts by this object name, so renaming a
    // control here means renaming it there too.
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

// The order matters: captions are linked and accessible texts set once the labels exist, and
// placeControls comes last, because measures() reads the labels' fonts, the legend's height and
// the window's size.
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
    // An error is not cut short like the one-line rows, so it wraps within its rectangle.
    LbError->setWordWrap(true);
    LbError->hide();

    // The legend: a strip under the pictures, its text at the labels' size.
    Legend = new PictureView(this);
    Legend->setObjectName(QStringLiteral("Legend"));
    Legend->setMinimumSize(0, 0); // as high as the strip, where the table puts it
    const double ratio = devicePixelRatioF();
    const Image legend = previewLegend(labelScale());
    // Kept in a member because measures() and frameNeeds() both reserve this height, without
    // drawing the legend again.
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
    LbComment->setAlignment(Qt::AlignLeft | Qt::AlignTop); // in the lines fitComment gives

    // For a screen reader: the names and descriptions the table gives, each value labelled by
    // its caption.
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        setAccessibleTexts(*control,
                           form::previewAccessibleText(control->objectName().toStdString()));
    linkCaption(*LbOutputCaption, *LbOutput);
    linkCaption(*LbAuthorCaption, *LbAuthor);
    linkCaption(*LbVersionCaption, *LbVersion);
    linkCaption(*LbCommentCaption, *LbComment);

    connect(BtPrevious, &QPushButton::clicked, this, [this] { m_form.previewStep(-1); });
    connect(BtNext, &QPushButton::clicked, this, [this] { m_form.previewStep(+1); });
    // The shortcut works whichever control of the window has the focus. It goes through close(),
    // so Escape reaches closeEvent and the form hears of it just as with the close box.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The behaviour draws anew once a resize has settled, when the pictures' side changed.
    m_resized = new QTimer(this);
    // Each resizeEvent starts the timer again, so dragging the border gives one timeout, after the
    // last change of size. The window may have been closed by then, hence the visibility test in
    // the handler.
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
    // Qt holds back the resize event of a window not yet shown, so the first layout is made
    // directly here.
    placeControls();
}

double PreviewWindow::labelScale() const {
    return previewLabelScale(devicePixelRatioF(), logicalDpiY());
}

// The layout is computed twice. A first layPreview, with the comment's lines not yet counted,
// gives the comment's width; the comment is fitted to that width and the number of lines goes into
// the result. This holds only while the comment's width does not depend on its line count.
form::PreviewMeasures PreviewWindow::measures() const {
    int captionWidth = 0;
    for (const QLabel* caption :
         {LbOutputCaption, LbAuthorCaption, LbVersionCaption, LbCommentCaption})
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    const ui::Scale s(this);
    // The widest caption and a gap before its value; a line as high as the fonts' lines.
    form::PreviewMeasures m{width(),
                            height(),
                            dpiScale(logicalDpiY()),
                            m_legendHeight,
                            captionWidth + s(form::kPreviewDesign.margin),
                            lineHeight()};
    // The width of the whole name in LbFile's bold font, not of the text the label shows, which
    // may already be elided.
    m.nameWidth = LbFile->fontMetrics().horizontalAdvance(QString::fromStdString(m_name));
    const QFontMetrics metrics = LbComment->fontMetrics();
    m.commentLines = static_cast<int>(
        fitComment(m_comment, form::layPreview(m).LbComment.width, [&](std::string_view part) {
            return metrics.horizontalAdvance(
                QString::fromUtf8(part.data(), static_cast<int>(part.size())));
        }).size());
    return m;
}

int PreviewWindow::lineHeight() const {
    // LbFile is bold and may stand higher than the other labels, so the larger value serves as the
    // line height. lineSpacing() includes the gap between lines, which the comment needs as it can
    // have several.
    return std::max(LbFile->fontMetrics().height(), LbComment->fontMetrics().lineSpacing());
}

// Works from the stored texts, never from what the labels show: those may be cut already, and a
// wider window has to bring the full text back. Safe to repeat, as it changes nothing but the
// child controls.
void PreviewWindow::placeControls() {
    const form::PreviewLayout l = form::layPreview(measures());
    // The top row: the bare name, then its folder greyed in what is left, each elided in the
    // middle.
    const auto measureWith = [](const QLabel* label) {
        // Holds its own copy of the metrics, because it is called after fontMetrics()'s temporary
        // is gone. The length is passed along since a string_view need not end in a zero byte.
        return [metrics = label->fontMetrics()](std::string_view part) {
            return metrics.horizontalAdvance(
                QString::fromUtf8(part.data(), static_cast<int>(part.size())));
        };
    };
    const int gap = ui::Scale(this)(form::kPreviewDesign.margin);
    const TopRow row =
        fitTopRow(l.LbFile, gap, m_name, m_folder, measureWith(LbFile), measureWith(LbFolder));
    LbFile->setText(QString::fromStdString(row.name));
    LbFile->setGeometry(qRect(row.nameRect));
    LbFolder->setText(QString::fromStdString(row.folder));
    LbFolder->setGeometry(qRect(row.folderRect));
    LbFolder->setVisible(!row.folder.empty());
    // The one-line rows cut short at the end, the whole text in the tip.
    for (auto [label, text, rect] :
         {std::tuple{LbOutput, &m_output, l.LbOutput}, std::tuple{LbAuthor, &m_author, l.LbAuthor},
          std::tuple{LbVersion, &m_version, l.LbVersion},
          std::tuple{LbAfter, &m_afterTitle, l.LbAfter}}) {
        const std::string shown = elidedAtEnd(*text, rect.width, measureWith(label));
        label->setText(QString::fromStdString(shown));
        // An empty tip also removes one left over from a narrower window or an earlier page.
        label->setToolTip(shown == *text ? QString() : QString::fromStdString(*text));
    }
    // The comment in the lines the layout gave it.
    const std::vector<std::string> lines =
        fitComment(m_comment, l.LbComment.width, measureWith(LbComment));
    // The label does not wrap by itself, so the line breaks put in here are the ones shown, and
    // they match the lines measures() counted.
    QString comment;
    for (const std::string& line : lines)
        comment += (comment.isEmpty() ? "" : "\n") + QString::fromStdString(line);
    LbComment->setText(comment);
    // The line count is tested first: an empty comment that yields no lines fails there, so back()
    // is not called on an empty vector. This needs maxCommentLines to be above zero.
    const bool cut =
        lines.size() == static_cast<std::size_t>(form::kPreviewDesign.maxCommentLines) &&
        lines.back().ends_with("\u2026");
    LbComment->setToolTip(cut ? QString::fromStdString(m_comment) : QString());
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

// The side, in screen pixels, of the largest square that fits Before's rectangle. With 300 by 280
// logical units and a ratio of 1.5 it is 280 * 1.5 = 420. The clamp keeps it at 1 or more when the
// layout leaves no room, and at kMaxPictureSize at most.
int PreviewWindow::pictureSide() const {
    const form::PreviewLayout l = form::layPreview(measures());
    const int side = std::min(l.Before.width, l.Before.height);
    return std::clamp(static_cast<int>(std::lround(side * devicePixelRatioF())), 1,
                      kMaxPictureSize);
}

// Uses the same scale, legend height and line height as measures(), so the size asked for agrees
// with the layout. Opposite borders are added up: 8 on the left and 8 on the right count as 16.
PreviewFrameNeeds PreviewWindow::frameNeeds(const QMargins& frame) const {
    return previewFrameNeeds(dpiScale(logicalDpiY()), m_legendHeight, frame.left() + frame.right(),
                             frame.top() + frame.bottom(), lineHeight());
}

// The texts stored in members reach their labels only through placeControls, so they must all be
// set before that last call.
void PreviewWindow::showPage(const PreviewPage& page) {
    // One line each, escaped as the command line shows them; the whole name in the tip.
    const QString file = QString::fromStdString(previewWholeName(page));
    m_name = previewNameText(page);
    m_folder = previewFolderText(page);
    m_comment = page.comment;
    LbFile->setToolTip(file);
    LbFolder->setToolTip(file);
    LbPosition->setText(QString::fromStdString(page.position));
    LbPosition->setAccessibleName(
        QString::fromStdString(form::positionName(page.index, page.count)));
    Before->setAccessibleName(QString::fromStdString(page.beforeName));
    After->setAccessibleName(QString::fromStdString(page.afterName));
    BtPrevious->setEnabled(page.canGoBack);
    BtNext->setEnabled(page.canGoOn);
    m_afterTitle = page.afterTitle;
    // Once the page is drawn the overlay is empty, which also ends the fading in both picture
    // views.
    const QString overlay = page.drawing ? QString::fromUtf8(kDrawingText) : QString();
    Before->setImage(page.before);
    After->setImage(page.after);
    Before->setOverlayText(overlay);
    After->setOverlayText(overlay);
    LbError->setText(QString::fromStdString(page.error));
    // Exactly one of the two is visible: the pictures with their titles and legend, or the error
    // label.
    m_showError = !previewShowsPictures(page);
    // The casts give the list a single element type; labels and picture views mixed would not
    // compile.
    for (QWidget* picture : {static_cast<QWidget*>(LbBefore), static_cast<QWidget*>(LbAfter),
                             static_cast<QWidget*>(Before), static_cast<QWidget*>(After)})
        picture->setVisible(!m_showError);
    LbError->setVisible(m_showError);
    Legend->setVisible(!m_showError); // the legend belongs to the pictures
    m_output = page.output;
    m_author = page.author;
    m_version = previewVersionLine(page);
    placeControls(); // the name's width and the comment's lines follow their texts
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // The form is told first, before the base class accepts the event and the window goes away.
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
    // Until the timer runs out the old pictures stay, scaled down by PictureView where they no
    // longer fit. Starting a running timer begins its wait anew.
    m_resized->start();
}

} // namespace mc::qt
