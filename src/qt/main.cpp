// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks.

#include "about_box.h"
#include "dialogs.h"
#include "look.h"
#include "main_window.h"

#include "text/language.h"
#include "text/message.h"
#include "window/app_config.h"
#include "window/command_line.h"
#include "window/error_text.h"

#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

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
    QCoreApplication core(argc, argv);
    mc::qt::dialogs::installQtTexts(core); // Qt's own words of the help in the language too
    QCoreApplication::setApplicationVersion(QString::fromLatin1(mc::version::kNumber));
    QCommandLineParser parser;
    parser.setApplicationDescription(mc::qt::ui::text(
        mc::text::tr("Mirrors and reverses GeneRally tracks (.trk) in a window. The command line "
                     "converter is circuiteer.")));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("names"),
        mc::qt::ui::text(mc::text::tr(
            "Tracks (.trk) of one folder, or a folder for the tracks in it, to open: they become "
            "the chosen files and the preview opens on the first. Started with names, the "
            "program reads MarrowgateCircuiteer.ini in the folder the desktop menu starts it in "
            "(the home folder; on Windows its own folder), else in the working directory.")),
        QStringLiteral("[TRACK|FOLDER]..."));
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
}

} // namespace

int main(int argc, char** argv) {
    mc::text::useSystemLanguage();
    if (argc > 1)
        answerHelpOrVersion(argc, argv);
    Q_INIT_RESOURCE(app); // the icons live in the window's static library
    Application app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(mc::config::kProgramName));
    // The desktop finds the window's entry and icon by the program's id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(mc::version::kAppId));
    mc::qt::dialogs::installQtTexts(app); // the file dialog in the program's language

    // Qt has taken its own options (-platform...) out of the arguments by now.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    if (const std::optional<std::string> option = mc::unknownOption(arguments)) {
        std::fprintf(stderr, "%s\n", mc::unknownOptionText(*option).c_str());
        return mc::kUnknownOptionStatus;
    }
    const std::vector<std::string> names = mc::enterCommandLine(
        arguments, mc::menuStartFolder(QCoreApplication::applicationDirPath().toStdString(),
                                       QDir::homePath().toStdString()));

    mc::qt::MainWindow mainWindow; // first: runs FormCreate before any window shows
    mc::qt::AboutBox aboutBox(mainWindow, &mainWindow); // hidden until "?"
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.show();
    mainWindow.form().openNames(names); // the preview, if any, beside the window shown
    return QApplication::exec();
}
