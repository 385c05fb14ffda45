// Reading and writing the library file, and taking over what others wrote.

#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"
#include "platform/LibraryWatcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int kDownloadPollMs = 200;
// How long a save waits for another copy of the program that is writing the
// same library; its write takes a fraction of this.
constexpr int kWriteLockWaitMs = 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

QString stillDownloadingText()
{
    return tr("Le note in iCloud stanno ancora scaricando. Riprova tra poco.");
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool isBlank(const Note &note)
{
    return note.title.trimmed().isEmpty() && note.body.trimmed().isEmpty()
           && note.attachments.isEmpty();
}

std::optional<Library> decode(const QByteArray &bytes, QString *error)
{
    std::optional<Library> library = Library::fromJson(bytes, error);
    if (!library)
        return std::nullopt;
    return Store::withUniqueIds(std::move(*library));
}

} // namespace

// ----- Static file operations -----

std::optional<Library> Store::readLibrary(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = FileAccess::readAll(path, error);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, error);
}

void Store::ensureDownloaded(const QString &path, int maxWaitMs)
{
    if (exists(path) || !exists(CloudDrive::placeholderPath(path)))
        return;
    CloudDrive::startDownloading(path);
    for (int waited = 0; waited < maxWaitMs; waited += kDownloadPollMs) {
        QThread::msleep(kDownloadPollMs);
        if (exists(path))
            return;
    }
}

bool Store::hasLibrary(const StorageLocation &location)
{
    const std::optional<QString> folder = location.directory();
    return folder && StorageLocation::hasLibrary(*folder);
}

std::optional<QDateTime> Store::modDate(const QString &path)
{
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (!stamp)
        return std::nullopt;
    return stamp->modified();
}

// ----- Disk state -----

void Store::rememberDiskState(const std::optional<FileStamp> &stamp, const QByteArray &bytes)
{
    m_lastKnownStamp = stamp;
    m_lastKnownContent = ContentFingerprint::of(bytes);
    m_lastKnownModDate = stamp ? std::optional(stamp->modified()) : std::nullopt;
    m_unreadableStamp.reset();
}

bool Store::diskMatchesLastKnown(const std::optional<FileStamp> &stamp) const
{
    return stamp && m_lastKnownStamp && *stamp == *m_lastKnownStamp;
}

std::optional<QString> Store::setAsideUnreadable(const QString &errorText, QString *moveError)
{
    const QString stem = QStringLiteral("library-illeggibile-")
                         + QString::number(m_clock.now().toSecsSinceEpoch());
    const std::optional<QString> copy =
            FileAccess::moveAside(m_fileURL, stem, QStringLiteral(".json"), moveError);
    if (copy) {
        qWarning().noquote() << QStringLiteral(
                                        "Plumora: impossibile leggere la libreria (%1). Copia "
                                        "salvata in %2")
                                        .arg(errorText, *copy);
    } else {
        qWarning().noquote() << QStringLiteral(
                                        "Plumora: impossibile leggere la libreria (%1). Non "
                                        "riesco a metterla da parte (%2): non la sovrascrivo")
                                        .arg(errorText, *moveError);
    }
    return copy;
}

// ----- Start-up -----

void Store::load()
{
    m_isLoading = true;
    // Bounded: a file that has not arrived by then is picked up by a later
    // check, and saves wait for it meanwhile.
    ensureDownloaded(m_fileURL);
    const QString placeholder = CloudDrive::placeholderPath(m_fileURL);
    if (exists(m_fileURL) || exists(placeholder)) {
        const std::optional<FileStamp> stamp = FileStamp::of(m_fileURL);
        QString error;
        const std::optional<QByteArray> bytes = FileAccess::readAll(m_fileURL, &error);
        std::optional<Library> library = bytes ? decode(*bytes, &error) : std::nullopt;
        if (library) {
            setFolders(library->folders);
            QList<Note> notes = library->notes;
            notes.removeIf(isBlank);
            setNotes(std::move(notes));
            setTrash(library->trash);
            setSections(library->sections);
            rememberDiskState(stamp, *bytes);
        } else if (exists(m_fileURL)) {
            QString moveError;
            if (!setAsideUnreadable(error, &moveError)) {
                m_unreadableStamp = FileStamp::of(m_fileURL);
                m_hold = SaveHold::FileNotSetAside;
                setStorageMessage(tr("La libreria non si può leggere né mettere da parte (%1): "
                                     "le modifiche restano in memoria e non vengono salvate.")
                                          .arg(moveError));
            }
        } else {
            m_hold = SaveHold::FileNotArrived;
            setStorageMessage(stillDownloadingText());
        }
    } else {
        seed();
        m_isLoading = false;
        saveNow();
    }
    m_isLoading = false;
    m_editedSinceRead = false;
}

static Store::FirstRunContent &firstRunContent()
{
    static Store::FirstRunContent content;
    return content;
}

void Store::setFirstRunContent(FirstRunContent content)
{
    firstRunContent() = std::move(content);
}

// The content of a first run: the installed content (the tutorial library),
// else the default section alone.
static Library firstRunLibrary(const QDateTime &now)
{
    if (const Store::FirstRunContent &make = firstRunContent())
        return make(Store::defaultSectionID(), now);
    Library library;
    library.sections = {Store::defaultSection()};
    return library;
}

void Store::seed()
{
    const Library content = firstRunLibrary(m_clock.now());
    setSections(content.sections);
    setFolders(content.folders);
    setNotes(content.notes);
    auto pinned = std::find_if(m_notes.cbegin(), m_notes.cend(),
                               [](const Note &note) { return note.pinned; });
    if (pinned != m_notes.cend())
        setSelectedNoteID(pinned->id);
    else if (!m_notes.isEmpty())
        setSelectedNoteID(m_notes.first().id);
    else
        setSelectedNoteID(std::nullopt);
    setJustSeeded(true);
}

// ----- Saving -----

bool Store::isSavePending() const
{
    return m_saveTimer->isActive();
}

void Store::scheduleSave()
{
    if (m_isLoading)
        return;
    if (!m_repairing)
        m_editedSinceRead = true;
    m_saveTimer->start(saveDelayMs);
}

void Store::saveFailed(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("Plumora: errore di salvataggio: ") + reason;
    setStorageMessage(tr("Non riesco a salvare: ") + reason);
}

// A library file that this run could not read is never written over. Once
// it can be read it is taken over, or joined with what was changed meanwhile;
// once an unreadable one can be moved aside, saving goes on. Returns whether
// saving may go on.
bool Store::releaseHold(const QString &reasonIfHeld, bool periodic)
{
    const std::optional<FileStamp> stamp = FileStamp::of(m_fileURL);
    QString error;
    const std::optional<QByteArray> bytes =
            stamp ? FileAccess::readAll(m_fileURL, &error) : std::nullopt;
    if (!bytes) {
        const bool gone = !stamp && !exists(CloudDrive::placeholderPath(m_fileURL));
        if (gone) { // nothing left to protect
            m_hold = SaveHold::None;
            return true;
        }
        if (!reasonIfHeld.isEmpty())
            setStorageMessage(reasonIfHeld);
        return false;
    }
    // The same unreadable version as last time: no new attempt, no new log line.
    if (periodic && m_hold == SaveHold::FileNotSetAside && m_unreadableStamp
        && *m_unreadableStamp == *stamp)
        return false;
    std::optional<Library> disk = decode(*bytes, &error);
    if (!disk) {
        QString moveError;
        if (setAsideUnreadable(error, &moveError)) {
            m_hold = SaveHold::None;
            return true;
        }
        m_unreadableStamp = stamp;
        m_hold = SaveHold::FileNotSetAside;
        setStorageMessage(tr("La libreria non si può leggere né mettere da parte (%1): "
                             "le modifiche restano in memoria e non vengono salvate.")
                                  .arg(moveError));
        return false;
    }
    // The file is the real library; what this run made meanwhile joins it,
    // the file's folders and sections winning.
    const bool edited = m_editedSinceRead;
    const Library adopted = edited ? merge(*disk, library()) : *disk;
    m_isLoading = true;
    replaceAll(adopted);
    m_isLoading = false;
    rememberDiskState(stamp, *bytes);
    m_hold = SaveHold::None;
    m_editedSinceRead = false;
    setStorageMessage(std::nullopt);
    normalize();
    dropSelectionIfGone();
    if (edited)
        scheduleSave();
    return true;
}

// ----- The write itself, on whichever thread runs it -----

namespace {

bool sameStamp(const std::optional<FileStamp> &a, const std::optional<FileStamp> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

struct Store::WriteJob
{
    Library library;
    QString path;
    // The file as the store saw it when it took the snapshot; a different
    // file at write time means someone wrote in between.
    std::optional<FileStamp> expected;
};

struct Store::WriteResult
{
    enum class Outcome { Written, Failed, Busy, Conflict };
    Outcome outcome = Outcome::Failed;
    QString error;
    std::optional<FileStamp> written;
    ContentFingerprint content;
};

// Encodes outside the lock, then checks and replaces the file under it, so
// another copy of the program waits only for the write. Touches nothing of
// the store: it runs on the writer thread.
Store::WriteResult Store::runWrite(const WriteJob &job)
{
    WriteResult result;
    const QByteArray bytes = job.library.toJson();
    result.content = ContentFingerprint::of(bytes);
    FolderWriteLock lock(QFileInfo(job.path).absolutePath());
    if (!lock.tryLock(kWriteLockWaitMs)) {
        result.outcome = WriteResult::Outcome::Busy;
        result.error = lock.errorText();
        return result;
    }
    if (!sameStamp(FileStamp::of(job.path), job.expected)) {
        result.outcome = WriteResult::Outcome::Conflict;
        return result;
    }
    quint64 writtenInode = 0;
    if (!FileAccess::writeAtomically(job.path, bytes, &result.error, &writtenInode))
        return result;
    result.outcome = WriteResult::Outcome::Written;
    result.written = FileStamp::of(job.path);
    // Someone replaced the file right after this write: its state stays
    // unknown, so the next check reads it.
    if (result.written && result.written->inode != writtenInode)
        result.written.reset();
    return result;
}

void Store::saveNow()
{
    m_saveTimer->stop();
    waitForWrite();
    // A write that met another one is tried again, merging what that wrote.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<WriteTicket> ticket = prepareWrite();
        if (!ticket)
            return;
        if (finishWrite(runWrite({library(), m_fileURL, ticket->expected})))
            return;
    }
}

void Store::saveInBackground()
{
    if (m_writeInFlight) {
        m_saveAgain = true;
        return;
    }
    std::optional<WriteTicket> ticket = prepareWrite();
    if (!ticket)
        return;
    m_writeInFlight = true;
    const WriteJob job{library(), m_fileURL, ticket->expected};
    m_writer.start([this, job] {
        const WriteResult result = runWrite(job);
        QMetaObject::invokeMethod(
                this,
                [this, result] {
                    m_writeInFlight = false;
                    const bool done = finishWrite(result);
                    if (!done || m_saveAgain) {
                        m_saveAgain = false;
                        saveInBackground();
                    }
                },
                Qt::QueuedConnection);
    });
}

bool Store::isWriting() const
{
    return m_writeInFlight;
}

void Store::waitForWrite()
{
    if (!m_writeInFlight)
        return;
    m_writer.waitForDone();
    // Runs the finished write's report now rather than from the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Everything a save does before the write: a held file, the folder, and the
// merge of what someone else wrote since this store last read or wrote the
// file. Returns nothing when the save cannot go on.
std::optional<Store::WriteTicket> Store::prepareWrite()
{
    if (m_hold != SaveHold::None) {
        const QString reason =
                m_hold == SaveHold::FileNotArrived ? stillDownloadingText() : QString();
        if (!releaseHold(reason, false))
            return std::nullopt;
        m_saveTimer->stop();
    }

    const QString folder = QFileInfo(m_fileURL).absolutePath();
    if (!QDir().mkpath(folder)) {
        saveFailed(tr("impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }

    // A touched file with the same bytes needs no merge.
    std::optional<FileStamp> stamp = FileStamp::of(m_fileURL);
    if (stamp && !diskMatchesLastKnown(stamp)) {
        QString error;
        const std::optional<QByteArray> bytes = FileAccess::readAll(m_fileURL, &error);
        const bool sameBytes = bytes && m_lastKnownContent
                               && ContentFingerprint::of(*bytes) == *m_lastKnownContent;
        if (!sameBytes) {
            std::optional<Library> disk = bytes ? decode(*bytes, &error) : std::nullopt;
            if (disk) {
                const Library merged = merge(library(), *disk);
                m_isLoading = true;
                replaceAll(merged);
                m_isLoading = false;
            } else {
                // Never silently replaced: the unreadable version is kept aside.
                QString moveError;
                if (!setAsideUnreadable(error, &moveError)) {
                    saveFailed(tr("la libreria sul disco non si legge e non riesco a metterla "
                                  "da parte (%1)")
                                       .arg(moveError));
                    return std::nullopt;
                }
                stamp = FileStamp::of(m_fileURL);
            }
        }
    }
    // Changes made from here on are not in this write.
    m_editedSinceRead = false;
    return WriteTicket{stamp};
}

// Takes the outcome of a write on the main thread. Returns false when the
// write met another one and should be tried again.
bool Store::finishWrite(const WriteResult &result)
{
    switch (result.outcome) {
    case WriteResult::Outcome::Conflict:
        m_editedSinceRead = true;
        return false;
    case WriteResult::Outcome::Busy:
        m_editedSinceRead = true;
        saveFailed(result.error);
        m_saveTimer->start(checkIntervalMs); // try again shortly
        return true;
    case WriteResult::Outcome::Failed:
        m_editedSinceRead = true;
        saveFailed(result.error);
        return true;
    case WriteResult::Outcome::Written:
        break;
    }
    m_lastKnownStamp = result.written;
    m_lastKnownContent = result.content;
    m_lastKnownModDate = result.written ? std::optional(result.written->modified()) : std::nullopt;
    m_unreadableStamp.reset();
    if (m_watcher)
        m_watcher->expectOwnWrite(result.written);
    m_lastSaved = m_clock.now();
    Q_EMIT lastSavedChanged();
    if (m_storageMessage && m_storageMessage->startsWith(tr("Non riesco a salvare: ")))
        setStorageMessage(std::nullopt);
    return true;
}

// ----- Outside changes -----

void Store::checkExternalChanges()
{
    if (m_isLoading)
        return;
    if (m_hold != SaveHold::None) {
        releaseHold({}, true);
        return;
    }
    if (isSavePending() || m_writeInFlight)
        return;
    if (m_storage == StorageLocation::icloud())
        CloudDrive::startDownloading(m_fileURL);
    // No waiting here: a file still arriving is looked at by the next check.
    ensureDownloaded(m_fileURL, 0);

    const std::optional<FileStamp> stamp = FileStamp::of(m_fileURL);
    if (!stamp || diskMatchesLastKnown(stamp))
        return; // one stat, no read, while nothing changed
    if (m_unreadableStamp && *m_unreadableStamp == *stamp)
        return;
    const std::optional<QByteArray> bytes = FileAccess::readAll(m_fileURL);
    if (!bytes)
        return;
    if (m_lastKnownContent && ContentFingerprint::of(*bytes) == *m_lastKnownContent) {
        m_lastKnownStamp = stamp; // touched, not changed
        m_lastKnownModDate = stamp->modified();
        return;
    }
    std::optional<Library> disk = decode(*bytes, nullptr);
    if (!disk) {
        m_unreadableStamp = stamp;
        return;
    }
    m_isLoading = true;
    replaceAll(*disk);
    m_isLoading = false;
    rememberDiskState(stamp, *bytes);
    m_editedSinceRead = false;
    normalize();
    dropSelectionIfGone();
}
