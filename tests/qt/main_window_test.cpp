// What only Qt does for the main window and the About box: the controls, their order and
// geometry, the wiring of clicks to the window's behaviour, and the modal About box. The
// behaviour itself is tested in tests/window.

#include "about_box.h"
#include "clickable_label.h"
#include "main_window.h"
#include "picture_view.h"
#include "preview_window.h"

#include "look.h"

#include "window/form_layout.h"
#include "window/preview_scale.h"
#include "window/status_text.h"

#include "fake_view.h"
#include "support/track_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

using namespace mc;
using namespace mc::qt;

namespace {
// How long a test waits for an event (a page drawn, a window active) before it fails: long
// enough for a sanitizer build on a busy machine; a test never waits for a time to pass.
constexpr int kEventLimitMs = 120'000;
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::TempDir> m_dir;
    std::filesystem::path m_savedCwd;

  private slots:
    // Each test in an empty folder whose settings file names the game folder: no first-start
    // boxes come up.
    void init() {
        m_dir = std::make_unique<test::TempDir>();
        m_savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir->path());
        std::ofstream("MarrowgateCircuiteer.ini") << "[DIR]\nPath=\n";
    }

    void cleanup() {
        std::filesystem::current_path(m_savedCwd);
        m_dir.reset();
    }

    void controlsAndTabOrder() {
        MainWindow w;
        QCOMPARE(w.windowTitle(), ui::text(form::kMainWindow.caption));
        // Each control of the table, by its name, with its caption.
        for (const form::Control& c : form::kMainWindow.controls) {
            if (c.name.empty())
                continue;
            QWidget* widget = w.findChild<QWidget*>(ui::text(c.name));
            QVERIFY2(widget, c.name.data());
            if (const auto* button = qobject_cast<QAbstractButton*>(widget))
                QCOMPARE(button->text(), ui::text(c.caption));
        }
        QCOMPARE(w.BtExecute, w.findChild<QPushButton*>(QStringLiteral("BtExecute")));
        QCOMPARE(w.ChkBxReflect, w.findChild<QCheckBox*>(QStringLiteral("ChkBxReflect")));
        QVERIFY(!w.ChkBxReflect->isChecked());
        QVERIFY(!w.ChkBxReverse->isChecked());
        QVERIFY(w.EdPath->text().isEmpty());
        QCOMPARE(w.minimumWidth(), w.maximumWidth());
        QVERIFY(w.maximumHeight() > w.height());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.BtAbout->focusPolicy(), Qt::ClickFocus);
        for (QPushButton* b : {w.BtExecute, w.BtAbout, w.BTRunGR, w.BtPath, w.BtPreview})
            QVERIFY(!b->isDefault());

        QList<QWidget*> chain;
        QWidget* next = w.ChkBxReflect;
        for (int i = 0; i < 8; ++i) {
            chain << next;
            do
                next = next->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus));
        }
        // The table's tab order less "?", round to the start again: nothing else takes the
        // focus.
        QList<QWidget*> expected;
        for (const std::size_t i : form::tabOrder(form::kMainWindow))
            if (form::kMainWindow.controls[i].tabStop)
                expected << w.findChild<QWidget*>(ui::text(form::kMainWindow.controls[i].name));
        QCOMPARE(expected.size(), 7);
        expected << expected.front();
        QCOMPARE(chain, expected);
        QCOMPARE(w.focusWidget(), w.ChkBxReflect); // the first in the tab order
    }

    void geometryAt96PixelsPerInch() {
        MainWindow w;
        if (w.logicalDpiY() != 96)
            QSKIP("the screen is not at 96 pixels per inch");
        for (const form::Control& c : form::kMainWindow.controls) {
            if (c.name.empty())
                continue;
            const QWidget* widget = w.findChild<QWidget*>(ui::text(c.name));
            QVERIFY2(widget, c.name.data());
            QCOMPARE(widget->geometry(),
                     QRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
        }
        // The status line one line below the form's client area.
        QCOMPARE(w.size(), QSize(form::kMainWindow.clientWidth,
                                 form::kMainWindow.clientHeight + form::kStatusLineHeight));
    }

    // The controls reach the behaviour and show what it decides.
    void controlsAreTheViewOfTheBehaviour() {
        MainWindow w;
        WindowView& view = w;
        w.EdPath->setText(QStringLiteral("Stra\u00dfe.trk"));
        QCOMPARE(view.pathText(), std::string("Stra\xC3\x9F"
                                              "e.trk"));
        view.setPathText("a.trk; b.trk");
        QCOMPARE(w.EdPath->text(), QStringLiteral("a.trk; b.trk"));
        QTest::mouseClick(w.ChkBxReverse, Qt::LeftButton);
        QVERIFY(!view.checked(form::kChkBxReflect));
        QVERIFY(view.checked(form::kChkBxReverse));
        view.setExecuteEnabled(false);
        QVERIFY(!w.BtExecute->isEnabled());

        // A click on Execute runs the conversion of the typed name and enables the button again.
        view.setExecuteEnabled(true);
        test::writeBytes("Oval.trk", test::buildTrackFile(test::sampleTrack(), {}));
        w.EdPath->setText(QStringLiteral("Oval.trk"));
        QTest::mouseClick(w.BtExecute, Qt::LeftButton);
        QVERIFY(std::filesystem::exists("Oval R.trk"));
        QVERIFY(w.BtExecute->isEnabled());
    }

    void previewOpensAndFollowsTheCheckBoxes() {
        MainWindow w;
        w.show();
        test::writeBytes("Oval.trk", test::buildTrackFile(test::sampleTrack(), {}));
        w.EdPath->setText(QStringLiteral("Oval.trk"));
        QVERIFY(!w.previewWindow());
        QTest::mouseClick(w.BtPreview, Qt::LeftButton);
        PreviewWindow* preview = w.previewWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());
        QVERIFY(preview->maximumWidth() > preview->minimumWidth()); // resizable
        QCOMPARE(preview->LbFile->text(), QStringLiteral("Oval.trk"));
        QCOMPARE(preview->LbFile->toolTip(),
                 QDir::toNativeSeparators(QDir::current().absoluteFilePath("Oval.trk")));
        QCOMPARE(preview->LbPosition->text(), QStringLiteral("1 / 1"));
        QVERIFY(!preview->BtPrevious->isEnabled());
        QVERIFY(!preview->BtNext->isEnabled());
        // Drawn away from the window's thread: "Drawing…" until the page comes.
        QCOMPARE(preview->Before->overlayText(), QStringLiteral("Drawing\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(preview->Before->overlayText().isEmpty(), kEventLimitMs);
        QCOMPARE(preview->LbAuthor->text(), QStringLiteral("Oval"));
        QCOMPARE(preview->LbVersion->text(), QStringLiteral("0x105"));
        QCOMPARE(preview->LbComment->text(), QStringLiteral("A small test track"));
        QCOMPARE(preview->LbAfter->text(), QStringLiteral("After: no option ticked"));
        // Cut short with "…" where the window is narrow, the whole text in the tip.
        const QString output = preview->LbOutput->toolTip().isEmpty()
                                   ? preview->LbOutput->text()
                                   : preview->LbOutput->toolTip();
        QCOMPARE(output,
                 QStringLiteral("nothing to write: already version 0x105 and no option ticked"));
        QVERIFY(preview->LbOutput->text().startsWith(QStringLiteral("nothing to write")));
        const int side = preview->pictureSide();
        QVERIFY(side >= 64);
        QCOMPARE(preview->Before->image().size(), QSize(side, side)); // at the size shown
        QVERIFY(!preview->Legend->image().isNull());
        // Its controls lie where the layout table puts them at its size (once the size the
        // window was given has reached it).
        const auto laidOut = [preview] {
            return form::layPreview({preview->width(), preview->height(),
                                     dpiScale(preview->logicalDpiY()), preview->Legend->height(),
                                     0});
        };
        const auto qRect = [](const Rect& r) { return QRect(r.left, r.top, r.width, r.height); };
        QTRY_COMPARE(preview->Before->geometry(), qRect(laidOut().Before));
        const form::PreviewLayout laid = laidOut();
        QCOMPARE(preview->BtPrevious->geometry(), qRect(laid.BtPrevious));
        QCOMPARE(preview->BtNext->geometry(), qRect(laid.BtNext));
        QCOMPARE(preview->LbPosition->geometry(), qRect(laid.LbPosition));
        QCOMPARE(preview->After->geometry(), qRect(laid.After));
        QCOMPARE(preview->Legend->geometry(), qRect(laid.Legend));
        QCOMPARE(preview->pictureSide(), std::min(laid.Before.width, laid.Before.height));
        const QImage plain = preview->After->image();
        QCOMPARE(plain, preview->Before->image());

        // A click on a check box draws the page anew, the main window keeps the focus.
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);
        QCOMPARE(preview->LbAfter->text(), QStringLiteral("After: mirrored"));
        QCOMPARE(preview->LbOutput->text(), QStringLiteral("\u2192 Oval M.trk"));
        QTRY_VERIFY_WITH_TIMEOUT(preview->After->overlayText().isEmpty(), kEventLimitMs);
        QVERIFY(preview->After->image() != plain);
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(preview->After->overlayText().isEmpty(), kEventLimitMs);
        QCOMPARE(preview->After->image(), plain);

        // Closed, it no longer follows; "Preview" opens it again.
        preview->close();
        QVERIFY(!preview->isVisible());
        QTest::mouseClick(w.ChkBxReverse, Qt::LeftButton);
        QCOMPARE(preview->LbAfter->text(), QStringLiteral("After: no option ticked"));
        QTest::mouseClick(w.BtPreview, Qt::LeftButton);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->LbAfter->text(), QStringLiteral("After: reversed"));
        QTRY_VERIFY_WITH_TIMEOUT(preview->After->overlayText().isEmpty(), kEventLimitMs);
        QVERIFY(!std::filesystem::exists("Oval R.trk")); // the preview writes nothing
    }

    void focusComesBackToExecuteAfterItRan() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w, kEventLimitMs));
        test::writeBytes("Oval.trk", test::buildTrackFile(test::sampleTrack(), {}));
        w.EdPath->setText(QStringLiteral("Oval.trk"));
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);
        w.BtExecute->setFocus();
        QTest::keyClick(w.BtExecute, Qt::Key_Space);
        QVERIFY(std::filesystem::exists("Oval M.trk"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.BtExecute));
    }

    void dropOnTheWindowChoosesTheTracks() {
        MainWindow w;
        std::filesystem::create_directory("drop");
        for (const char* name : {"drop/b.trk", "drop/a.trk"})
            test::writeBytes(name, test::buildTrackFile(test::sampleTrack(), {}));
        std::ofstream("notes.txt") << "x";
        const QString folder = QDir::current().absoluteFilePath("drop");

        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(&w, &enter);
            const bool accepted = enter.isAccepted();
            QDropEvent dropped(QPointF(100, 10), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(&w, &dropped);
            return accepted;
        };
        QVERIFY(drop({QUrl::fromLocalFile(folder)}));
        QCOMPARE(w.EdPath->text(), QStringLiteral("a.trk; b.trk"));
        QCOMPARE(w.LbStatus->text(), QStringLiteral("2 tracks chosen"));
        QCOMPARE(QDir::current().absolutePath(), folder);

        // Execute converts the dropped tracks.
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);
        QTest::mouseClick(w.BtExecute, Qt::LeftButton);
        QVERIFY(std::filesystem::exists("a M.trk"));
        QVERIFY(std::filesystem::exists("b M.trk"));
        QCOMPARE(w.LbStatus->toolTip(), QStringLiteral("2 written: a M.trk, b M.trk"));

        // A file that is no track is refused; a web address is not taken at all.
        QVERIFY(drop({QUrl::fromLocalFile(QDir(folder).absoluteFilePath("../notes.txt"))}));
        QCOMPARE(w.LbStatus->toolTip(),
                 QStringLiteral("Nothing taken: notes.txt: not a track file: the window takes "
                                ".trk files and folders holding them"));
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/a.trk"))}));
        QCOMPARE(w.EdPath->text(), QStringLiteral("a.trk; b.trk"));
    }

    void longStatusIsElidedWithTheWholeTextInTheTooltip() {
        MainWindow w;
        WindowView& view = w;
        const std::string text = "3 written \u2014 A very long track name.trk, Another very long "
                                 "track name.trk, And a third one.trk";
        view.setStatusText(text);
        QCOMPARE(w.LbStatus->toolTip(), QString::fromStdString(text));
        QVERIFY(w.LbStatus->text().endsWith(QChar(0x2026)));
        const QStringList lines = w.LbStatus->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), form::kStatusLines);
        for (const QString& line : lines)
            QVERIFY(w.LbStatus->fontMetrics().horizontalAdvance(line) <= w.LbStatus->width());
        view.setStatusText("2 kept");
        QCOMPARE(w.LbStatus->text(), QStringLiteral("2 kept"));
        // The tooltip shows while another window is active too.
        QVERIFY(w.testAttribute(Qt::WA_AlwaysShowToolTips));
    }

    // The common messages show whole in the two lines of the status line, measured with the
    // form's font at 100 % to 200 %: the row holds two of its lines, and each message breaks
    // into at most two lines of the row's width.
    void commonStatusMessagesShowWholeAtEachScale() {
        const char* const messages[] = {
            "2 written: Oval MR.trk, Hill MR.trk; 1 kept: Old M.trk",
            "Nothing to do: no track chosen",
            "Nothing to do: the track is already version 0x105 and no option is ticked",
            "Nothing to do: the tracks are already version 0x105 and no option is ticked",
            "Nothing to do: the chosen tracks were converted; choose tracks with "
            "\u201C...\u201D",
            "Nothing to do: the last batch was cancelled; choose tracks with \u201C...\u201D",
            "12,345 of 20,000 \u2014 Oval MR.trk",
            "Cancelled after 2 of 4: 2 tracks left \u2014 1 written: Oval MR.trk; 1 kept: "
            "Hill MR.trk",
            "Stopped after 1 of 3: Hill.trk failed, 2 tracks left",
            "Failed: Hill.trk \u2014 1 written: Oval MR.trk",
            "Hillside.trk chosen",
            "1 track chosen; 1 left out: the output of another chosen track",
            "Nothing to do: Hilside.trk: cannot open: no such file",
            "120 tracks chosen; 3 other items ignored",
        };
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            QImage screen(1, 1, QImage::Format_RGB32);
            const int dotsPerMeter = static_cast<int>(std::lround(96 * scale / 0.0254));
            screen.setDotsPerMeterX(dotsPerMeter);
            screen.setDotsPerMeterY(dotsPerMeter);
            const QFontMetrics metrics(ui::formFont(), &screen);
            const int width = static_cast<int>(std::lround(form::kLbStatus.rect.width * scale));
            const int height = static_cast<int>(std::lround(form::kLbStatus.rect.height * scale));
            QVERIFY2(height >= form::kStatusLines * metrics.lineSpacing(),
                     qPrintable(QString::number(scale)));
            for (const char* message : messages) {
                const std::vector<std::string> lines =
                    statusLines(message, width, form::kStatusLines, [&](std::string_view part) {
                        return metrics.horizontalAdvance(ui::text(part));
                    });
                QString joined;
                for (const std::string& line : lines)
                    joined += (joined.isEmpty() ? "" : " ") + QString::fromStdString(line);
                QVERIFY2(joined == QString::fromUtf8(message),
                         qPrintable(QString::number(scale) + ": " + joined));
            }
        }
        // And in the window as it is on this screen.
        MainWindow w;
        WindowView& view = w;
        QVERIFY(w.LbStatus->height() >=
                form::kStatusLines * w.LbStatus->fontMetrics().lineSpacing());
        for (const char* message : messages) {
            view.setStatusText(message);
            QVERIFY2(!w.LbStatus->text().contains(QChar(0x2026)), message);
            QVERIFY(w.LbStatus->text().count(QLatin1Char('\n')) < form::kStatusLines);
        }
    }

    // A batch of a few hundred tracks shows its count while it runs, and Escape stops it after
    // the track under way; the status line then says what was written and that it was
    // cancelled.
    void batchShowsItsCountAndStopsOnEscape() {
        MainWindow w;
        w.show();
        constexpr int kTracks = 300;
        std::filesystem::create_directory("many");
        const std::vector<std::uint8_t> bytes = test::buildTrackFile(test::sampleTrack(), {});
        for (int i = 0; i < kTracks; ++i)
            test::writeBytes("many/t" + std::to_string(1000 + i) + ".trk", bytes);
        w.form().dropFiles({QDir::current().absoluteFilePath("many").toStdString()});
        QCOMPARE(w.LbStatus->text(), QStringLiteral("300 tracks chosen"));
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);

        QString seen;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &w, [&] {
            if (!w.LbStatus->text().contains(QStringLiteral(" of 300 \u2014 t1")))
                return;
            seen = w.LbStatus->text();
            QVERIFY(!w.BtExecute->isEnabled()); // still running
            QTest::keyClick(&w, Qt::Key_Escape);
            watch.stop();
        });
        watch.start();
        QTest::mouseClick(w.BtExecute, Qt::LeftButton); // returns when the batch has stopped
        watch.stop();
        QVERIFY2(!seen.isEmpty(), "no count while the batch ran");
        QVERIFY(w.BtExecute->isEnabled());
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            written += entry.path().filename().string().ends_with(" M.trk") ? 1 : 0;
        QVERIFY(written < kTracks);
        const QString status = w.LbStatus->toolTip();
        // How it ended comes first.
        QVERIFY2(status.startsWith(QStringLiteral("Cancelled after ") + QString::number(written) +
                                   QStringLiteral(" of ") + QString::number(kTracks) +
                                   QStringLiteral(": ") + QString::number(kTracks - written) +
                                   QStringLiteral(" tracks left")),
                 qPrintable(status));
        QVERIFY2(w.LbStatus->text().startsWith(QStringLiteral("Cancelled after ")),
                 qPrintable(w.LbStatus->text()));
    }

    // Closing the window while a batch runs stops it; the window closes once it has stopped.
    void closingTheWindowStopsTheBatch() {
        MainWindow w;
        w.show();
        constexpr int kTracks = 200;
        std::filesystem::create_directory("many");
        const std::vector<std::uint8_t> bytes = test::buildTrackFile(test::sampleTrack(), {});
        for (int i = 0; i < kTracks; ++i)
            test::writeBytes("many/t" + std::to_string(1000 + i) + ".trk", bytes);
        w.form().dropFiles({QDir::current().absoluteFilePath("many").toStdString()});
        QTest::mouseClick(w.ChkBxReflect, Qt::LeftButton);
        bool refused = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &w, [&] {
            if (!w.form().executing())
                return;
            refused = !w.close(); // refused while the batch runs
            QVERIFY(w.isVisible());
            watch.stop();
        });
        watch.start();
        QTest::mouseClick(w.BtExecute, Qt::LeftButton);
        watch.stop();
        QVERIFY(refused);
        QVERIFY(!w.isVisible());
        QVERIFY2(w.LbStatus->toolTip().startsWith(QStringLiteral("Cancelled after ")),
                 qPrintable(w.LbStatus->toolTip()));
    }

    void aboutBoxOpensModallyAndClosesWithOkay() {
        test::FakeView links; // records the link's shell calls
        MainWindow w;
        AboutBox about(links, &w);
        w.setAboutBox(&about);
        w.show();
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
            QCOMPARE(links.shellCalls.size(), 2u);
            QCOMPARE(links.shellCalls[0].verb, std::string("open"));
            QCOMPARE(links.shellCalls[0].target, std::string(MC_TEST_HOMEPAGE));
            QTest::mouseClick(about.BtOkay, Qt::LeftButton);
            checked = true;
        });
        QTest::mouseClick(w.BtAbout, Qt::LeftButton); // returns when the box is closed
        QVERIFY(checked);
        QVERIFY(!about.isVisible());

        // The same box again; Enter on the focused Okay closes it too.
        QTimer::singleShot(0, [&] {
            QVERIFY(about.isVisible());
            about.BtOkay->setFocus();
            QTest::keyClick(about.BtOkay, Qt::Key_Return);
        });
        QTest::mouseClick(w.BtAbout, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // Every action by keyboard: F1 opens the About box though "?" stays out of the tab
    // order; in the box, Tab goes from "Okay" to the link, whose Enter and Space open the site.
    void aboutBoxAndItsLinkAreReachedByKeyboard() {
        test::FakeView links;
        MainWindow w;
        AboutBox about(links, &w);
        w.setAboutBox(&about);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool checked = false;
        QTimer::singleShot(0, [&] {
            // However a check ends, the box closes, so the test goes on.
            struct Closer {
                AboutBox& box;
                ~Closer() { box.reject(); }
            } closer{about};
            QVERIFY(about.isVisible());
            QCOMPARE(about.focusWidget(), static_cast<QWidget*>(about.BtOkay));
            QTest::keyClick(about.BtOkay, Qt::Key_Tab);
            QCOMPARE(about.focusWidget(), static_cast<QWidget*>(about.LbURL));
            QTest::keyClick(about.LbURL, Qt::Key_Tab); // and round again
            QCOMPARE(about.focusWidget(), static_cast<QWidget*>(about.BtOkay));
            QTest::keyClick(about.BtOkay, Qt::Key_Backtab);
            QCOMPARE(about.focusWidget(), static_cast<QWidget*>(about.LbURL));
            QTest::keyClick(about.LbURL, Qt::Key_Return);
            QTest::keyClick(about.LbURL, Qt::Key_Space);
            QTest::keyClick(about.LbURL, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(about.LbURL, Qt::Key_A); // no other key opens it
            QTest::keyClick(about.LbURL, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(links.shellCalls.size(), 3u);
            QVERIFY(about.isVisible());
            QTest::mouseClick(about.BtOkay, Qt::LeftButton);
            checked = true;
        });
        QTest::keyClick(&w, Qt::Key_F1); // returns when the box is closed
        QVERIFY(checked);
        QVERIFY(!about.isVisible());
    }

    // The controls whose captions are no words carry names for a screen reader; those with
    // words keep the caption as their name.
    void controlsCarryTheirScreenReaderNames() {
        MainWindow w;
        QCOMPARE(w.EdPath->accessibleName(), QStringLiteral("Track files"));
        QCOMPARE(w.BtPath->accessibleName(), QStringLiteral("Choose track files"));
        QCOMPARE(w.BtAbout->accessibleName(), QStringLiteral("About"));
        QCOMPARE(w.LbStatus->accessibleName(), QStringLiteral("Status"));
        QCOMPARE(w.BtExecute->accessibleName(), QString());
        for (QWidget* c :
             std::initializer_list<QWidget*>{w.BtExecute, w.BtAbout, w.ChkBxReflect, w.ChkBxReverse,
                                             w.BTRunGR, w.EdPath, w.BtPath, w.BtPreview})
            QVERIFY2(!c->accessibleDescription().isEmpty(), qPrintable(c->objectName()));
        test::FakeView links;
        AboutBox about(links);
        QCOMPARE(about.Image1->accessibleName(), QStringLiteral("Program icon"));
        QVERIFY(!about.LbURL->accessibleDescription().isEmpty());
    }

    void aboutBoxLayout() {
        test::FakeView links;
        AboutBox about(links);
        QCOMPARE(about.LbProgramName->text(), QStringLiteral("MarrowgateCircuiteer"));
        QVERIFY(about.LbProgramName->font().bold());
        QCOMPARE(about.LbVersion->text(), QStringLiteral("V1.0"));
        QCOMPARE(about.LbURL->text(), QStringLiteral(MC_TEST_HOMEPAGE_HOST));
        QCOMPARE(about.BtOkay->text(), QStringLiteral("Okay"));
        QVERIFY(about.LbURL->font().underline());
        QCOMPARE(about.LbURL->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(about.minimumSize(), about.maximumSize());
        // Where the table puts them: the labels that fit their text at their top left corner.
        if (about.logicalDpiY() == 96) {
            QCOMPARE(about.size(),
                     QSize(form::kAboutBox.clientWidth, form::kAboutBox.clientHeight));
            for (const form::Control& c : form::kAboutBox.controls) {
                const QWidget* widget = about.findChild<QWidget*>(ui::text(c.name));
                QVERIFY2(widget, c.name.data());
                const QRect designed(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
                if (c.kind == form::Kind::Label && !c.fixedSize)
                    QCOMPARE(widget->pos(), designed.topLeft());
                else
                    QCOMPARE(widget->geometry(), designed);
            }
        }
        QVERIFY(!about.Image1->pixmap().isNull());
        QCOMPARE(about.Image1->pixmap().size(), QSize(48, 48));
    }
};

int main(int argc, char** argv) {
    Q_INIT_RESOURCE(app);
    QApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
