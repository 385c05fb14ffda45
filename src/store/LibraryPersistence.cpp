// Reading and writing the library file, and taking over what others wrote.

#include "store/LibraryPersistence.h"

#include "model/LibraryReader.h"
#include "platform/Clock.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"
#include "platform/FilePieces.h"
#include "platform/FreedMemory.h"
#include "platform/LibraryWatcher.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <thread>
#include <vector>

namespace {

constexpr int kDownloadPollMs = 200;
// How long a save waits for another copy of the program that is writing the
// same library; its write takes a fraction of this.
constexpr int kWriteLockWaitMs = 1000;

QString persistenceTr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

QString stillDownloadingText()
{
    return persistenceTr("Le note in iCloud stanno ancora scaricando. Riprova tra poco.");
}

QString notSetAsideText(const QString &readError, const QString &moveError)
{
    return persistenceTr("La libreria non si può leggere (%1) né mettere da parte (%2): "
                         "le modifiche restano in memoria e non vengono salvate.")
            .arg(readError, moveError);
}

bool fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

// A link in the library file's place that leads nowhere: the disk or the
// share it leads to is not there now.
bool leadsNowhere(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && !info.exists();
}

QString unreachableText(const QString &path)
{
    return persistenceTr("La libreria non è raggiungibile: %1 porta a %2, che ora non c'è (forse "
                         "un disco "
                         "non collegato). Non viene creato né salvato nulla finché non torna.")
            .arg(QDir::toNativeSeparators(path),
                 QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
}

QSet<QUuid> blankIds(const QList<Note> &notes)
{
    QSet<QUuid> ids;
    for (const Note &note : notes) {
        if (note.isBlank())
            ids.insert(note.id);
    }
    return ids;
}

std::optional<Library> decode(const QByteArray &bytes, QString *error)
{
    std::optional<Library> library = Library::fromJson(bytes, error);
    if (!library)
        return std::nullopt;
    return Store::withUniqueIds(std::move(*library));
}

// Reads the library file as it arrives, through one small buffer, so its
// bytes are never all held at once; *content receives their fingerprint.
std::optional<Library> readPieceByPiece(const QString &path, QString *error,
                                        ContentFingerprint *content)
{
    FilePieces pieces(path);
    bool needsWholeBytes = false;
    std::optional<Library> library =
            LibraryReader::library([&pieces] { return pieces.next(); }, error, &needsWholeBytes);
    if (!pieces.error().isEmpty()) {
        if (error)
            *error = pieces.error();
        return std::nullopt;
    }
    if (needsWholeBytes) {
        const std::optional<QByteArray> bytes = FileAccess::readAll(path, error);
        if (!bytes)
            return std::nullopt;
        *content = ContentFingerprint::of(*bytes);
        return decode(*bytes, error);
    }
    if (!library)
        return std::nullopt;
    *content = pieces.fingerprint();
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
    if (fileExists(path) || !fileExists(CloudDrive::placeholderPath(path)))
        return;
    CloudDrive::startDownloading(path);
    for (int waited = 0; waited < maxWaitMs; waited += kDownloadPollMs) {
        QThread::msleep(kDownloadPollMs);
        if (fileExists(path))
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

void LibraryPersistence::rememberDiskState(const std::optional<FileStamp> &stamp,
                                           const QByteArray &bytes)
{
    rememberDiskState(stamp, ContentFingerprint::of(bytes));
}

void LibraryPersistence::rememberDiskState(const std::optional<FileStamp> &stamp,
                                           const ContentFingerprint &content)
{
    lastKnownStamp = stamp;
    lastKnownContent = content;
    lastKnownModDate = stamp ? std::optional(stamp->modified()) : std::nullopt;
    unreadableStamp.reset();
    m_unsettled.reset();
}

void LibraryPersistence::rememberBlanks(const QList<Note> &notes)
{
    m_blanksOnDisk = blankIds(notes);
}

bool LibraryPersistence::diskMatchesLastKnown(const std::optional<FileStamp> &stamp) const
{
    return stamp && lastKnownStamp && *stamp == *lastKnownStamp;
}

std::optional<QString> LibraryPersistence::setAsideUnreadable(const QString &errorText,
                                                              QString *moveError)
{
    const QString stem = QStringLiteral("library-illeggibile-")
                         + QString::number(m_clock.now().toSecsSinceEpoch());
    const std::optional<QString> copy =
            FileAccess::moveAside(libraryFilePath, stem, QStringLiteral(".json"), moveError);
    if (copy) {
        m_setAside.append({*copy, FileStamp::of(*copy)});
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

LibraryPersistence::LibraryPersistence(Store &store, Settings &settings, Clock &clock)
    : m_store(store)
    , m_settings(settings)
    , m_clock(clock)
{
    m_saveTimer = m_clock.createTimer(&m_store);
    m_saveTimer->setSingleShot(true);
    QObject::connect(m_saveTimer, &ClockTimer::timeout, m_saveTimer,
                     [this] { saveInBackground(); });
    m_writer.setMaxThreadCount(1);
    m_settleTimer = m_clock.createTimer(&m_store);
    m_settleTimer->setSingleShot(true);
    QObject::connect(m_settleTimer, &ClockTimer::timeout, m_settleTimer, [this] {
        if (editedSinceRead)
            saveInBackground();
        else
            checkExternalChanges();
    });
}

LibraryPersistence::~LibraryPersistence()
{
    // A write under way finishes; its report has no one left to reach.
    m_writer.waitForDone();
}

void LibraryPersistence::start(const QString &libraryFolder)
{
    // An empty value counts as unset.
    const QString environmentFolder = qEnvironmentVariable("PLUMORA_DATA_DIR");
    if (!libraryFolder.isEmpty())
        overrideDir = libraryFolder;
    else if (!environmentFolder.isEmpty())
        overrideDir = environmentFolder;

    const bool wantsCloud = m_settings.stringValue(QStringLiteral("storageLocation")) == u"icloud";
    storage = wantsCloud ? StorageLocation::icloud() : StorageLocation::local();
    std::optional<QString> folder = storage.directory();
    if (!folder) {
        // The cloud is not available: this run keeps the library here, and
        // the choice stays for the next launch to try again.
        storage = StorageLocation::local();
        folder = storage.directory();
    }
    if (overrideDir)
        folder = overrideDir;
    if (!folder) // no data folder known to the system at all
        folder = QDir::home().filePath(QStringLiteral(".local/share/Plumora"));

    QDir().mkpath(*folder); // a failure shows at the first save
    // What a write stopped half-way (the program killed) left beside the file.
    FileAccess::removeStaleTemporaries(*folder);
    libraryFilePath = QDir(*folder).filePath(QStringLiteral("library.json"));
    load();
}

void LibraryPersistence::watch()
{
    m_watcher = new LibraryWatcher(&m_store);
    m_watcher->onChange = [this] {
        checkExternalChanges();
    };
    m_watcher->setPresentedItemURL(libraryFilePath);
    m_watcher->expectOwnWrite(lastKnownStamp);

    m_syncTimer = m_clock.createTimer(&m_store);
    m_syncTimer->setSingleShot(false);
    QObject::connect(m_syncTimer, &ClockTimer::timeout, m_syncTimer,
                     [this] { checkExternalChanges(); });
    m_syncTimer->start(Store::checkIntervalMs);
}

void LibraryPersistence::pointLibraryAt(const QString &file)
{
    libraryFilePath = file;
    if (m_watcher)
        m_watcher->setPresentedItemURL(libraryFilePath);
}

void LibraryPersistence::load()
{
    isLoading = true;
    // Bounded: a file that has not arrived by then is picked up by a later
    // check, and saves wait for it meanwhile.
    Store::ensureDownloaded(libraryFilePath);
    const QString placeholder = CloudDrive::placeholderPath(libraryFilePath);
    if (leadsNowhere(libraryFilePath)) {
        // Not a first run: nothing is seeded and nothing written until the
        // file is back.
        hold = SaveHold::LibraryUnreachable;
        const QString message = unreachableText(libraryFilePath);
        m_store.setStorageMessage(message);
        m_store.setLibraryNotice(message);
        setSaveError(message);
    } else if (fileExists(libraryFilePath) || fileExists(placeholder)) {
        const std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
        QString error;
        ContentFingerprint content;
        std::optional<Library> library = readPieceByPiece(libraryFilePath, &error, &content);
        if (library) {
            // Moved, never copied: the notes read are the store's notes.
            m_store.setFolders(std::move(library->folders));
            QList<Note> notes = std::move(library->notes);
            rememberBlanks(notes);
            notes.removeIf([](const Note &note) { return note.isBlank(); });
            m_store.setNotes(std::move(notes));
            m_store.setTrash(std::move(library->trash));
            m_store.setSections(std::move(library->sections));
            rememberDiskState(stamp, content);
            rememberLibrary(m_store.library());
        } else if (fileExists(libraryFilePath)) {
            QString moveError;
            const std::optional<QString> copy = setAsideUnreadable(error, &moveError);
            if (!copy) {
                unreadableStamp = FileStamp::of(libraryFilePath);
                hold = SaveHold::FileNotSetAside;
                const QString message = notSetAsideText(error, moveError);
                m_store.setStorageMessage(message);
                setSaveError(message);
            } else {
                m_store.setStorageMessage(
                        persistenceTr(
                                "La libreria non si poteva leggere (%1) ed è stata messa da parte "
                                "come %2; se torna leggibile, le sue note tornano qui.")
                                .arg(error, QFileInfo(*copy).fileName()));
                m_store.setLibraryNotice(
                        persistenceTr("Il file della libreria non si poteva leggere (%1): è stato "
                                      "messo da "
                                      "parte in %2 e la libreria riparte vuota. Se il file torna "
                                      "leggibile, le sue note tornano qui.")
                                .arg(error, QDir::toNativeSeparators(*copy)));
            }
        } else {
            hold = SaveHold::FileNotArrived;
            m_store.setStorageMessage(stillDownloadingText());
            setSaveError(stillDownloadingText());
        }
    } else {
        seed();
        isLoading = false;
        saveNow();
    }
    isLoading = false;
    editedSinceRead = false;
    // The file's bytes and the reader's buffers are gone by now.
    FreedMemory::returnToSystem();
}

static LibraryPersistence::FirstRunContent &firstRunContent()
{
    static LibraryPersistence::FirstRunContent content;
    return content;
}

void LibraryPersistence::setFirstRunContent(FirstRunContent content)
{
    firstRunContent() = std::move(content);
}

// The content of a first run: the installed content (the tutorial library),
// else the default section alone.
static Library firstRunLibrary(const QDateTime &now)
{
    if (const LibraryPersistence::FirstRunContent &make = firstRunContent())
        return make(Store::defaultSectionID(), now);
    Library library;
    library.sections = {Store::defaultSection()};
    return library;
}

void LibraryPersistence::seed()
{
    const Library content = firstRunLibrary(m_clock.now());
    m_store.setSections(content.sections);
    m_store.setFolders(content.folders);
    m_store.setNotes(content.notes);
    const QList<Note> &notes = m_store.notes();
    auto pinned = std::find_if(notes.cbegin(), notes.cend(),
                               [](const Note &note) { return note.pinned; });
    if (pinned != notes.cend())
        m_store.setSelectedNoteID(pinned->id);
    else if (!notes.isEmpty())
        m_store.setSelectedNoteID(notes.first().id);
    else
        m_store.setSelectedNoteID(std::nullopt);
    m_store.setJustSeeded(true);
}

// ----- Saving -----

bool LibraryPersistence::isSavePending() const
{
    return m_saveTimer->isActive();
}

void LibraryPersistence::scheduleSave()
{
    if (isLoading)
        return;
    if (!repairing)
        editedSinceRead = true;
    m_saveTimer->start(Store::saveDelayMs);
}

void LibraryPersistence::saveFailed(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("Plumora: errore di salvataggio: ") + reason;
    m_store.setStorageMessage(persistenceTr("Non riesco a salvare: ") + reason);
    setSaveError(persistenceTr("Non riesco a salvare: ") + reason);
}

void LibraryPersistence::setSaveError(std::optional<QString> error)
{
    if (saveError == error)
        return;
    saveError = std::move(error);
    Q_EMIT m_store.saveErrorChanged();
}

bool LibraryPersistence::hasUnsavedChanges() const
{
    return editedSinceRead || isSavePending() || m_writeInFlight;
}

// A library file that this run could not read is never written over. Once
// it can be read it is taken over, or joined with what was changed meanwhile;
// once an unreadable one can be moved aside, saving goes on. Returns whether
// saving may go on.
bool LibraryPersistence::releaseHold(const QString &reasonIfHeld, bool periodic)
{
    const std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
    QString error;
    const std::optional<QByteArray> bytes =
            stamp ? FileAccess::readAll(libraryFilePath, &error) : std::nullopt;
    if (!bytes) {
        const bool gone = !stamp && !leadsNowhere(libraryFilePath)
                          && !fileExists(CloudDrive::placeholderPath(libraryFilePath));
        if (gone) { // nothing left to protect
            hold = SaveHold::None;
            setSaveError(std::nullopt);
            return true;
        }
        if (!reasonIfHeld.isEmpty()) {
            m_store.setStorageMessage(reasonIfHeld);
            setSaveError(reasonIfHeld);
        }
        return false;
    }
    // The same unreadable version as last time: no new attempt, no new log line.
    if (periodic && hold == SaveHold::FileNotSetAside && unreadableStamp
        && *unreadableStamp == *stamp)
        return false;
    std::optional<Library> disk = decode(*bytes, &error);
    if (!disk) {
        QString moveError;
        if (setAsideUnreadable(error, &moveError)) {
            hold = SaveHold::None;
            setSaveError(std::nullopt);
            return true;
        }
        unreadableStamp = stamp;
        hold = SaveHold::FileNotSetAside;
        const QString message = notSetAsideText(error, moveError);
        m_store.setStorageMessage(message);
        setSaveError(message);
        return false;
    }
    // The file is the real library; what this run made meanwhile joins it,
    // the file's folders and sections winning.
    const bool edited = editedSinceRead;
    const Library adopted = edited ? Store::merge(*disk, m_store.library()) : *disk;
    isLoading = true;
    m_store.replaceAll(adopted);
    isLoading = false;
    rememberDiskState(stamp, *bytes);
    rememberBlanks(disk->notes);
    if (hold == SaveHold::LibraryUnreachable)
        m_store.setLibraryNotice(std::nullopt); // back again
    rememberLibrary(*disk);
    hold = SaveHold::None;
    editedSinceRead = false;
    m_store.setStorageMessage(std::nullopt);
    setSaveError(std::nullopt);
    m_store.normalize();
    m_store.dropSelectionIfGone();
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

// A list of its own holding the same notes, whose texts stay shared. Copying
// a note is mostly reading the counts of its texts from memory, so a long
// list is copied in parts on several threads: an edit waiting for the copy
// waits a fraction of the time.
QList<Note> ownNoteList(const QList<Note> &notes)
{
    constexpr qsizetype notesPerPart = 8192;
    constexpr qsizetype mostParts = 4;
    const qsizetype parts = std::min(mostParts, (notes.size() + notesPerPart - 1) / notesPerPart);
    if (parts <= 1)
        return QList<Note>(notes.cbegin(), notes.cend());
    const qsizetype step = (notes.size() + parts - 1) / parts;
    std::vector<QList<Note>> pieces(parts);
    const auto copyPiece = [&notes, &pieces, step](qsizetype piece) {
        const auto from = notes.cbegin() + piece * step;
        const auto to = notes.cbegin() + std::min(notes.size(), (piece + 1) * step);
        pieces[piece] = QList<Note>(from, to);
    };
    std::vector<std::thread> helpers;
    for (qsizetype piece = 1; piece < parts; ++piece)
        helpers.emplace_back(copyPiece, piece);
    copyPiece(0);
    for (std::thread &helper : helpers)
        helper.join();
    QList<Note> whole;
    whole.reserve(notes.size());
    for (QList<Note> &piece : pieces)
        whole.append(std::move(piece));
    return whole;
}

void ownNoteLists(Library &library)
{
    if (!library.notes.isDetached())
        library.notes = ownNoteList(library.notes);
    if (!library.trash.isDetached())
        library.trash = ownNoteList(library.trash);
}

// Frees a library on a worker thread: a copy of every note takes long to
// free at a large size, and the interface thread has better to do.
class ReplacedLibraryRelease : public QRunnable
{
public:
    explicit ReplacedLibraryRelease(Library library)
        : m_library(std::move(library))
    { }
    void run() override { m_library = Library(); }

private:
    Library m_library;
};

} // namespace

struct LibraryPersistence::WriteJob
{
    Library library;
    QString path;
    // The file as the store saw it when it took the snapshot; a different
    // file at write time means someone wrote in between.
    std::optional<FileStamp> expected;
    std::optional<ContentFingerprint> expectedContent;
    // Where the replaced file is kept until it is known to hold nothing new.
    QString keepReplaced;
};

struct LibraryPersistence::WriteResult
{
    enum class Outcome { Written, Failed, Busy, Conflict };
    Outcome outcome = Outcome::Failed;
    QString error;
    std::optional<FileStamp> written;
    ContentFingerprint content;
    QSet<QUuid> blanks; // the blank notes written
    Library library; // what was written
    // The replaced file, when it held something other than what was expected.
    std::optional<QString> replacedKept;
};

// Encodes outside the lock, then checks and replaces the file under it, so
// another copy of the program waits only for the write. Touches nothing of
// the store: it runs on the writer thread.
LibraryPersistence::WriteResult LibraryPersistence::runWrite(const WriteJob &job)
{
    WriteResult result;
    const QByteArray bytes = job.library.toJson();
    result.content = ContentFingerprint::of(bytes);
    result.blanks = blankIds(job.library.notes);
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
    // Looked at again once the new file is ready, just before it takes the
    // old one's place; what another program put there at that very moment is
    // kept beside it rather than lost.
    bool metOtherWrite = false;
    FileAccess::ReplaceGuard guard;
    guard.mayReplace = [&] {
        metOtherWrite = !sameStamp(FileStamp::of(job.path), job.expected);
        return !metOtherWrite;
    };
    guard.keepReplaced = job.keepReplaced;
    quint64 writtenInode = 0;
    if (!FileAccess::writeAtomically(job.path, bytes, guard, &result.error, &writtenInode,
                                     FileAccess::Links::Follow)) {
        if (metOtherWrite)
            result.outcome = WriteResult::Outcome::Conflict;
        return result;
    }
    result.outcome = WriteResult::Outcome::Written;
    // Copied here, off the interface thread, so the library kept as written
    // shares no list with the store.
    result.library = job.library;
    ownNoteLists(result.library);
    if (const std::optional<FileStamp> kept = FileStamp::of(job.keepReplaced)) {
        // The very file expected, unwritten since (a move changes only the
        // status time), or one with the same bytes, holds nothing new.
        const bool sameFile = job.expected && kept->inode == job.expected->inode
                              && kept->size == job.expected->size
                              && kept->modifiedNs == job.expected->modifiedNs;
        const auto sameBytes = [&job] {
            const std::optional<QByteArray> replaced = FileAccess::readAll(job.keepReplaced);
            return replaced && job.expectedContent
                   && ContentFingerprint::of(*replaced) == *job.expectedContent;
        };
        if (sameFile || sameBytes())
            QFile::remove(job.keepReplaced);
        else
            result.replacedKept = job.keepReplaced;
    }
    result.written = FileStamp::of(job.path);
    // Someone replaced the file right after this write: its state stays
    // unknown, so the next check reads it.
    if (result.written && result.written->inode != writtenInode)
        result.written.reset();
    return result;
}

bool LibraryPersistence::isWrittenAsItIs() const
{
    return !isSavePending() && !m_writeInFlight && !editedSinceRead && hold == SaveHold::None
           && diskMatchesLastKnown(FileStamp::of(libraryFilePath));
}

void LibraryPersistence::saveNow()
{
    waitForWrite();
    // Nothing changed since the file was last read or written, and no one
    // else wrote it since: quitting, say, writes nothing.
    if (isWrittenAsItIs())
        return;
    m_saveTimer->stop();
    // A write that met another one is tried again, merging what that wrote.
    for (int attempt = 0; attempt < maxWriteAttempts; ++attempt) {
        std::optional<WriteTicket> ticket = prepareWrite();
        if (!ticket) {
            if (m_unsettled.isSettling())
                saveFailed(
                        persistenceTr("un altro programma sta scrivendo la libreria proprio ora; "
                                      "riprovo appena ha finito"));
            return;
        }
        WriteResult result = runWrite({m_store.library(), libraryFilePath, ticket->expected,
                                       ticket->expectedContent, replacedFileName()});
        const bool done = finishWrite(result);
        // Notes taken back from a replaced file are written before leaving.
        if (done && !(result.outcome == WriteResult::Outcome::Written && editedSinceRead))
            return;
    }
    keepsMeetingOtherWrites();
}

// Another program writes the file each time this one is about to: the
// changes stay in memory, the message says so, and the save is tried again.
void LibraryPersistence::keepsMeetingOtherWrites()
{
    saveFailed(
            persistenceTr("la libreria viene riscritta da un altro programma; riprovo tra poco"));
    m_saveTimer->start(Store::checkIntervalMs);
}

void LibraryPersistence::saveInBackground()
{
    if (m_writeInFlight) {
        m_saveAgain = true;
        return;
    }
    std::optional<WriteTicket> ticket = prepareWrite();
    if (!ticket)
        return;
    m_writeInFlight = true;
    WriteJob job{m_store.library(), libraryFilePath, ticket->expected, ticket->expectedContent,
                 replacedFileName()};
    auto owned = std::make_shared<std::promise<void>>();
    m_notesOwned = owned->get_future().share();
    m_writer.start([this, job = std::move(job), owned]() mutable {
        // The snapshot shares its lists with the store until the store
        // changes; a copy of its own, made here, lets the store's next change
        // edit its note in place while the long encoding and write go on.
        ownNoteLists(job.library);
        owned->set_value();
        WriteResult result = runWrite(job);
        QMetaObject::invokeMethod(
                &m_store,
                [this, result = std::move(result)]() mutable {
                    m_writeInFlight = false;
                    const bool done = finishWrite(result);
                    m_conflicts = done ? 0 : m_conflicts + 1;
                    if (m_conflicts >= maxWriteAttempts) {
                        m_conflicts = 0;
                        m_saveAgain = false;
                        keepsMeetingOtherWrites();
                    } else if (!done || m_saveAgain) {
                        m_saveAgain = false;
                        saveInBackground();
                    }
                },
                Qt::QueuedConnection);
    });
}

void LibraryPersistence::waitUntilNotesOwned()
{
    if (!m_notesOwned.valid())
        return;
    m_notesOwned.wait();
    m_notesOwned = {};
}

void LibraryPersistence::waitForWrite()
{
    if (!m_writeInFlight)
        return;
    m_writer.waitForDone();
    // Runs the finished write's report now rather than from the event loop.
    QCoreApplication::sendPostedEvents(&m_store, QEvent::MetaCall);
}

// Everything a save does before the write: a held file, the folder, and the
// merge of what someone else wrote since this store last read or wrote the
// file. Returns nothing when the save cannot go on.
std::optional<LibraryPersistence::WriteTicket> LibraryPersistence::prepareWrite()
{
    if (hold != SaveHold::None) {
        const QString reason = hold == SaveHold::FileNotArrived ? stillDownloadingText()
                               : hold == SaveHold::LibraryUnreachable
                                       ? unreachableText(libraryFilePath)
                                       : QString();
        if (!releaseHold(reason, false))
            return std::nullopt;
        m_saveTimer->stop();
    }

    const QString folder = QFileInfo(libraryFilePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        saveFailed(persistenceTr("impossibile creare la cartella %1")
                           .arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }

    // A touched file with the same bytes needs no merge.
    std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
    std::optional<ContentFingerprint> content =
            diskMatchesLastKnown(stamp) ? lastKnownContent : std::nullopt;
    if (stamp && !diskMatchesLastKnown(stamp)) {
        QString error;
        const std::optional<QByteArray> bytes = FileAccess::readAll(libraryFilePath, &error);
        if (bytes)
            content = ContentFingerprint::of(*bytes);
        const bool sameBytes = bytes && lastKnownContent && *content == *lastKnownContent;
        if (!sameBytes) {
            std::optional<Library> disk = bytes ? decode(*bytes, &error) : std::nullopt;
            if (disk) {
                m_unsettled.reset();
                const Library own = m_store.library();
                const Library merged = withoutDiscardedBlanks(
                        Store::mergeOutsideChange(own, *disk, m_lastKnownLibrary,
                                                  m_lastReadLibrary),
                        own, *disk);
                isLoading = true;
                m_store.replaceAll(merged);
                isLoading = false;
                rememberLibrary(*disk);
            } else if (isStillSettling(*stamp)) {
                return std::nullopt;
            } else {
                // Never silently replaced: the unreadable version is kept aside.
                QString moveError;
                if (!setAsideUnreadable(error, &moveError)) {
                    saveFailed(persistenceTr(
                                       "la libreria sul disco non si legge e non riesco a metterla "
                                       "da parte (%1)")
                                       .arg(moveError));
                    return std::nullopt;
                }
                stamp = FileStamp::of(libraryFilePath);
                content.reset();
            }
        }
    }
    // Changes made from here on are not in this write.
    editedSinceRead = false;
    return WriteTicket{stamp, content};
}

// Takes the outcome of a write on the main thread. Returns false when the
// write met another one and should be tried again.
bool LibraryPersistence::finishWrite(WriteResult &result)
{
    switch (result.outcome) {
    case WriteResult::Outcome::Conflict:
        editedSinceRead = true;
        return false;
    case WriteResult::Outcome::Busy:
        editedSinceRead = true;
        saveFailed(result.error);
        m_saveTimer->start(Store::checkIntervalMs); // try again shortly
        return true;
    case WriteResult::Outcome::Failed:
        editedSinceRead = true;
        saveFailed(result.error);
        return true;
    case WriteResult::Outcome::Written:
        break;
    }
    removeTakenBack();
    lastKnownStamp = result.written;
    lastKnownContent = result.content;
    rememberWrittenLibrary(std::move(result.library));
    lastKnownModDate = result.written ? std::optional(result.written->modified()) : std::nullopt;
    unreadableStamp.reset();
    m_blanksOnDisk = result.blanks;
    if (m_watcher)
        m_watcher->expectOwnWrite(result.written);
    lastSaved = m_clock.now();
    Q_EMIT m_store.lastSavedChanged();
    if (storageMessage && storageMessage->startsWith(persistenceTr("Non riesco a salvare: ")))
        m_store.setStorageMessage(std::nullopt);
    setSaveError(std::nullopt);
    if (result.replacedKept)
        m_setAside.append({*result.replacedKept, std::nullopt, true});
    if (!m_setAside.isEmpty())
        revisitSetAside();
    return true;
}

void LibraryPersistence::rememberLibrary(std::optional<Library> library)
{
    if (library)
        ownNoteLists(*library);
    m_lastReadLibrary = library;
    m_lastKnownLibrary = std::move(library);
}

void LibraryPersistence::rememberWrittenLibrary(Library library)
{
    ownNoteLists(library);
    std::optional<Library> replaced = std::exchange(m_lastKnownLibrary, std::move(library));
    if (replaced)
        QThreadPool::globalInstance()->start(new ReplacedLibraryRelease(std::move(*replaced)));
}

// ----- Outside changes -----

void LibraryPersistence::checkExternalChanges()
{
    if (isLoading)
        return;
    if (hold != SaveHold::None) {
        releaseHold({}, true);
        return;
    }
    // Changes not yet written are joined with the file by the next save,
    // never replaced by it.
    if (isSavePending() || m_writeInFlight || editedSinceRead)
        return;
    revisitSetAside();
    if (isSavePending())
        return; // notes taken back are written first
    if (storage == StorageLocation::icloud())
        CloudDrive::startDownloading(libraryFilePath);
    // No waiting here: a file still arriving is looked at by the next check.
    Store::ensureDownloaded(libraryFilePath, 0);

    const std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
    if (!stamp || diskMatchesLastKnown(stamp))
        return; // one stat, no read, while nothing changed
    if (unreadableStamp && *unreadableStamp == *stamp)
        return;
    const std::optional<QByteArray> bytes = FileAccess::readAll(libraryFilePath);
    if (!bytes)
        return;
    if (lastKnownContent && ContentFingerprint::of(*bytes) == *lastKnownContent) {
        lastKnownStamp = stamp; // touched, not changed
        lastKnownModDate = stamp->modified();
        return;
    }
    std::optional<Library> disk = decode(*bytes, nullptr);
    if (!disk) {
        unreadableStamp = stamp;
        return;
    }
    adoptOutsideChange(*disk, stamp, *bytes);
}
