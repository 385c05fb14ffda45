#include "platform/FileReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileReveal {

namespace {

void openFolder(const QStringList &paths)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fallbackFolder(paths)));
}

} // namespace

QString fallbackFolder(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    const QFileInfo first(paths.constFirst());
    return first.isDir() ? first.absoluteFilePath() : first.absolutePath();
}

void reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(paths);
        return;
    }
    QStringList uris;
    uris.reserve(paths.size());
    for (const QString &path : paths)
        uris.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [paths](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openFolder(paths);
                         finished->deleteLater();
                     });
}

} // namespace FileReveal
