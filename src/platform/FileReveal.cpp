#include "platform/FileReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileReveal {

namespace {

// Long enough for a file manager that the bus has to start first.
constexpr int fileManagerAnswerMs = 10000;

Notice &programNotice()
{
    static Notice notice;
    return notice;
}

void showItemsOnBus(const QStringList &urls, std::function<void(bool)> answered)
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    // A file manager that is not running may still be started by the bus.
    if (!names
        || (!names->isServiceRegistered(service)
            && !names->activatableServiceNames().value().contains(service))) {
        answered(false);
        return;
    }
    QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           service, QStringLiteral("ShowItems"));
    call << urls << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, fileManagerAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         answered(!finished->isError());
                         finished->deleteLater();
                     });
}

// The desktop's handler of folders, when it has one. Asked with no program
// to open with, Qt logs a warning; the caller already says when a folder
// could not be opened, so that case ends here, quietly.
bool openFolderQuietly(const QUrl &folder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    return QDesktopServices::openUrl(folder);
}

} // namespace

Desktop systemDesktop()
{
    return {showItemsOnBus, openFolderQuietly};
}

void setNotice(Notice notice)
{
    programNotice() = std::move(notice);
}

QString failureMessage(const QString &path)
{
    return QCoreApplication::translate("FileReveal",
                                       "Non riesco a mostrare il file: nessun file manager ha "
                                       "risposto e la cartella non si apre. Lo trovi qui:\n%1")
            .arg(QDir::toNativeSeparators(path));
}

void reveal(const QString &path, const Notice &notice)
{
    reveal(QStringList{path}, notice);
}

void reveal(const QStringList &paths, const Notice &notice)
{
    reveal(paths, systemDesktop(), notice);
}

void reveal(const QStringList &paths, const Desktop &desktop, const Notice &notice)
{
    if (paths.isEmpty())
        return;
    QStringList urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    const QString first = QFileInfo(paths.constFirst()).absoluteFilePath();
    desktop.showItems(urls, [first, openFolder = desktop.openFolder, notice](bool shown) {
        if (shown)
            return;
        if (openFolder && openFolder(QUrl::fromLocalFile(QFileInfo(first).absolutePath())))
            return;
        const QString message = failureMessage(first);
        if (notice)
            notice(message);
        else if (programNotice())
            programNotice()(message);
        else
            qWarning().noquote() << message;
    });
}

} // namespace FileReveal
