// Opening files and web addresses with the system on Windows: through the shell.

#include "dialogs.h"

#include "platform/open_with_system.h"

#include <QWidget>

namespace mc::qt::dialogs {

void openWithSystem(QWidget* owner, const QString& verb, const QString& target) {
    platform::openWithSystem(owner ? reinterpret_cast<void*>(owner->winId()) : nullptr,
                             verb.toStdString(), target.toStdString());
}

bool systemOpens(const QString& /*file*/) {
    return true;
}

} // namespace mc::qt::dialogs
