// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks.

#include "about_box.h"
#include "dialogs.h"
#include "main_window.h"

#include "window/app_config.h"
#include "window/error_text.h"

#include "version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <exception>

namespace {

// The window's handlers show their errors themselves; this catches what would otherwise
// reach the event loop and end the program.
class Application : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            mc::qt::dialogs::error(QString::fromStdString(mc::errorBoxText(e.what())));
        }
        return false;
    }
};

// --help and --version answer on standard output and end the program before the window's
// application starts, so they need no display. Other arguments are left to Qt (-platform...).
void answerHelpOrVersion(int& argc, char** argv) {
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(mc::version::kNumber));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mirrors and reverses GeneRally tracks (.trk) in a window. "
                       "The command line converter is circuiteer."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        answerHelpOrVersion(argc, argv);
    Q_INIT_RESOURCE(app); // the icons live in the window's static library
    Application app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(mc::config::kProgramName));
    mc::qt::dialogs::installGermanTexts(app); // Qt's own dialog texts as the German platform's

    mc::qt::MainWindow mainWindow; // first: runs FormCreate before any window shows
    mc::qt::AboutBox aboutBox(mainWindow, &mainWindow); // hidden until "?"
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.show();
    return QApplication::exec();
}
