#include "about_box.h"

#include "clickable_label.h"
#include "look.h"

#include "window/app_config.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace mc {

AboutBox::AboutBox(WindowView& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_form(view) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setFont(ui::formFont());
    const ui::Scale s(this);

    const auto label = [&](const char* name, const QString& text, QPoint at) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(s(at));
        l->adjustSize(); // labels size themselves to their text
        return l;
    };

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(s(QRect(16, 56, 49, 49)));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/about-48.png")));

    LbProgramName = new QLabel(QString::fromLatin1(config::kProgramName), this);
    LbProgramName->setObjectName(QStringLiteral("LbProgramName"));
    QFont bold = ui::formFont(12);
    bold.setBold(true);
    LbProgramName->setFont(bold);
    LbProgramName->setWordWrap(true);
    LbProgramName->setGeometry(s(QRect(8, 8, 235, 20)));

    LbAuthor = label("LbAuthor", QString::fromUtf8(config::kAuthorNotice), {96, 40});
    LbVersion = label("LbVersion", QString::fromLatin1(config::kVersion), {216, 40});

    LbURL = new ClickableLabel(QString::fromLatin1(config::kSiteHost), this);
    LbURL->setObjectName(QStringLiteral("LbURL"));
    QFont link = ui::formFont();
    link.setUnderline(true);
    LbURL->setFont(link);
    QPalette palette = LbURL->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    LbURL->setPalette(palette);
    LbURL->setCursor(Qt::PointingHandCursor);
    LbURL->move(s(QPoint(96, 64)));
    LbURL->adjustSize();
    connect(LbURL, &ClickableLabel::clicked, this, [this] { m_form.LbURLClick(); });

    LbThanks = label("LbThanks", QString::fromUtf8(config::kThanks), {96, 88});

    BtOkay = new QPushButton(QStringLiteral("Okay"), this);
    BtOkay->setObjectName(QStringLiteral("BtOkay"));
    BtOkay->setGeometry(s(QRect(88, 120, 75, 25)));
    BtOkay->setAutoDefault(true); // Enter clicks it while it has the focus
    BtOkay->setFocus();
    // Closing ends the modal run with Cancel, which the main window ignores.
    connect(BtOkay, &QPushButton::clicked, this, &QDialog::reject);

    // 262 x 192 with the frame: a client area of 254 x 165, fixed.
    setFixedSize(s(QSize(254, 165)));
    move(s(QPoint(318, 151)));
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mc
