// Qt's real dialogs as the window uses them, driven through their own widgets.

#include "dialogs.h"

#include "platform/fs_path.h"

#include "window/paths.h"

#include "convert/converter.h"
#include "support/track_fixture.h"

#include "text/language.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>

using namespace mc;
using namespace mc::qt;

namespace {

// Null comes back both when no modal widget is open and when the open one is of another type,
// since qobject_cast checks the real class. The callers are lambdas run from inside the dialog's
// own event loop.
template <typename Box> Box* activeBox() {
    return qobject_cast<Box*>(QApplication::activeModalWidget());
}

// Runs `act` on the modal box once it is open (or, should none open, after two minutes, so
// that the test fails on the missing box rather than waiting for ever).
void whenOpen(std::function<void()> act,
              QDeadlineTimer limit = QDeadlineTimer(std::chrono::minutes(2))) {
    // The timer is set before the test makes its blocking call and fires from the event loop which
    // that dialog runs. With nothing modal yet, it arms itself again 10 ms later and hands on the
    // same `limit`, so the deadline counts from the first call and is not renewed by each round.
    // `mutable` lets the captured `act` be moved on rather than copied.
    QTimer::singleShot(10, [act = std::move(act), limit]() mutable {
        if (QApplication::activeModalWidget() || limit.hasExpired())
            act();
        else
            whenOpen(std::move(act), limit);
    });
}

// Types `names` into the dialog's name box, as a user would, and opens them; a dialog that
// does not take them is cancelled, so no test waits on it.
void typeAndOpen(QFileDialog* dialog, const QString& names) {
    // "fileNameEdit" is the object name inside Qt's own dialog widget; a native system dialog has
    // no such child.
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(names);
    // QFileDialog::accept() is protected, so it is called by name through the meta-object. A taken
    // choice hides the dialog, which is why being still visible afterwards means the names were
    // refused.
    QMetaObject::invokeMethod(dialog, "accept");
    if (dialog->isVisible())
        dialog->reject();
}

} // namespace

// Each dialog test first arms `whenOpen` and then makes the call that blocks. The armed lambda
// looks at the open box and closes it, and only then does the blocking call return the answer to
// compare. Locals captured by reference are still alive then, as the test function is waiting in
// that call. A failed QVERIFY or QCOMPARE in a lambda leaves just the lambda.
class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void warningEnterAndEscapeAnswerOk() {
        // Escape counts as OK here because the box has a single button; the close box is told
        // apart from it and gives `Closed` in the next test.
        for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
            whenOpen([key] {
                auto* box = activeBox<QMessageBox>();
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Warnung"));
                QCOMPARE(box->text(), QStringLiteral("Please locate Generally.exe!"));
                QCOMPARE(box->icon(), QMessageBox::Warning);
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
                // The key comes last because it closes the box, after which its title, text and
                // buttons could no longer be read.
                QTest::keyClick(box, key);
            });
            QCOMPARE(dialogs::warning(QStringLiteral("Please locate Generally.exe!")),
                     WarningAnswer::Ok);
        }
    }

    void warningCloseBoxAnswersCancel() {
        whenOpen([] { activeBox<QMessageBox>()->close(); });
        QCOMPARE(dialogs::warning(QStringLiteral("x")), WarningAnswer::Closed);
    }

    void overwriteQuestionButtonsInOrder() {
        QString title;
        QMessageBox::Icon icon{};
        QStringList captions;
        QString defaultCaption;
        // A distance is never negative, so -1 left in place shows that the lambda found no box,
        // and the range check at the end fails on it.
        int offCentre = -1;
        whenOpen([&] {
            auto* box = activeBox<QMessageBox>();
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            if (auto* buttonBox = box->findChild<QDialogButtonBox*>()) {
                QList<QAbstractButton*> buttons = buttonBox->buttons();
                // QDialogButtonBox lists its buttons by role and not by place on screen, so they
                // are sorted by x to compare the order a user sees from left to right.
                std::sort(buttons.begin(), buttons.end(),
                          [](auto* a, auto* b) { return a->x() < b->x(); });
                for (auto* b : buttons)
                    captions << b->text();
            }
            if (box->defaultButton())
                defaultCaption = box->defaultButton()->text();
            // Sum of the horizontal and vertical distance between the two centres: 3 pixels to the
            // side and 10 down give 13, within the limit of 40.
            offCentre = (box->geometry().center() - box->screen()->availableGeometry().center())
                            .manhattanLength();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(dialogs::overwriteQuestion(nullptr,
                                            QStringLiteral("Oval M.trk already exists. Replace?")),
                 Answer::Yes);
        QCOMPARE(title, QStringLiteral("Warnung"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(captions, (QStringList{"&Ja", "&Nein", "Abbrechen", "&Alle Nein", "A&lle Ja"}));
        QCOMPARE(defaultCaption, QStringLiteral("&Ja"));
        QVERIFY(offCentre >= 0 && offCentre < 40); // centred on the screen
    }

    // Qt Test runs `overwriteQuestionAnswers` once for each row here, pairing them by the `_data`
    // suffix. `how` is either a button's exact caption, with its "&", or one of the words "escape"
    // and "close". Yes has no row, as the Return key in the test above gives it.
    void overwriteQuestionAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("Nein") << "&Nein" << int(Answer::No);
        QTest::newRow("Abbrechen") << "Abbrechen" << int(Answer::Cancel);
        QTest::newRow("Alle Nein") << "&Alle Nein" << int(Answer::NoToAll);
        QTest::newRow("Alle Ja") << "A&lle Ja" << int(Answer::YesToAll);
        QTest::newRow("Escape") << "escape" << int(Answer::Cancel);
        QTest::newRow("close box") << "close" << int(Answer::Cancel);
    }
    void overwriteQuestionAnswers() {
        QFETCH(QString, how);
        QFETCH(int, code);
        whenOpen([how] {
            auto* box = activeBox<QMessageBox>();
            QVERIFY(box);
            if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == "close")
                box->close();
            else
                for (auto* b : box->buttons())
                    if (b->text() == how)
                        b->click();
        });
        QCOMPARE(int(dialogs::overwriteQuestion(nullptr, QStringLiteral("q"))), code);
    }

    void overwriteAnswerOfNoButtonOrAnotherIsTheEscapeAnswer() {
        QCOMPARE(dialogs::overwriteAnswer(nullptr), Answer::Cancel);
        QPushButton other(QStringLiteral("other"));
        // This button has no "answerIndex" yet. A missing property read as an int would give 0, a
        // valid index, so its absence has to be noticed before the number is used.
        QCOMPARE(dialogs::overwriteAnswer(&other), Answer::Cancel);
        other.setProperty("answerIndex", 5); // past the five answers
        QCOMPARE(dialogs::overwriteAnswer(&other), Answer::Cancel);
        // The indexes run from 0 to 4, so 4 is the last one taken and 5 the first one refused.
        other.setProperty("answerIndex", 4);
        QCOMPARE(dialogs::overwriteAnswer(&other), Answer::YesToAll);
    }

    void errorBox() {
        whenOpen([] {
            auto* box = activeBox<QMessageBox>();
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("MarrowgateCircuiteer"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), QStringLiteral("Stream-Lesefehler."));
            QCOMPARE(box->buttons().size(), 1);
            box->buttons()[0]->click();
        });
        dialogs::error(QStringLiteral("Stream-Lesefehler."));
    }

    void fileDialogChoosesSeveralFiles() {
        test::TempDir dir;
        const QString folder = QString::fromStdString(platform::utf8FromPath(dir.path()));
        // The dialog accepts only names that exist in its folder, so the files are made first; one
        // byte each is enough for that.
        for (const char* name : {"a.trk", "b.trk", "GeneRally.exe"})
            test::writeBytes(dir.path() / name, {1});
        OpenDialogState state;
        state.InitialDir = folder.toStdString();
        QFileDialog::FileMode mode{};
        QStringList filters;
        QStringList shownFilters;
        QString filter;
        QString shownFolder;
        whenOpen([&] {
            auto* dialog = activeBox<QFileDialog>();
            if (!dialog)
                return;
            // Copied out while the dialog is open, for the checks after `openFiles` has returned.
            mode = dialog->fileMode();
            filters = dialog->nameFilters();
            if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < combo->count(); ++i)
                    shownFilters << combo->itemText(i);
            filter = dialog->selectedNameFilter();
            shownFolder = dialog->directory().canonicalPath();
            // Several names go into one box, each in quotes and separated by spaces, the form
            // QFileDialog splits up again.
            typeAndOpen(dialog, QStringLiteral("\"a.trk\" \"b.trk\""));
        });
        const std::optional<OpenDialogChoice> choice = dialogs::openFiles(nullptr, state, false);
        QVERIFY(choice);
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        // The box shows each entry without its last bracket, while `nameFilters` keeps it. The
        // track entry therefore carries its pattern twice: "GeneRallyTracks Files (*.trk) (*.trk)"
        // still shows "(*.trk)" after the cut, and "GeneRally (GeneRally.exe)" shows just
        // "GeneRally".
        QCOMPARE(shownFilters, (QStringList{"GeneRallyTracks Files (*.trk)", "GeneRally"}));
        QCOMPARE(filters, (QStringList{"GeneRallyTracks Files (*.trk) (*.trk)",
                                       "GeneRally (GeneRally.exe)"}));
        QCOMPARE(filter, QStringLiteral("GeneRallyTracks Files (*.trk)"));
        // Both sides are canonical, so a temporary folder reached through a symbolic link still
        // compares equal.
        QCOMPARE(shownFolder, QDir(folder).canonicalPath());
        QCOMPARE(choice->files.size(), 2u);
        QCOMPARE(paths::fileNamePart(choice->files[0]), std::string("a.trk"));
        QCOMPARE(paths::fileNamePart(choice->files[1]), std::string("b.trk"));
        // Filter indexes count from 1: 1 is the track entry, 2 the game.
        QCOMPARE(choice->filterIndex, 1);

        whenOpen([] {
            if (auto* dialog = activeBox<QFileDialog>())
                dialog->reject();
        });
        QVERIFY(!dialogs::openFiles(nullptr, state, false));
    }

    void fileDialogLocateStepShowsTheGameOnlyAndKeepsItsEntry() {
        test::TempDir dir;
        for (const char* name : {"a.trk", "GeneRally.exe"})
            test::writeBytes(dir.path() / name, {1});
        OpenDialogState state;
        state.FilterIndex = 2;
        state.InitialDir = platform::utf8FromPath(dir.path());
        QString shown;
        QString selected;
        whenOpen([&] {
            auto* dialog = activeBox<QFileDialog>();
            if (!dialog)
                return;
            if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                shown = combo->currentText();
            selected = dialog->selectedNameFilter();
            typeAndOpen(dialog, QStringLiteral("GeneRally.exe"));
        });
        const std::optional<OpenDialogChoice> choice = dialogs::openFiles(nullptr, state, false);
        QVERIFY(choice);
        QCOMPARE(shown, QStringLiteral("GeneRally"));
        QCOMPARE(selected, QStringLiteral("GeneRally"));
        QCOMPARE(choice->filterIndex, 2); // the entry selected at OK
        QCOMPARE(choice->files.size(), 1u);
        QCOMPARE(paths::fileNamePart(choice->files[0]), std::string("GeneRally.exe"));
    }

    // Qt's own texts in its dialogs read in the program's language: English, then German.
    void fileDialogReadsInTheProgramsLanguage() {
        const auto captions = [] {
            OpenDialogState state;
            QStringList shown;
            whenOpen([&] {
                auto* dialog = activeBox<QFileDialog>();
                QVERIFY(dialog);
                if (auto* buttons =
                        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
                    shown << buttons->button(QDialogButtonBox::Open)->text()
                          << buttons->button(QDialogButtonBox::Cancel)->text();
                }
                dialog->reject();
            });
            // QVERIFY leaves by a plain `return;` on failure, which cannot stand in a lambda that
            // returns a QStringList. The inner lambda returns nothing and so can hold it.
            [&] { QVERIFY(!dialogs::openFiles(nullptr, state, false)); }();
            return shown;
        };
        text::setLanguage("en");
        // `installQtTexts` is given no language, so `setLanguage` has to come before it, and both
        // before the dialog whose captions are read.
        QVERIFY(dialogs::installQtTexts(*QCoreApplication::instance()));
        QCOMPARE(captions(), (QStringList{QStringLiteral("&Open"), QStringLiteral("Cancel")}));
        text::setLanguage("de");
        QVERIFY(dialogs::installQtTexts(*QCoreApplication::instance()));
        QCOMPARE(captions(),
                 (QStringList{QStringLiteral("&\u00d6ffnen"), QStringLiteral("Abbrechen")}));
        text::setLanguage("en");
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DialogsTest test;
    // qExec returns the number of failed tests, so the program exits with 0 when they pass.
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
