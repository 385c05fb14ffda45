// Moving the library between storage places, adopting the cloud container
// after the folder migration, and the backup copy of the library file.

#include "store/Store.h"

#include "model/Counts.h"
#include "platform/Clock.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/ItemsCopy.h"
#include "store/LibraryPersistence.h"
#include "store/StoppedCopy.h"
#include "store/StorageSwitch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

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

// The folder made for the library inside a synced folder chosen by the user.
const QString libraryFolderName = QStringLiteral("Plumora");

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

// A library there that does not read, in a folder the user chose: it may be
// another program's, so it is left as it is.
QString foreignLibraryText(const QString &folder)
{
    return tr("In “%1” c'è un file “library.json” che non si legge come una libreria di "
              "Plumora: Plumora lo lascia com'è e non usa quella cartella. Scegline un'altra, "
              "o riprova se il programma di sincronizzazione lo sta ancora scrivendo.")
            .arg(QDir::toNativeSeparators(folder));
}

// Whether the file is missing and only its stand-in, of a file the sync tool
// has not brought down yet, is there.
bool isStillArriving(const QString &file)
{
    return !exists(file) && exists(CloudDrive::placeholderPath(file));
}

// mayMoveAside: an unreadable library there may be set aside, since it can
// only be Plumora's; else the switch stops and leaves it alone.
FoundLibrary readLibraryAt(const QString &file, const QDateTime &now, bool mayMoveAside)
{
    FoundLibrary found;
    // Waiting only makes sense where a download could start.
    if (isStillArriving(file) && CloudDrive::startDownloading(file))
        Store::ensureDownloaded(file, kSwitchDownloadWaitMs);

    if (!exists(file)) {
        if (isStillArriving(file))
            found.stopReason = LibraryPersistence::stillDownloadingText();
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
    if (!mayMoveAside) {
        found.stopReason = foreignLibraryText(folderOf(file));
        return found;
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

// Whether the folder holds a "library.json" that does not read as a library.
// A large library takes a moment to read: the answer for the file as it is
// now is kept, since a choice of folder and the switch that follows ask again.
bool holdsForeignLibrary(const QString &folder)
{
    const QString file = QDir(folder).filePath(libraryFileName());
    if (!exists(file))
        return false;
    struct Verdict
    {
        QString file;
        std::optional<FileStamp> stamp;
        bool foreign = false;
    };
    static std::optional<Verdict> last;
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (last && stamp && last->file == file && last->stamp == stamp)
        return last->foreign;
    const std::optional<QByteArray> bytes = FileAccess::readAll(file);
    const bool foreign = !bytes || !Library::fromJson(*bytes);
    last = Verdict{file, stamp, foreign};
    return foreign;
}

// " Allegati, disegni e PDF non copiati (…) restano in …": a few of the
// files by name, and how many more.
QString notJoinedText(const QStringList &notJoined, const QString &oldFolder)
{
    constexpr int named = 3;
    QStringList names;
    for (const QString &relative : notJoined.mid(0, named))
        names.append(QDir::toNativeSeparators(relative));
    QString list = names.join(QStringLiteral(", "));
    if (notJoined.size() > named)
        list += tr(" e altri %1").arg(Counts::number(notJoined.size() - named));
    return tr("Allegati, disegni e PDF non copiati (%1) restano in %2")
            .arg(list, QDir::toNativeSeparators(oldFolder));
}

// What is left to copy when the last bit is copied on the interface thread,
// where nothing can change in between; more goes to another round first.
constexpr qint64 kCopyHereMaxBytes = 1 << 20;
// Rounds after which the rest is copied here, however much: a source that
// keeps changing must not keep the move from ever happening.
constexpr int kMaxCopyRounds = 4;

// Where the words went of the notes that the two joined libraries held in
// versions that could not be joined; trash holds the deleted notes.
QString keptCopiesText(const QStringList &titles, const QList<Note> &trash)
{
    QSet<QString> trashed;
    for (const Note &note : trash)
        trashed.insert(note.title);
    QStringList quoted;
    for (const QString &title : titles) {
        quoted.append(trashed.contains(title) ? tr("«%1» (in “Eliminate di recente”)").arg(title)
                                              : QStringLiteral("«%1»").arg(title));
    }
    if (titles.size() == 1)
        return tr("Una nota era stata cambiata in modo diverso nelle due librerie: resta la "
                  "versione più recente, e l'altra è nella nota %1, accanto all'originale.")
                .arg(quoted.first());
    return tr("%1 note erano state cambiate in modo diverso nelle due librerie: restano le "
              "versioni più recenti, e le altre sono nelle note %2, accanto agli originali.")
            .arg(QString::number(titles.size()), quoted.join(QStringLiteral(", ")));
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
    return placementProblem(folder);
}

std::optional<QString> Store::placementProblem(const QString &folder) const
{
    const QString shown =
            QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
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

std::optional<QString> Store::libraryFolderProblem(const QString &folder) const
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (!exists(info.filePath()) && info.fileName() == libraryFolderName
        && QFileInfo(info.absolutePath()).isDir()) {
        // To be made inside the folder chosen, which must serve itself, and
        // never where the notes of this computer are.
        if (std::optional<QString> problem = syncFolderProblem(info.absolutePath()))
            return problem;
        return placementProblem(info.filePath());
    }
    if (std::optional<QString> problem = syncFolderProblem(info.filePath()))
        return problem;
    if (holdsForeignLibrary(info.filePath()))
        return foreignLibraryText(info.filePath());
    return std::nullopt;
}

std::optional<QString> Store::syncLibraryFolder(const QString &folder, QString *problem) const
{
    const auto refuse = [problem](const QString &reason) -> std::optional<QString> {
        if (problem)
            *problem = reason;
        return std::nullopt;
    };
    if (std::optional<QString> reason = syncFolderProblem(folder))
        return refuse(*reason);
    const QString chosen = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folder is the library's own when it holds one; a "library.json"
    // that is not a library of Plumora is refused, never set aside.
    const QString library = exists(QDir(chosen).filePath(libraryFileName()))
                                    ? chosen
                                    : QDir(chosen).filePath(libraryFolderName);
    if (exists(library) && !QFileInfo(library).isDir())
        return refuse(tr("In “%1” c'è un file “%2” al posto della cartella delle note: scegli "
                         "un'altra cartella.")
                              .arg(QDir::toNativeSeparators(chosen), libraryFolderName));
    if (std::optional<QString> reason = libraryFolderProblem(library))
        return refuse(*reason);
    return library;
}

std::optional<QString> Store::chosenSyncFolder() const
{
    const QString folder = m_settings.stringValue(StorageLocation::folderSettingsKey);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool Store::isSwitching() const
{
    return m_switch != nullptr;
}

std::optional<CopyProgress> Store::switchProgress() const
{
    if (!m_switch || !m_switch->copy)
        return std::nullopt;
    return m_switch->copy->progress();
}

void Store::setSwitchFileCopier(FileCopier copier)
{
    m_switchCopier = std::move(copier);
}

void Store::switchStorage(const StorageLocation &target, SwitchMode mode)
{
    if (m_persistence->overrideDir || m_switch)
        return;
    if (target.folder) {
        if (const std::optional<QString> problem = libraryFolderProblem(*target.folder)) {
            setStorageMessage(*problem);
            return;
        }
    }
    // A chosen folder "Plumora" may be made only now.
    const std::optional<QString> folder = target.folder ? target.folder : target.directory();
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
    if (isStillArriving(newFile) && !CloudDrive::startDownloading(newFile)) {
        setStorageMessage(LibraryPersistence::stillDownloadingText());
        return;
    }

    StorageSwitch move{target, mode, *folder, oldFolder, nullptr};
    // The notes that come along keep their attachments, drawings and PDFs:
    // whatever the new place lacks is copied; nothing there is replaced.
    const bool notesComeAlong = mode == SwitchMode::Merge || !StorageLocation::hasLibrary(*folder);
    if (!notesComeAlong || !ItemsCopy::hasItems(oldFolder)) {
        moveLibrary(move, savedHere, {});
        return;
    }
    // The copy may take long: it runs on a worker while the library stays
    // here and in use.
    m_switch = std::make_unique<StorageSwitch>(std::move(move));
    auto *copy = new ItemsCopy(oldFolder, *folder, m_switchCopier, m_clock, this);
    // A switch stopped on its way to the same folder left files there that
    // may have changed here since.
    if (const std::optional<StoppedCopy> stopped = StoppedCopy::takeSaved();
        stopped && samePath(stopped->from, oldFolder) && samePath(stopped->to, *folder))
        copy->continueFrom(stopped->state);
    m_switch->copy = copy;
    connect(copy, &ItemsCopy::progressed, this, &Store::switchProgressChanged);
    connect(copy, &ItemsCopy::roundFinished, this, &Store::continueSwitch);
    copy->startRound();
    Q_EMIT switchProgressChanged();
}

void Store::continueSwitch()
{
    if (!m_switch || !m_switch->copy)
        return;
    ItemsCopy *copy = m_switch->copy;
    // What is still in memory is written at the old place, and so is
    // copied along with what changed there during the round.
    Q_EMIT libraryFolderAboutToChange();
    const ItemsCopy::Remaining left = copy->remaining();
    if (left.bytes > kCopyHereMaxBytes && copy->rounds() < kMaxCopyRounds) {
        copy->startRound();
        return;
    }
    // The last of it is copied here, and the move follows at once: no edit
    // can come in between.
    copy->finishHere();
    const std::unique_ptr<StorageSwitch> move = std::move(m_switch);
    const QStringList notJoined = copy->notJoined();
    copy->deleteLater(); // it is telling of its round
    Q_EMIT switchProgressChanged();
    moveLibrary(*move, saveNowReporting(), notJoined);
}

void Store::cancelSwitch()
{
    if (!m_switch)
        return;
    const QString oldFolder = m_switch->oldFolder;
    stopSwitch();
    setStorageMessage(tr("Spostamento interrotto: le note restano in %1.")
                              .arg(QDir::toNativeSeparators(oldFolder)),
                      MessageKind::Report);
}

void Store::stopSwitch()
{
    if (!m_switch)
        return;
    const std::unique_ptr<StorageSwitch> move = std::move(m_switch);
    if (move->copy) {
        move->copy->stop();
        StoppedCopy{move->oldFolder, move->folder, move->copy->state()}.save();
        move->copy->deleteLater();
    }
    Q_EMIT switchProgressChanged();
}

void Store::moveLibrary(const StorageSwitch &move, bool savedHere, const QStringList &notJoined)
{
    const StorageLocation &target = move.target;
    const QString &folder = move.folder;
    const QString &oldFolder = move.oldFolder;
    // The place was looked at before the copy, which may have taken long;
    // its library is looked at as it is read.
    if (target.folder) {
        if (const std::optional<QString> problem = syncFolderProblem(folder)) {
            setStorageMessage(*problem);
            return;
        }
    }
    const QString newFile = QDir(folder).filePath(libraryFileName());
    const FoundLibrary found = readLibraryAt(newFile, m_clock.now(), !target.folder);
    if (found.stopReason) {
        setStorageMessage(*found.stopReason);
        return;
    }
    // Taking the other place's notes as they are drops the ones in memory,
    // which only the file here holds: not when that file lacks the latest.
    if (found.library && move.mode == SwitchMode::Replace && !savedHere) {
        setStorageMessage(tr("Le ultime modifiche non si sono potute salvare qui: usando solo le "
                             "note dell'altro posto andrebbero perse. Scegli di unire le note, "
                             "oppure riprova quando il salvataggio riesce."));
        return;
    }

    m_persistence->isLoading = true;
    QStringList conflictCopies;
    if (found.library) {
        // With its record of the writes it took in, which tells whether
        // one of the two libraries is a later version of the other.
        Library own = library();
        own.sync = m_persistence->sync();
        replaceAll(move.mode == SwitchMode::Replace
                           ? *found.library
                           : merge(own, *found.library, m_clock.now(), &conflictCopies));
    }
    m_persistence->isLoading = false;
    // A computer working in that place takes the next write in as a newer
    // version of the file it knows, not as one that forked from it.
    if (found.library)
        m_persistence->takeInSync(found.library->sync);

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
        message = tr("Le note ora sono nella cartella sincronizzata › ") + QDir(folder).dirName()
                  + QLatin1Char('.');
    else
        message = tr("Le note ora sono salvate solo su questo dispositivo.");
    if (!conflictCopies.isEmpty())
        message += QLatin1Char(' ') + keptCopiesText(conflictCopies, trash());
    if (found.setAside)
        message += QLatin1Char(' ')
                   + tr("La libreria che c'era non si poteva leggere ed è stata messa da parte: %1")
                             .arg(QFileInfo(*found.setAside).fileName());
    if (!notJoined.isEmpty())
        message += QLatin1Char(' ') + notJoinedText(notJoined, oldFolder);
    const bool clean = saved && !found.setAside && notJoined.isEmpty();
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
