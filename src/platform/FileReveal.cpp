#include "platform/FileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileReveal {

Way reveal(const QString &path)
{
    return reveal(QStringList{path});
}

Way reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return Way::Failed;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        // A file manager that is not running may still be started by the bus.
        const QStringList activatable = bus.interface()->activatableServiceNames().value();
        if (bus.interface()->isServiceRegistered(service) || activatable.contains(service)) {
            QStringList uris;
            uris.reserve(paths.size());
            for (const QString &path : paths)
                uris.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
            QDBusMessage call = QDBusMessage::createMethodCall(
                    service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                    QStringLiteral("ShowItems"));
            call << uris << QString();
            if (bus.send(call))
                return Way::FileManager;
        }
    }
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(paths.constFirst()).absolutePath());
    return QDesktopServices::openUrl(folder) ? Way::Folder : Way::Failed;
}

} // namespace FileReveal
