/*
 * Sends an asynchronous ShowItems call over the session bus and falls back to opening the
 * containing folder, either at once when there is no bus or later when the call returns an error.
 */
#include "settings/FileManagerReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManagerReveal {

namespace {

void openFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folderOf(path)));
}

} // namespace

QString itemUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString folderOf(const QString &path)
{
    // An existing folder stands for itself; "/a/b.md", or a path that does not exist, gives "/a".
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void reveal(const QString &path)
{
    if (path.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{itemUri(path)} << QString();
    // The call outlives reveal(), so the application owns the watcher and the lambda copies the
    // path. The watcher deletes itself once the answer has been handled.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path](QDBusPendingCallWatcher *answer) {
                         if (answer->isError())
                             openFolder(path);
                         answer->deleteLater();
                     });
}

} // namespace FileManagerReveal
