#include "about_box.h"
#include "fake_platform.h"
#include "main_window.h"
#include "paths.h"

#include "support/track_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mc;
using mc::test::FakePlatform;

namespace {

QString readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromLocal8Bit(f.readAll());
}

void writeText(const QString& file, const QByteArray& text)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

std::vector<std::uint8_t> trackBytes(std::uint16_t version = 0x105)
{
    test::FixtureOptions opt;
    opt.headerVersion = version;
    return test::buildTrackFile(test::sampleTrack(), opt);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> m_dir;
    QString m_home; // the temporary folder, as the window shows names
    QString m_savedCwd;
    FakePlatform m_platform;

    QString at(const QString& name) const { return m_home + paths::separator() + name; }
    // A track file in the temporary folder; returns its full name.
    QString track(const QString& name, std::uint16_t version = 0x105)
    {
        test::writeBytes(paths::toFsPath(at(name)), trackBytes(version));
        return at(name);
    }
    void settings(const QByteArray& text) { writeText(at("MarrowgateCircuiteer.ini"), text); }
    std::unique_ptr<TMarrowgateCircuiteer> window() { return std::make_unique<TMarrowgateCircuiteer>(m_platform); }
    QByteArray bytes(const QString& name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_home = paths::native(QString::fromStdString(m_dir->path().string()));
        m_savedCwd = QDir::currentPath();
        QDir::setCurrent(m_home);
        m_platform = FakePlatform();
    }

    void cleanup()
    {
        QDir::setCurrent(m_savedCwd);
        m_dir.reset();
    }

    void firstStartAsksForTheGameAndStoresItsFolder()
    {
        QDir(m_home).mkdir(QStringLiteral("GR"));
        const QString game = at("GR") + paths::separator() + "GeneRally.exe";
        writeText(game, "MZ");
        m_platform.dialogChoices << QStringList{game};
        auto w = window();

        QCOMPARE(m_platform.warnings, QStringList{"Please locate Generally.exe!"});
        QCOMPARE(m_platform.dialogRuns.size(), 1);
        QCOMPARE(m_platform.dialogRuns[0].filterIndex, 2);
        const QString folder = at("GR") + paths::separator();
        QCOMPARE(readText(at("MarrowgateCircuiteer.ini")), "[DIR]\nPath=" + folder + "\n");
        QCOMPARE(w->OpenDialog1.initialDir, folder + "Tracks");
        QCOMPARE(w->OpenDialog1.filterIndex, 1);
        QVERIFY(w->OpenDialog1.files.isEmpty());

        // Execute with the empty edit box converts nothing; Run GR starts the game.
        w->BtExecuteClick();
        QVERIFY(m_platform.errors.isEmpty());
        w->BTRunGRClick();
        QCOMPARE(m_platform.shellCalls.size(), 1);
        QCOMPARE(m_platform.shellCalls[0].verb, QString());
        QCOMPARE(m_platform.shellCalls[0].target, game);
    }

    void closeBoxOnTheWarningSkipsTheLocateStep()
    {
        m_platform.warningAnswers << 2;
        auto w = window();
        QVERIFY(m_platform.dialogRuns.isEmpty());
        QVERIFY(!QFile::exists(at("MarrowgateCircuiteer.ini")));
        QCOMPARE(w->OpenDialog1.initialDir, QStringLiteral("notspecifiedTracks"));
        w->BTRunGRClick(); // looks for notspecifiedGeneRally.exe: not there
        QVERIFY(m_platform.shellCalls.isEmpty());
        w.reset();
        auto again = window(); // the next start asks again
        QCOMPARE(m_platform.warnings.size(), 2);
    }

    void cancelledLocateDialogWritesNothing()
    {
        m_platform.dialogChoices << QStringList{};
        auto w = window();
        QCOMPARE(m_platform.dialogRuns.size(), 1);
        QVERIFY(!QFile::exists(at("MarrowgateCircuiteer.ini")));
        QCOMPARE(w->OpenDialog1.initialDir, QStringLiteral("notspecifiedTracks"));
        QCOMPARE(w->OpenDialog1.filterIndex, 1);
    }

    void emptyPathMeansTheWorkingDirectory()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        QVERIFY(m_platform.warnings.isEmpty());
        QCOMPARE(w->OpenDialog1.initialDir, QStringLiteral("Tracks"));
        writeText(at("GeneRally.exe"), "MZ");
        w->BTRunGRClick();
        QCOMPARE(m_platform.shellCalls.size(), 1);
        QCOMPARE(m_platform.shellCalls[0].target, at("GeneRally.exe"));
    }

    void windowsPathIsReadVerbatimWithoutRegardToCase()
    {
        settings("[dir]\npath=D:\\Games\\GR\\\n");
        auto w = window();
        QVERIFY(m_platform.warnings.isEmpty());
        QCOMPARE(w->OpenDialog1.initialDir, QStringLiteral("D:\\Games\\GR\\Tracks"));
    }

    void pathWithoutFinalSeparatorIsJoinedAsItStands()
    {
        settings("[DIR]\nPath=D:\\Games\\GR\n");
        auto w = window();
        QCOMPARE(w->OpenDialog1.initialDir, QStringLiteral("D:\\Games\\GRTracks"));
#ifndef _WIN32
        // Elsewhere that is a plain relative name: Run GR looks for it in the working folder.
        writeText(at("D:\\Games\\GRGeneRally.exe"), "MZ");
        w->BTRunGRClick();
        QCOMPARE(m_platform.shellCalls.size(), 1);
        QCOMPARE(m_platform.shellCalls[0].target, at("D:\\Games\\GRGeneRally.exe"));
#endif
    }

    void settingsFileThatCannotBeWrittenIsReportedAndTheWindowOpens()
    {
        QDir(m_home).mkdir(QStringLiteral("MarrowgateCircuiteer.ini")); // a folder in the way
        QDir(m_home).mkdir(QStringLiteral("GR"));
        const QString game = at("GR") + paths::separator() + "GeneRally.exe";
        writeText(game, "MZ");
        m_platform.dialogChoices << QStringList{game};
        auto w = window();
        QCOMPARE(m_platform.errors,
                 QStringList{"In " + at("MarrowgateCircuiteer.ini") + " kann nicht geschrieben werden."});
        QCOMPARE(w->OpenDialog1.filterIndex, 1);
        QVERIFY(!w->OpenDialog1.initialDir.isEmpty());
        QVERIFY(w->OpenDialog1.files.isEmpty());
    }

    void threeFilesChosenShowTheirBareNames()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        const QStringList chosen = {track("a.trk"), track("b.trk"), track("c.trk")};
        m_platform.dialogChoices << chosen;
        w->BtPathClick();
        QCOMPARE(w->EdPath->text(), QStringLiteral("a.trk; b.trk; c.trk"));
        QCOMPARE(w->OpenDialog1.fileName, chosen.last());
        QCOMPARE(m_platform.dialogRuns[0].filterIndex, 1);

        w->ChkBxReflect->setChecked(true);
        w->BtExecuteClick();
        for (const char* out : {"a M.trk", "b M.trk", "c M.trk"})
            QVERIFY2(QFile::exists(at(out)), out);
        QVERIFY(w->OpenDialog1.files.isEmpty()); // emptied after the batch
    }

    void cancelledDialogEmptiesTheListButKeepsTheText()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        m_platform.dialogChoices << QStringList{track("a.trk"), track("b.trk")} << QStringList{};
        w->BtPathClick();
        w->BtPathClick();
        QCOMPARE(w->EdPath->text(), QStringLiteral("a.trk; b.trk"));
        QVERIFY(w->OpenDialog1.files.isEmpty());
        w->ChkBxReflect->setChecked(true);
        w->BtExecuteClick();
        QVERIFY(!QFile::exists(at("a M.trk")));
    }

    void cancelAtTheSecondOfFourEndsTheBatch()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        const QStringList chosen = {track("a.trk"), track("b.trk"), track("c.trk"), track("d.trk")};
        writeText(at("b R.trk"), "old b");
        writeText(at("d R.trk"), "old d");
        m_platform.dialogChoices << chosen;
        w->BtPathClick();
        w->ChkBxReverse->setChecked(true);
        m_platform.overwriteAnswers << answer::Cancel;
        w->BtExecuteClick();

        QCOMPARE(m_platform.questions, QStringList{"b R.trk already exists. Replace?"});
        QVERIFY(QFile::exists(at("a R.trk")));
        QCOMPARE(bytes("b R.trk"), QByteArray("old b"));
        QVERIFY(!QFile::exists(at("c R.trk")));
        QCOMPARE(bytes("d R.trk"), QByteArray("old d"));
        QVERIFY(w->OpenDialog1.files.isEmpty());
        QVERIFY(w->BtExecute->isEnabled());
        QCOMPARE(w->EdPath->text(), QStringLiteral("a.trk; b.trk; c.trk; d.trk"));

        w->BtExecuteClick(); // the list is empty: nothing happens
        QCOMPARE(m_platform.questions.size(), 1);
        QVERIFY(!QFile::exists(at("c R.trk")));
    }

    void unreadableThirdOfFiveEndsTheRunAndKeepsTheList()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        QStringList chosen;
        for (const char* name : {"a.trk", "b.trk", "c.trk", "d.trk", "e.trk"})
            chosen << track(name);
        writeText(at("c.trk"), "GR"); // far too short
        writeText(at("a M.trk"), "old a");
        m_platform.dialogChoices << chosen;
        w->BtPathClick();
        w->ChkBxReflect->setChecked(true);
        m_platform.overwriteAnswers << answer::NoToAll;
        w->BtExecuteClick();

        QCOMPARE(m_platform.errors, QStringList{"Stream-Lesefehler."});
        QCOMPARE(bytes("a M.trk"), QByteArray("old a"));
        QVERIFY(QFile::exists(at("b M.trk")));
        QVERIFY(!QFile::exists(at("d M.trk")));
        QVERIFY(!QFile::exists(at("e M.trk")));
        QCOMPARE(w->OpenDialog1.files, chosen);
        QVERIFY(w->BtExecute->isEnabled());
        QCOMPARE(w->lastAnswer(), answer::NoToAll);

        // Again from the first file, with the answer reset: a's output is asked about anew.
        m_platform.overwriteAnswers << answer::No << answer::No;
        w->BtExecuteClick();
        QCOMPARE(m_platform.questions.size(), 3); // a, then b (now existing); c fails again
        QCOMPARE(m_platform.errors.size(), 2);
    }

    void singleFileAfterNoToAllIsLeftAloneSilently()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        m_platform.dialogChoices << QStringList{track("a.trk"), track("b.trk")};
        writeText(at("a M.trk"), "old a");
        writeText(at("b M.trk"), "old b");
        w->BtPathClick();
        w->ChkBxReflect->setChecked(true);
        m_platform.overwriteAnswers << answer::NoToAll;
        w->BtExecuteClick();
        QCOMPARE(m_platform.questions.size(), 1);

        QDir::setCurrent(QDir::rootPath());
        m_platform.dialogChoices << QStringList{at("a.trk")};
        w->BtPathClick();
        QCOMPARE(w->EdPath->text(), QStringLiteral("a.trk"));
        QCOMPARE(paths::native(QDir::currentPath()), m_home); // the dialog left us in its folder
        w->BtExecuteClick();
        QCOMPARE(m_platform.questions.size(), 1);
        QCOMPARE(bytes("a M.trk"), QByteArray("old a"));
        QCOMPARE(w->OpenDialog1.files.size(), 1); // a single file keeps the list
        QCOMPARE(w->lastAnswer(), answer::NoToAll);
    }

    void typedNameThatDoesNotExistConvertsTheList()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        m_platform.dialogChoices << QStringList{track("a.trk"), track("b.trk")};
        w->BtPathClick();
        w->EdPath->setText(QStringLiteral("nothing-here.trk"));
        w->ChkBxReverse->setChecked(true);
        w->BtExecuteClick();
        QVERIFY(QFile::exists(at("a R.trk")));
        QVERIFY(QFile::exists(at("b R.trk")));
    }

    void typedFullPathIsConvertedByItself()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        m_platform.dialogChoices << QStringList{track("a.trk")};
        w->BtPathClick();
        const QString other = track("old.trk", 0x102);
        w->EdPath->setText(other);
        w->BtExecuteClick();
        QVERIFY(QFile::exists(at("old U.trk")));
        QVERIFY(!QFile::exists(at("a U.trk")));
        QCOMPARE(w->OpenDialog1.files.size(), 1);
    }

    void executeIsDisabledWhileConverting()
    {
        settings("[DIR]\nPath=\n");
        track("a.trk");
        writeText(at("a M.trk"), "old");
        struct Watching : FakePlatform {
            QPushButton* button = nullptr;
            bool enabledWhileAsked = true;
            std::int32_t askOverwrite(QWidget* p, const QString& t) override
            {
                enabledWhileAsked = button->isEnabled();
                return FakePlatform::askOverwrite(p, t);
            }
        } watching;
        TMarrowgateCircuiteer w2(watching);
        w2.ChkBxReflect->setChecked(true);
        w2.EdPath->setText(at("a.trk"));
        watching.button = w2.BtExecute;
        watching.overwriteAnswers << answer::Yes;
        w2.BtExecuteClick();
        QVERIFY(!watching.enabledWhileAsked);
        QVERIFY(w2.BtExecute->isEnabled());
        QVERIFY(bytes("a M.trk").size() > 10000);
    }

    void errorBoxTextRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream-Lesefehler" << "Stream-Lesefehler.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("bracket") << "Failed (x)" << "Failed (x)";
        QTest::newRow("comma") << "a," << "a,";
        QTest::newRow("slash") << "in /tmp/" << "in /tmp/.";
        QTest::newRow("empty") << "" << "";
    }
    void errorBoxTextRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(message), shown);
    }

    void controlsAndTabOrder()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        QCOMPARE(w->windowTitle(), QStringLiteral("MarrowgateCircuiteer"));
        QCOMPARE(w->BtExecute->text(), QStringLiteral("Execute"));
        QCOMPARE(w->BtPath->text(), QStringLiteral("..."));
        QCOMPARE(w->BTRunGR->text(), QStringLiteral("Run GR"));
        QCOMPARE(w->BtAbout->text(), QStringLiteral("?"));
        QCOMPARE(w->ChkBxReflect->text(), QStringLiteral("Mirroring"));
        QCOMPARE(w->ChkBxReverse->text(), QStringLiteral("Reversing"));
        QVERIFY(!w->ChkBxReflect->isChecked());
        QVERIFY(w->EdPath->text().isEmpty());
        QCOMPARE(w->minimumWidth(), w->maximumWidth());
        QVERIFY(w->maximumHeight() > w->height());
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w->BtAbout->focusPolicy(), Qt::ClickFocus);

        QList<QWidget*> chain;
        QWidget* next = w->ChkBxReflect;
        for (int i = 0; i < 6; ++i) {
            chain << next;
            do
                next = next->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus));
        }
        const QList<QWidget*> expected = {w->ChkBxReflect, w->ChkBxReverse, w->BtExecute,
                                          w->BTRunGR,      w->EdPath,       w->BtPath};
        QCOMPARE(chain, expected);
    }

    void aboutBoxOpensModallyAndClosesWithOkay()
    {
        settings("[DIR]\nPath=\n");
        auto w = window();
        TAboutBox about(m_platform, w.get());
        w->setAboutBox(&about);
        w->show();
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(about.isVisible());
            QVERIFY(about.isModal());
            QCOMPARE(about.windowTitle(), QStringLiteral("About"));
            QTest::keyClick(&about, Qt::Key_Escape);
            QVERIFY(about.isVisible()); // Escape does nothing
            QTest::mouseClick(about.LbURL, Qt::LeftButton);
            QTest::mouseClick(about.LbURL, Qt::LeftButton);
            QVERIFY(about.isVisible()); // the link leaves the box open
            QCOMPARE(m_platform.shellCalls.size(), 2);
            QCOMPARE(m_platform.shellCalls[0].verb, QStringLiteral("open"));
            QCOMPARE(m_platform.shellCalls[0].target, QStringLiteral("https://circuiteer.example.org/"));
            QTest::mouseClick(about.BtOkay, Qt::LeftButton);
            checked = true;
        });
        w->BtAboutClick(); // returns when the box is closed
        QVERIFY(checked);
        QVERIFY(!about.isVisible());

        // The same box again; Enter on the focused Okay closes it too.
        QTimer::singleShot(0, [&] {
            QVERIFY(about.isVisible());
            about.BtOkay->setFocus();
            QTest::keyClick(about.BtOkay, Qt::Key_Return);
        });
        w->BtAboutClick();
        QVERIFY(!about.isVisible());
    }

    void aboutBoxLayout()
    {
        TAboutBox about(m_platform);
        QCOMPARE(about.LbProgramName->text(), QStringLiteral("MarrowgateCircuiteer"));
        QCOMPARE(about.LbVersion->text(), QStringLiteral("V1.0"));
        QCOMPARE(about.LbURL->text(), QStringLiteral("circuiteer.example.org"));
        QCOMPARE(about.BtOkay->text(), QStringLiteral("Okay"));
        QVERIFY(about.LbURL->font().underline());
        QCOMPARE(about.LbURL->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(!about.Image1->pixmap().isNull());
        QCOMPARE(about.Image1->pixmap().size(), QSize(48, 48));
    }
};

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(app);
    QApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
