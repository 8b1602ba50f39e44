// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks.

#include "about_box.h"
#include "window/app_config.h"
#include "main_window.h"
#include "platform_qt.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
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
