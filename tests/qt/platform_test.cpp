// The real platform layer, driven through Qt's own widgets.

#include "paths.h"
#include "platform_qt.h"

#include "convert/converter.h"
#include "support/track_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mc;

namespace {

// The cast gives null when no modal widget is open or when the open one is of another type, so a
// null result tells a callback that its dialog did not appear.
template <typename Box>
Box* activeBox()
{
    return qobject_cast<Box*>(QApplication::activeModalWidget());
}

// Runs `act` on the modal box once it is open.
void whenOpen(std::function<void()> act) { QTimer::singleShot(50, std::move(act)); }

} // namespace

// QTest runs the private slots as tests, in the order they are declared. Each one follows the same
// pattern: whenOpen queues a callback, then a QtPlatform call opens a modal box and blocks in its
// own event loop, where the timer fires and the callback answers the box. The callback therefore
// has to be queued before the blocking call.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Both keys have to give 1, the same as a click on OK. Escape counts as OK here because the
    // box has a single button; closing the window is a separate case, tested below with the answer
    // 2.
    void warningEnterAndEscapeAnswerOk()
    {
        QtPlatform platform;
        for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
            whenOpen([key] {
                auto* box = activeBox<QMessageBox>();
                // QVERIFY and QCOMPARE return from the function they stand in, which is the lambda
                // here and not the test slot.
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Warnung"));
                QCOMPARE(box->text(), QStringLiteral("Please locate Generally.exe!"));
                QCOMPARE(box->icon(), QMessageBox::Warning);
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
                QTest::keyClick(box, key);
            });
            QCOMPARE(platform.warningOk(QStringLiteral("Please locate Generally.exe!")), 1);
        }
    }

    void warningCloseBoxAnswersCancel()
    {
        QtPlatform platform;
        whenOpen([] { activeBox<QMessageBox>()->close(); });
        QCOMPARE(platform.warningOk(QStringLiteral("x")), 2);
    }

    void overwriteQuestionButtonsInOrder()
    {
        QtPlatform platform;
        // The callback only records into these locals and then answers the box. The comparisons
        // wait until askOverwrite has returned, so a mismatch cannot leave the modal box open.
        QString title;
        QMessageBox::Icon icon{};
        QStringList captions;
        QString defaultCaption;
        // Stays at -1 if the callback finds no box, which the range check at the end then rejects;
        // a measured distance is 0 or more.
        int offCentre = -1;
        whenOpen([&] {
            auto* box = activeBox<QMessageBox>();
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            if (auto* buttonBox = box->findChild<QDialogButtonBox*>()) {
                QList<QAbstractButton*> buttons = buttonBox->buttons();
                // The button box does not promise to list its buttons in the order they are laid
                // out, so they are sorted by their left edge to get the order a user sees.
                std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
                for (auto* b : buttons)
                    captions << b->text();
            }
            if (box->defaultButton())
                defaultCaption = box->defaultButton()->text();
            // Horizontal plus vertical distance between the two centres: a box 10 pixels to the
            // right and 5 below the middle gives 15, within the limit of 40.
            offCentre = (box->geometry().center() - box->screen()->availableGeometry().center()).manhattanLength();
            // Return presses the default button, so the Yes answer below also shows that the
            // default works from the keyboard.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(platform.askOverwrite(nullptr, QStringLiteral("Oval M.trk already exists. Replace?")), answer::Yes);
        QCOMPARE(title, QStringLiteral("Warnung"));
        QCOMPARE(icon, QMessageBox::Warning);
        // The ampersands mark the shortcut letters and are part of the text. The last caption
        // marks its l because A already belongs to "&Alle Nein".
        QCOMPARE(captions, (QStringList{"&Ja", "&Nein", "Abbrechen", "&Alle Nein", "A&lle Ja"}));
        QCOMPARE(defaultCaption, QStringLiteral("&Ja"));
        QVERIFY(offCentre >= 0 && offCentre < 40); // centred on the screen
    }

    // QTest pairs this slot with overwriteQuestionAnswers by the _data suffix and runs that test
    // once for each row. The column names must match the names given to QFETCH.
    void overwriteQuestionAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("Nein") << "&Nein" << answer::No;
        QTest::newRow("Abbrechen") << "Abbrechen" << answer::Cancel;
        QTest::newRow("Alle Nein") << "&Alle Nein" << answer::NoToAll;
        QTest::newRow("Alle Ja") << "A&lle Ja" << answer::YesToAll;
        // This row and the next carry a keyword instead of a caption; both ways out of the box
        // must count as Cancel.
        QTest::newRow("Escape") << "escape" << answer::Cancel;
        QTest::newRow("close box") << "close" << answer::Cancel;
    }
    void overwriteQuestionAnswers()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QtPlatform platform;
        whenOpen([how] {
            auto* box = activeBox<QMessageBox>();
            QVERIFY(box);
            // Anything but the two keywords is compared with the full button text, so the captions
            // in the rows need their ampersands.
            if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == "close")
                box->close();
            else
                for (auto* b : box->buttons())
                    if (b->text() == how)
                        b->click();
        });
        QCOMPARE(platform.askOverwrite(nullptr, QStringLiteral("q")), code);
    }

    // The message goes in without a full stop and is expected in the box with one, so showError
    // must add it.
    void errorBox()
    {
        QtPlatform platform;
        whenOpen([] {
            auto* box = activeBox<QMessageBox>();
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("MarrowgateCircuiteer"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), QStringLiteral("Stream-Lesefehler."));
            QCOMPARE(box->buttons().size(), 1);
            box->buttons()[0]->click();
        });
        platform.showError(QStringLiteral("Stream-Lesefehler"));
    }

    void fileDialogChoosesSeveralFiles()
    {
        test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        // The dialog is expected in ExistingFiles mode, which accepts only names that are present,
        // so the tracks must be on disk before it opens.
        for (const char* name : {"a.trk", "b.trk", "GeneRally.exe"})
            test::writeBytes(dir.path() / name, {1});
        QtPlatform platform(false);
        OpenDialogState state;
        state.initialDir = folder;
        // A leftover from an earlier choice. The later size check of 2 shows that the new choice
        // replaces the list; appending would give 3.
        state.files = {QStringLiteral("stale.trk")};
        QFileDialog::FileMode mode{};
        QStringList filters;
        QString filter;
        QString shownFolder;
        whenOpen([&] {
            auto* dialog = activeBox<QFileDialog>();
            if (!dialog)
                return;
            mode = dialog->fileMode();
            filters = dialog->nameFilters();
            filter = dialog->selectedNameFilter();
            shownFolder = dialog->directory().canonicalPath();
            // Typed into the name box, as a user would.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(QStringLiteral("\"a.trk\" \"b.trk\""));
            // QFileDialog declares accept as protected, so the call goes through the meta-object
            // by name.
            QMetaObject::invokeMethod(dialog, "accept");
            // A dialog that refuses the typed names stays open. Rejecting it lets runOpenDialog
            // return, and the test fails instead of waiting for ever.
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(platform.runOpenDialog(nullptr, state));
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(filters, (QStringList{"GeneRallyTracks Files (*.trk)", "GeneRally (GeneRally.exe)"}));
        QCOMPARE(filter, QStringLiteral("GeneRallyTracks Files (*.trk)"));
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link, and two spellings of one folder would compare unequal.
        QCOMPARE(shownFolder, QDir(folder).canonicalPath());
        QCOMPARE(state.files.size(), 2);
        QCOMPARE(paths::fileNamePart(state.files[0]), QStringLiteral("a.trk"));
        QCOMPARE(paths::fileNamePart(state.files[1]), QStringLiteral("b.trk"));
        QCOMPARE(state.fileName, state.files[0]);
        // The index counts from 1: 1 is the track filter, and 2 is the filter for the game, as the
        // next test uses it.
        QCOMPARE(state.filterIndex, 1);

        // The second run reuses the state that now holds two files; a cancelled dialog must empty
        // the list and not leave the old choice behind.
        whenOpen([] {
            if (auto* dialog = activeBox<QFileDialog>())
                dialog->reject();
        });
        QVERIFY(!platform.runOpenDialog(nullptr, state));
        QVERIFY(state.files.isEmpty());
    }

    // An index of 2 on entry must preselect the second filter. The dialog is then cancelled, so
    // the call has to return false.
    void fileDialogLocateStepShowsTheGameOnly()
    {
        QtPlatform platform(false);
        OpenDialogState state;
        state.filterIndex = 2;
        whenOpen([] {
            auto* dialog = activeBox<QFileDialog>();
            QVERIFY(dialog);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("GeneRally (GeneRally.exe)"));
            dialog->reject();
        });
        QVERIFY(!platform.runOpenDialog(nullptr, state));
    }

    // pathPart keeps the final separator, and what counts as a separator depends on the platform,
    // hence the two sets of cases.
    void pathParts()
    {
#ifdef _WIN32
        QCOMPARE(paths::pathPart(QStringLiteral("D:\\Games\\GR\\GeneRally.exe")), QStringLiteral("D:\\Games\\GR\\"));
        // The colon after a drive letter also ends the path part, even with no backslash.
        QCOMPARE(paths::fileNamePart(QStringLiteral("D:Oval.trk")), QStringLiteral("Oval.trk"));
        // A drive root keeps its backslash, since "D:" alone means the current folder on that
        // drive.
        QCOMPARE(paths::withoutFinalSeparator(QStringLiteral("D:\\")), QStringLiteral("D:\\"));
#else
        QCOMPARE(paths::pathPart(QStringLiteral("/games/GR/GeneRally.exe")), QStringLiteral("/games/GR/"));
        QCOMPARE(paths::fileNamePart(QStringLiteral("/games/GR/GeneRally.exe")), QStringLiteral("GeneRally.exe"));
        // Here a backslash and a colon are ordinary characters in a name, so the whole string is
        // the file name.
        QCOMPARE(paths::fileNamePart(QStringLiteral("D:\\GR\\a.trk")), QStringLiteral("D:\\GR\\a.trk"));
#endif
        QCOMPARE(paths::pathPart(QStringLiteral("Oval.trk")), QString());
        QCOMPARE(paths::withoutFinalSeparator(QStringLiteral("Tracks") + paths::separator()), QStringLiteral("Tracks"));
        QCOMPARE(paths::withoutFinalSeparator(QStringLiteral("Tracks")), QStringLiteral("Tracks"));
    }
};

// The QApplication must exist before any widget is made. qExec returns the number of failed tests,
// so the exit code is 0 only when none failed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "platform_test.moc"
