// Moving the library between storage places, adopting the cloud container
// after the folder migration, and the backup copy of the library file.

#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/LibraryPersistence.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <filesystem>
#include <system_error>

namespace {

// How long a switch waits for a library file the cloud is still bringing down.
constexpr int kSwitchDownloadWaitMs = 10 * 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

QString libraryFileName()
{
    return QStringLiteral("library.json");
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

// Two paths name the same file or folder: equal once made absolute and clean,
// or, when both exist, once links are resolved.
bool samePath(const QString &a, const QString &b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Whether path lies inside folder, at any depth (the folder itself is not
// inside). Links are resolved where the paths exist.
bool isInside(const QString &path, const QString &folder)
{
    const auto resolved = [](const QString &p) {
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : canonical;
    };
    const QString parent = resolved(folder);
    const QString child = resolved(path);
    return child.startsWith(parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/'));
}

// Creates a folder with its missing parents; on failure says why.
bool makeFolder(const QString &folder, QString *error)
{
    std::error_code code;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), code);
    if (!code && QFileInfo(folder).isDir())
        return true;
    *error = code ? QString::fromLocal8Bit(code.message()) : tr("esiste già un file con quel nome");
    return false;
}

// What a switch found at the new place.
struct FoundLibrary
{
    std::optional<Library> library;
    std::optional<FileStamp> stamp;
    QByteArray bytes;
    std::optional<QString> setAside; // where an unreadable library went
    std::optional<QString> stopReason; // why the switch cannot go on
};

FoundLibrary readLibraryAt(const QString &file, const QDateTime &now)
{
    FoundLibrary found;
    // Waiting only makes sense where a download could start.
    if (!exists(file) && exists(CloudDrive::placeholderPath(file))
        && CloudDrive::startDownloading(file))
        Store::ensureDownloaded(file, kSwitchDownloadWaitMs);

    if (!exists(file)) {
        if (exists(CloudDrive::placeholderPath(file)))
            found.stopReason = tr("Le note in iCloud stanno ancora scaricando. Riprova tra poco.");
        return found;
    }
    found.stamp = FileStamp::of(file);
    QString error;
    const std::optional<QByteArray> bytes = FileAccess::readAll(file, &error);
    if (bytes) {
        std::optional<Library> library = Library::fromJson(*bytes, &error);
        if (library) {
            found.library = Store::withUniqueIds(std::move(*library));
            found.bytes = *bytes;
            return found;
        }
    }
    // Never written over: the library there is kept under a dated name.
    QString moveError;
    const QString stem =
            QStringLiteral("library-illeggibile-") + QString::number(now.toSecsSinceEpoch());
    found.setAside = FileAccess::moveAside(file, stem, QStringLiteral(".json"), &moveError);
    if (found.setAside) {
        qWarning().noquote() << QStringLiteral(
                                        "Plumora: impossibile leggere la libreria (%1). Copia "
                                        "salvata in %2")
                                        .arg(error, *found.setAside);
    } else {
        found.stopReason = tr("La libreria in %1 non si può leggere (%2) né mettere da parte "
                              "(%3): le note restano dove sono.")
                                   .arg(QDir::toNativeSeparators(folderOf(file)), error, moveError);
    }
    return found;
}

} // namespace

void Store::observeStorageMigration()
{
    // The connection ends with the store.
    connect(&StorageMigrationCenter::shared(), &StorageMigrationCenter::migrationFinished, this,
            &Store::adoptICloudContainer);
}

bool Store::isLiveLibraryFile(const QString &path) const
{
    return samePath(path, libraryFilePath());
}

bool Store::saveNowReporting()
{
    saveNow();
    // Nothing left to write counts as saved: with no change since the last
    // write, the file on disk already holds the library.
    return !hasUnsavedChanges() && !isHoldingSaves() && !saveError();
}

// ----- Switching -----

std::optional<QString> Store::syncFolderProblem(const QString &folder) const
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    if (folder.isEmpty() || !info.isDir())
        return tr("La cartella “%1” non c'è: scegline un'altra.").arg(shown);
    if (!info.isWritable())
        return tr("In “%1” non si può scrivere: scegli una cartella in cui Plumora possa "
                  "salvare le note.")
                .arg(shown);
    const std::optional<QString> local = StorageLocation::local().directory();
    if (local && samePath(folder, *local))
        return tr("“%1” è la cartella delle note su questo computer: scegli la cartella che il "
                  "programma di sincronizzazione condivide.")
                .arg(shown);
    if (isInside(folder, folderOf(libraryFilePath())) || (local && isInside(folder, *local)))
        return tr("“%1” sta dentro la cartella delle note: scegli una cartella fuori da lì.")
                .arg(shown);
    return std::nullopt;
}

std::optional<QString> Store::chosenSyncFolder() const
{
    const QString folder = m_settings.stringValue(StorageLocation::folderSettingsKey);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

void Store::switchStorage(const StorageLocation &target, SwitchMode mode)
{
    if (m_persistence->overrideDir)
        return;
    if (target.folder) {
        if (const std::optional<QString> problem = syncFolderProblem(*target.folder)) {
            setStorageMessage(*problem);
            return;
        }
    }
    const std::optional<QString> folder = target.directory();
    if (!folder)
        return;
    const QString oldFolder = folderOf(libraryFilePath());
    if (target == m_persistence->storage && samePath(*folder, oldFolder))
        return;

    Q_EMIT libraryFolderAboutToChange();
    const bool savedHere = saveNowReporting();

    QString error;
    if (!makeFolder(*folder, &error)) {
        setStorageMessage(tr("Non riesco a creare la cartella: ") + error);
        return;
    }

    const QString newFile = QDir(*folder).filePath(libraryFileName());
    const FoundLibrary found = readLibraryAt(newFile, m_clock.now());
    if (found.stopReason) {
        setStorageMessage(*found.stopReason);
        return;
    }
    // Taking the other place's notes as they are drops the ones in memory,
    // which only the file here holds: not when that file lacks the latest.
    if (found.library && mode == SwitchMode::Replace && !savedHere) {
        setStorageMessage(tr("Le ultime modifiche non si sono potute salvare qui: usando solo le "
                             "note dell'altro posto andrebbero perse. Scegli di unire le note, "
                             "oppure riprova quando il salvataggio riesce."));
        return;
    }

    m_persistence->isLoading = true;
    if (found.library)
        replaceAll(mode == SwitchMode::Replace ? *found.library : merge(library(), *found.library));
    m_persistence->isLoading = false;

    // The notes that come along keep their attachments, drawings and PDFs:
    // whatever the new place lacks is copied; nothing there is replaced.
    const bool notesComeAlong = !found.library || mode == SwitchMode::Merge;
    bool itemsCopied = true;
    if (notesComeAlong)
        StorageLocation::copyMissing(oldFolder, *folder, false, &itemsCopied);

    normalize();

    m_persistence->pointLibraryAt(newFile);
    // What was read there is what this store last knew of that file; a saved
    // merge would bring back what the repair just purged.
    if (found.library) {
        m_persistence->rememberDiskState(found.stamp, found.bytes);
        m_persistence->rememberBlanks(found.library->notes);
        m_persistence->rememberLibrary(*found.library);
    } else {
        m_persistence->rememberDiskState(std::nullopt, QByteArray());
        m_persistence->rememberBlanks({});
        m_persistence->rememberLibrary(std::nullopt);
    }
    m_persistence->hold =
            LibraryPersistence::SaveHold::None; // a held file stays untouched at the old place

    m_persistence->storage = target;
    m_settings.setString(StorageLocation::settingsKey, target.rawValue());
    if (target.folder)
        m_settings.setString(StorageLocation::folderSettingsKey, *target.folder);
    // Said at start of a synced folder that was not there, and no more true.
    if (libraryNotice() && libraryNotice() == m_persistence->missingFolderNotice)
        setLibraryNotice(std::nullopt);
    m_persistence->missingFolderNotice.reset();
    Q_EMIT storageChanged();

    // The library is written at its new place even when it came unchanged
    // from the file there: the switch reports on that write.
    m_persistence->editedSinceRead = true;
    const bool saved = saveNowReporting();
    dropSelectionIfGone();

    // A failed save keeps its own report, which a later save clears.
    QString message;
    if (!saved)
        message = m_persistence->storageMessage.value_or(QString());
    else if (target.isSynced())
        message = tr("Le note ora sono nella cartella sincronizzata › ") + QDir(*folder).dirName()
                  + QLatin1Char('.');
    else
        message = tr("Le note ora sono salvate solo su questo dispositivo.");
    if (found.setAside)
        message += QLatin1Char(' ')
                   + tr("La libreria che c'era non si poteva leggere ed è stata messa da parte: %1")
                             .arg(QFileInfo(*found.setAside).fileName());
    if (!itemsCopied)
        message += QLatin1Char(' ')
                   + tr("Allegati, disegni e PDF non copiati restano in %1")
                             .arg(QDir::toNativeSeparators(oldFolder));
    const bool clean = saved && !found.setAside && itemsCopied;
    setStorageMessage(message, clean ? MessageKind::Report : MessageKind::Problem);
}

// ----- Cloud container adoption -----

void Store::adoptICloudContainer(const QString &container, const QString &legacy)
{
    if (m_persistence->overrideDir || m_persistence->storage != StorageLocation::icloud())
        return;
    if (!samePath(folderOf(libraryFilePath()), legacy))
        return;
    Q_EMIT libraryFolderAboutToChange();
    saveNow(); // the legacy folder holds the latest library for the copy

    QPointer<Store> self(this);
    StorageLocation::finishMigration(legacy, container, [self, container, legacy](bool copied) {
        if (!self || !copied)
            return;
        if (!samePath(folderOf(self->libraryFilePath()), legacy))
            return; // moved elsewhere meanwhile
        self->m_persistence->pointLibraryAt(QDir(container).filePath(libraryFileName()));
        self->saveNow();
        // Nothing published changed, but the library's place did.
        Q_EMIT self->storageChanged();
    });
}

// ----- Backup -----

bool Store::writeCopy(const QString &path, QString *error) const
{
    if (isLiveLibraryFile(path)) {
        if (error)
            *error = tr("La copia non può sostituire il file della libreria in uso.");
        return false;
    }
    return FileAccess::writeAtomically(path, library().toJson(), error);
}

bool Store::exportBackup(const QString &destination, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (isLiveLibraryFile(destination))
        return fail(tr("Il backup non può sostituire il file della libreria in uso."));
    if (!saveNowReporting())
        return fail(tr("La libreria non è stata salvata, quindi il backup non sarebbe aggiornato. ")
                    + m_persistence->storageMessage.value_or(QString()));

    QString reason;
    const std::optional<QByteArray> bytes = FileAccess::readAll(libraryFilePath(), &reason);
    if (!bytes)
        return fail(reason);
    // A complete copy replaces an older backup in one step, so a failed copy
    // leaves that one as it was.
    if (!FileAccess::writeAtomically(destination, *bytes, &reason))
        return fail(reason);
    return true;
}
