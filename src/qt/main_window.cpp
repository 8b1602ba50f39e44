#include "main_window.h"

#include "about_box.h"
#include "window/app_config.h"
#include "ini_file.h"
#include "paths.h"
#include "look.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace mc {

namespace {
constexpr const char* kSection = "DIR";
constexpr const char* kKey = "Path";
constexpr const char* kNoGameFolder = "notspecified";
constexpr int kTracksLength = 6; // "Tracks", appended to the game folder at start
} // namespace

TMarrowgateCircuiteer::TMarrowgateCircuiteer(Platform& platform, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    buildControls();
    FormCreate();
}

TMarrowgateCircuiteer::~TMarrowgateCircuiteer() = default;

void TMarrowgateCircuiteer::buildControls()
{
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

    connect(BtExecute, &QPushButton::clicked, this, &TMarrowgateCircuiteer::BtExecuteClick);
    connect(BtAbout, &QPushButton::clicked, this, &TMarrowgateCircuiteer::BtAboutClick);
    connect(BTRunGR, &QPushButton::clicked, this, &TMarrowgateCircuiteer::BTRunGRClick);
    connect(BtPath, &QPushButton::clicked, this, &TMarrowgateCircuiteer::BtPathClick);

    // Client area 234 x 148 (242 x 179 with the frame); the width is fixed, the height is
    // the user's.
    const QSize client = s(QSize(234, 148));
    setFixedWidth(client.width());
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(client);
    move(s(QPoint(315, 138)));
}

template <typename Work>
void TMarrowgateCircuiteer::guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        m_platform.showError(QString::fromUtf8(e.what()));
    }
}

void TMarrowgateCircuiteer::FormCreate()
{
    const QString settingsFile = paths::native(QDir::currentPath()) + paths::separator() + kSettingsFileName;
    IniFile ini(settingsFile);
    if (!ini.keyExists(kSection, kKey)) {
        if (m_platform.warningOk(QString::fromLatin1(kLocateMessage)) == 1) {
            OpenDialog1.filterIndex = 2;
            if (runOpenDialog()) {
                // The error box reports a settings file that cannot be written; the window
                // opens all the same, with the dialog set up below.
                guarded([&] { ini.writeString(kSection, kKey, paths::pathPart(OpenDialog1.fileName)); });
            }
            OpenDialog1.filterIndex = 1;
            OpenDialog1.files.clear(); // the game's executable is not a track to convert
        }
    }
    const QString gameFolder = ini.readString(kSection, kKey, QString::fromLatin1(kNoGameFolder));
    OpenDialog1.initialDir = paths::withoutFinalSeparator(gameFolder + "Tracks" + paths::separator());
}

bool TMarrowgateCircuiteer::runOpenDialog()
{
    if (!m_platform.runOpenDialog(this, OpenDialog1))
        return false;
    // The dialog leaves the working directory at the folder of the chosen files: a bare name
    // in the edit box then names the chosen file.
    QDir::setCurrent(paths::pathPart(OpenDialog1.files.first()));
    return true;
}

void TMarrowgateCircuiteer::BtPathClick()
{
    guarded([&] {
        if (!runOpenDialog())
            return;
        for (qsizetype i = 0; i < OpenDialog1.files.size(); ++i) {
            const QString& name = OpenDialog1.files[i];
            OpenDialog1.fileName = name;
            const QString shown = paths::fileNamePart(name);
            EdPath->setText(i == 0 ? shown : EdPath->text() + "; " + shown);
        }
    });
}

void TMarrowgateCircuiteer::BtExecuteClick()
{
    BtExecute->setEnabled(false);
    guarded([&] {
        const QString typed = EdPath->text();
        if (paths::fileExists(typed)) {
            // One file: an earlier Yes to All or No to All still answers for it.
            m_converter.TransformFile(paths::toFsPath(paths::absolute(typed)));
            return;
        }
        m_converter.setLastAnswer(answer::None);
        for (const QString& name : OpenDialog1.files) {
            OpenDialog1.fileName = name;
            m_converter.TransformFile(paths::toFsPath(name));
            if (m_converter.lastAnswer() == answer::Cancel)
                break;
        }
        OpenDialog1.files.clear(); // not reached when a file failed: the list stays
    });
    BtExecute->setEnabled(true);
}

void TMarrowgateCircuiteer::BTRunGRClick()
{
    guarded([&] {
        QString game = OpenDialog1.initialDir;
        game.chop(std::min<qsizetype>(kTracksLength, game.size()));
        game += QStringLiteral("GeneRally.exe");
        if (paths::fileExists(game))
            m_platform.shellExecute(this, QString(), paths::absolute(game));
    });
}

void TMarrowgateCircuiteer::BtAboutClick()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

bool TMarrowgateCircuiteer::mirroring() const { return ChkBxReflect->isChecked(); }

bool TMarrowgateCircuiteer::reversing() const { return ChkBxReverse->isChecked(); }

std::int32_t TMarrowgateCircuiteer::askOverwrite(const std::string& message)
{
    return m_platform.askOverwrite(this, QString::fromUtf8(message));
}

} // namespace mc
