// Opening files and web addresses with the system on Linux and other freedesktop systems.

#include "dialogs.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace mc::qt::dialogs {

void openWithSystem(QWidget* /*owner*/, const QString& /*verb*/, const QString& target) {
    // The system's default handler: a web address goes to the browser, a file to the
    // program registered for it. No shell is involved, so the name is taken as it stands.
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

bool systemOpens(const QString& file) {
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace mc::qt::dialogs
