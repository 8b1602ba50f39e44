// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks.

#include "about_bx.h"
#include "app_config.h"
#include "main_unit.h"
#include "platform_qt.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <exception>

namespace {

// Errors are shown in the error box where they arise; this one catches what would otherwise
// reach the event loop and end the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, mc::Platform& platform) : QApplication(argc, argv), m_platform(platform) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            m_platform.showError(QString::fromUtf8(e.what()));
        }
        return false;
    }

private:
    mc::Platform& m_platform;
};

// --help and --version answer on standard output and end the program before the window's
// application starts, so they need no display. Other arguments are left to Qt (-platform...).
void answerHelpOrVersion(int& argc, char** argv)
{
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(mc::version::kNumber));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Mirrors and reverses GeneRally tracks (.trk) in a window. "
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

int main(int argc, char** argv)
{
    if (argc > 1)
        answerHelpOrVersion(argc, argv);
    Q_INIT_RESOURCE(app); // the icons live in the window's static library
    mc::QtPlatform platform;
    Application app(argc, argv, platform);
    QApplication::setApplicationName(QString::fromLatin1(mc::config::kProgramName));

    mc::TMarrowgateCircuiteer mainWindow(platform); // first: runs FormCreate before any window shows
    mc::TAboutBox aboutBox(platform, &mainWindow);  // hidden until "?"
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.show();
    return QApplication::exec();
}
