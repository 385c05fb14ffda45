#include "model/StorageLocation.h"

#include "model/RawValues.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

namespace {

constexpr RawValueTable<StorageLocation::Case, 2> storageCases{
        {{
                {StorageLocation::Case::Local, "local",
                 QT_TRANSLATE_NOOP("StorageLocation", "Su questo computer")},
                {StorageLocation::Case::Icloud, "icloud",
                 QT_TRANSLATE_NOOP("StorageLocation", "Cartella sincronizzata")},
        }},
        "StorageLocation"};

// The folders looked up so far. Used on the main thread only; the copy steps
// never touch them.
struct ResolvedFolders
{
    std::optional<QString> container;
    std::optional<QString> macFolder;
    bool iCloudResolved = false;
    std::optional<QString> iCloud;
    bool migrating = false;
};

ResolvedFolders &resolved()
{
    static ResolvedFolders folders;
    return folders;
}

QString containerFolderName()
{
    QString name = StorageLocation::containerID;
    return name.replace(QLatin1Char('.'), QLatin1Char('~'));
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// Whether a folder between root and root/relative is a link: a folder linked
// into the target may lead anywhere, and nothing is written through it.
bool reachedThroughLink(const QString &root, const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = root;
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        walked = QDir(walked).filePath(parts.at(index));
        if (isLink(walked))
            return true;
    }
    return false;
}

// Copies a file or a whole folder; never replaces anything at the target and
// never writes through a link found there.
bool copyItem(const QString &source, const QString &target, QString *error)
{
    if (exists(target)) {
        *error = QStringLiteral("c'è già qualcosa in ") + target;
        return false;
    }
    const QFileInfo info(source);
    if (!info.isDir())
        return FileAccess::copyAtomically(source, target, error);
    if (!FileAccess::makeFolder(target, error))
        return false;
    if (isLink(target)) { // put there since the look above
        *error = QStringLiteral("al posto di %1 c'è un collegamento").arg(target);
        return false;
    }
    const QDir folder(source);
    const auto entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!copyItem(entry.filePath(), QDir(target).filePath(entry.fileName()), error))
            return false;
    }
    return true;
}

// Adds to target whatever of source it lacks, entry by entry; a failure of
// one entry does not stop the others, and nothing is written behind a link in
// target. Returns whether every entry is there now.
bool mergeInto(const QString &source, const QString &target)
{
    if (isLink(target))
        return false;
    bool whole = true;
    QDirIterator walk(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString entry = walk.next();
        if (walk.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString relative = QDir(source).relativeFilePath(entry);
        const QString destination = QDir(target).filePath(relative);
        if (reachedThroughLink(target, relative)) {
            whole = false;
            continue;
        }
        if (exists(destination))
            continue;
        QString ignored;
        if (!FileAccess::makeFolder(QFileInfo(destination).absolutePath(), &ignored)
            || !copyItem(entry, destination, &ignored))
            whole = false;
    }
    return whole;
}

// Posts to the application object, which lives on the main thread. (The
// migration centre must not be the context: when a copy finishes before the
// main thread has touched it, it would be created on the copying thread,
// which has no event loop, and the report would never run.)
void runOnMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

StorageMigrationCenter &StorageMigrationCenter::shared()
{
    static StorageMigrationCenter center;
    return center;
}

const QString StorageLocation::settingsKey = QStringLiteral("storageLocation");
const QString StorageLocation::folderSettingsKey = QStringLiteral("syncFolder");
const QString StorageLocation::containerID = QStringLiteral("iCloud.app.plumora.notes");
const QStringList StorageLocation::appItems = {QStringLiteral("Allegati"), QStringLiteral("Canva"),
                                               QStringLiteral("PDF"),
                                               QStringLiteral("widget.json")};
const char *const StorageLocation::migrationFinished = "PlumoraICloudMigrationFinished";

std::optional<StorageLocation> StorageLocation::fromRawValue(const QString &raw)
{
    const auto found = storageCases.fromRaw(raw);
    return found ? std::optional<StorageLocation>(StorageLocation{*found, std::nullopt})
                 : std::nullopt;
}

StorageLocation StorageLocation::syncedFolder(const QString &folder)
{
    return {Case::Icloud, QDir::cleanPath(QFileInfo(folder).absoluteFilePath())};
}

StorageLocation StorageLocation::chosen(const QString &raw, const QString &folder)
{
    if (fromRawValue(raw) != icloud())
        return local();
    return folder.isEmpty() ? icloud() : syncedFolder(folder);
}

QString StorageLocation::rawValue() const
{
    return storageCases.raw(value);
}

QString StorageLocation::label() const
{
    return storageCases.label(value);
}

std::optional<QString> StorageLocation::directory() const
{
    if (value == Case::Icloud) {
        if (!folder)
            return iCloudDirectory();
        if (!QFileInfo(*folder).isDir())
            return std::nullopt;
        return folder;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return QDir(base).filePath(QStringLiteral("Plumora"));
}

std::optional<QString> StorageLocation::iCloudDriveRoot()
{
    const std::optional<QString> root = CloudDrive::documentsRoot();
    if (!root)
        return std::nullopt;
    const QString drive = QDir(*root).filePath(QStringLiteral("com~apple~CloudDocs"));
    if (!exists(drive))
        return std::nullopt;
    return drive;
}

std::optional<QString> StorageLocation::macICloudFolder()
{
    ResolvedFolders &folders = resolved();
    if (folders.macFolder)
        return folders.macFolder;
    const std::optional<QString> drive = iCloudDriveRoot();
    if (!drive)
        return std::nullopt;
    folders.macFolder = QDir(*drive).filePath(QStringLiteral("Plumora"));
    return folders.macFolder;
}

std::optional<QString> StorageLocation::appContainerFolder()
{
    ResolvedFolders &folders = resolved();
    if (folders.container)
        return folders.container;
    const std::optional<QString> root = CloudDrive::documentsRoot();
    if (!root)
        return std::nullopt;
    const QString container = QDir(*root).filePath(containerFolderName());
    if (!exists(container))
        return std::nullopt;
    folders.container = QDir(container).filePath(QStringLiteral("Documents"));
    return folders.container;
}

std::optional<QString> StorageLocation::iCloudDirectory()
{
    if (!appContainerFolder())
        return macICloudFolder();
    ResolvedFolders &folders = resolved();
    if (!folders.iCloudResolved) {
        const std::optional<QString> folder = resolveICloudDirectory();
        folders.iCloud = folder;
        folders.iCloudResolved = true;
    }
    return folders.iCloud;
}

std::optional<QString> StorageLocation::resolveICloudDirectory()
{
    const std::optional<QString> legacy = macICloudFolder();
    const std::optional<QString> container = appContainerFolder();
    if (!container)
        return legacy;
    QDir().mkpath(*container);
    if (hasLibrary(*container) || !legacy)
        return container;
    if (hasLibrary(*legacy)) {
        startMigration(*legacy, *container);
        return legacy;
    }
    return container;
}

bool StorageLocation::hasLibrary(const QString &folder)
{
    const QDir dir(folder);
    return exists(dir.filePath(QStringLiteral("library.json")))
           || exists(dir.filePath(QStringLiteral(".library.json.icloud")));
}

bool StorageLocation::isMigrating()
{
    return resolved().migrating;
}

void StorageLocation::forgetResolvedFolders()
{
    resolved() = {};
}

void StorageLocation::startMigration(const QString &legacy, const QString &container)
{
    ResolvedFolders &folders = resolved();
    if (folders.migrating)
        return;
    folders.migrating = true;
    QThreadPool::globalInstance()->start([legacy, container] {
        const bool copied = copyMissing(legacy, container, false);
        runOnMainThread([copied, legacy, container] {
            if (!copied) {
                resolved().migrating = false;
                return;
            }
            Q_EMIT StorageMigrationCenter::shared().migrationFinished(container, legacy);
        });
    });
}

void StorageLocation::finishMigration(const QString &legacy, const QString &container,
                                      std::function<void(bool)> completion)
{
    QThreadPool::globalInstance()->start([legacy, container, completion] {
        const bool copied = copyMissing(legacy, container, true);
        runOnMainThread([copied, container, completion] {
            ResolvedFolders &folders = resolved();
            folders.migrating = false;
            if (copied) {
                folders.iCloud = container;
                folders.iCloudResolved = true;
            }
            if (completion)
                completion(copied);
        });
    });
}

bool StorageLocation::copyMissing(const QString &source, const QString &destination,
                                  bool includeLibrary, bool *complete)
{
    const QDir from(source);
    const QDir to(destination);

    // Items that are only placeholders are asked for first. Only downloads
    // that actually started are waited for: where there is no cloud service
    // nothing would ever arrive.
    QStringList awaited;
    const QStringList names = appItems + QStringList{QStringLiteral("library.json")};
    auto request = [&awaited](const QString &item) {
        if (CloudDrive::startDownloading(item))
            awaited.append(item);
    };
    for (const QString &name : names) {
        const QString item = from.filePath(name);
        if (exists(CloudDrive::placeholderPath(item)))
            request(item);
        if (!QFileInfo(item).isDir())
            continue;
        QDirIterator walk(item, QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QString entry = walk.fileName();
            if (entry.size() > 7 && entry.startsWith(QLatin1Char('.'))
                && entry.endsWith(QStringLiteral(".icloud")))
                request(walk.fileInfo().dir().filePath(entry.mid(1, entry.size() - 8)));
        }
    }
    const QDeadlineTimer deadline(60 * 1000);
    while (!awaited.isEmpty() && !deadline.hasExpired()) {
        awaited.removeIf([](const QString &item) { return exists(item); });
        if (!awaited.isEmpty())
            QThread::msleep(500);
    }

    QString failure;
    bool whole = true;
    for (const QString &name : appItems) {
        const QString a = from.filePath(name);
        const QString b = to.filePath(name);
        if (!exists(a))
            continue;
        if (!exists(b)) {
            if (!copyItem(a, b, &failure))
                break;
            continue;
        }
        if (QFileInfo(b).isDir())
            whole = mergeInto(a, b) && whole;
        else if (QFileInfo(a).isDir())
            whole = false; // a folder cannot join what is no folder
    }
    if (complete)
        *complete = failure.isEmpty() && whole;
    if (failure.isEmpty() && includeLibrary) {
        // Copied beside the target first and then put in its place in one
        // step, so a failed copy never leaves the container without a library;
        // a link in its place is replaced, never written through.
        FileAccess::copyAtomically(from.filePath(QStringLiteral("library.json")),
                                   to.filePath(QStringLiteral("library.json")), &failure);
    }
    if (failure.isEmpty())
        return true;
    qWarning().noquote() << QStringLiteral(
                                    "Plumora: copia nella cartella iCloud non riuscita (%1); resto "
                                    "nella cartella di prima")
                                    .arg(failure);
    return false;
}
