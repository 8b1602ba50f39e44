// MarrowgateCircuiteer: mirrors and reverses GeneRally tracks.

#include "about_box.h"
#include "dialogs.h"
#include "main_window.h"

#include "window/app_config.h"
#include "window/error_text.h"

#include <QApplication>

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
            mc::dialogs::error(QString::fromStdString(mc::errorBoxText(e.what())));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    Q_INIT_RESOURCE(app); // the icons live in the window's static library
    Application app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(mc::config::kProgramName));
    mc::dialogs::installGermanTexts(app); // Qt's own dialog texts as the German platform's

    mc::MainWindow mainWindow; // first: runs FormCreate before any window shows
    mc::AboutBox aboutBox(mainWindow, &mainWindow); // hidden until "?"
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.show();
    return QApplication::exec();
}
