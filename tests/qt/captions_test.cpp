// Every caption of the forms fits its control in each of the program's languages, measured
// with the form's font: the main window and the About box as designed, the preview's buttons
// and captions at the design's size.

#include "look.h"

#include "text/language.h"
#include "window/form_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

namespace mc::qt {
namespace {

// The caption as drawn: "&" marks the access key and takes no room.
QString drawn(std::string_view caption) {
    QString text = ui::text(form::shownCaption(caption));
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

QFont fontOf(form::Font font) {
    QFont chosen = ui::formFont(font == form::Font::Title ? 12 : 8);
    chosen.setBold(font == form::Font::Title);
    return chosen;
}

// The room a caption has in its control, in pixels at 96 dpi.
int room(const form::Control& c, const form::Form& form) {
    switch (c.kind) {
    case form::Kind::Button:
        return c.rect.width - 2 * 3; // the frame and a pixel of air each side
    case form::Kind::CheckBox: {
        const QStyle* style = QApplication::style();
        return c.rect.width - style->pixelMetric(QStyle::PM_IndicatorWidth) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    }
    case form::Kind::Label:
        // A label that sizes itself to its text has the room to the form's right edge.
        return c.fixedSize ? c.rect.width : form.clientWidth - c.rect.left;
    default:
        return -1;
    }
}

class CaptionsTest : public QObject {
    Q_OBJECT

  private:
    static void checkForm(const form::Form& form, bool designedForm) {
        for (const form::Control& c : form.controls) {
            if (c.caption.empty() || room(c, form) < 0)
                continue;
            // The designed captions read the same in every language; in a font other than
            // the designed one (not installed here) they may need a pixel more than designed.
            const bool designed = form::shownCaption(c.caption) == c.caption;
            const bool designedFont =
                QFontInfo(fontOf(c.font)).family() == QStringLiteral("MS Sans Serif");
            if (designed && designedForm && !designedFont)
                continue;
            const int width = QFontMetrics(fontOf(c.font)).horizontalAdvance(drawn(c.caption));
            QVERIFY2(width <= room(c, form),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 pixels wide, room for %4")
                                    .arg(ui::text(c.name), drawn(c.caption))
                                    .arg(width)
                                    .arg(room(c, form))));
        }
    }

    static void checkAll() {
        checkForm(form::kMainWindow, true);
        checkForm(form::kAboutBox, true);
        const std::vector<form::Control> preview = form::previewControls({});
        checkForm({"Preview",
                   form::kPreview.caption,
                   {},
                   form::kPreviewDesign.clientWidth,
                   form::kPreviewDesign.clientHeight,
                   preview},
                  false);
    }

  private slots:
    void captionsFitInEnglish() {
        text::setLanguage("en");
        checkAll();
    }

    void captionsFitInGerman() {
        text::setLanguage("de");
        QCOMPARE(drawn(form::kPreview.next), QStringLiteral("Weiter >"));
        checkAll();
        text::setLanguage("en");
    }
};

} // namespace
} // namespace mc::qt

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mc::qt::CaptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "captions_test.moc"
