// Reading and writing the library file, and taking over what others wrote.

#include "store/LibraryPersistence.h"

#include "model/LibraryReader.h"
#include "model/ReadErrorText.h"
#include "platform/Clock.h"
#include "platform/CloudDrive.h"
#include "platform/FileAccess.h"
#include "platform/FilePieces.h"
#include "platform/FreedMemory.h"
#include "platform/LibraryWatcher.h"
#include "platform/Settings.h"
#include "platform/StartTimes.h"
#include "store/FileFormatCheck.h"
#include "store/KeptChanges.h"
#include "store/LibraryPieceWriter.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <thread>
#include <utility>

namespace {

constexpr int kDownloadPollMs = 200;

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

// Reads the library file as it arrives, through one small buffer, so its
// bytes are never all held at once; *content receives their fingerprint, and
// *spans where its notes stand, when their ids needed no change.
std::optional<Library> readPieceByPiece(const QString &path, QString *error,
                                        ContentFingerprint *content,
                                        LibraryReader::NoteSpans *spans)
{
    FilePieces pieces(path);
    bool needsWholeBytes = false;
    std::optional<Library> library = LibraryReader::library(
            [&pieces] { return pieces.next(); }, error, &needsWholeBytes, spans, -1, pieces.size());
    if (!pieces.error().isEmpty()) {
        if (error)
            *error = pieces.error();
        return std::nullopt;
    }
    if (needsWholeBytes) {
        *spans = {};
        const std::optional<QByteArray> bytes = FileAccess::readAll(path, error);
        if (!bytes)
            return std::nullopt;
        *content = ContentFingerprint::of(*bytes);
        return LibraryPersistence::decode(*bytes, error);
    }
    if (!library) {
        if (error)
            *error = ReadErrorText::inItalian(*error);
        return std::nullopt;
    }
    *content = pieces.fingerprint();
    // Lists with repeated ids are made anew, their notes elsewhere.
    const QList<Note> notesRead = library->notes;
    const QList<Note> trashRead = library->trash;
    Library unique = Store::withUniqueIds(std::move(*library));
    if (!unique.notes.isSharedWith(notesRead) || !unique.trash.isSharedWith(trashRead))
        *spans = {};
    return unique;
}

} // namespace

// ----- What reading and writing share -----

QString LibraryPersistence::text(const char *source)
{
    return QCoreApplication::translate("Store", source);
}

QString LibraryPersistence::notSetAsideText(const QString &readError, const QString &moveError)
{
    return text("La libreria non si può leggere (%1) né mettere da parte (%2): le modifiche "
                "restano in memoria e non vengono salvate.")
            .arg(readError, moveError);
}

QString LibraryPersistence::stillDownloadingText()
{
    return text("Il programma di sincronizzazione non ha ancora portato qui il file delle note. "
                "Riprova tra poco.");
}

QString LibraryPersistence::unreachableText(const QString &path)
{
    return text("La libreria non è raggiungibile: %1 porta a %2, che ora non c'è (forse "
                "un disco "
                "non collegato). Non viene creato né salvato nulla finché non torna.")
            .arg(QDir::toNativeSeparators(path),
                 QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
}

QSet<QUuid> LibraryPersistence::blankIds(const QList<Note> &notes)
{
    QSet<QUuid> ids;
    for (const Note &note : notes) {
        if (note.isBlank())
            ids.insert(note.id);
    }
    return ids;
}

std::optional<Library> LibraryPersistence::decode(const QByteArray &bytes, QString *error)
{
    std::optional<Library> library = Library::fromJson(bytes, error);
    if (!library) {
        // Said to the user, in the set-aside notice among others.
        if (error)
            *error = ReadErrorText::inItalian(*error);
        return std::nullopt;
    }
    return Store::withUniqueIds(std::move(*library));
}

// ----- Static file operations -----

std::optional<Library> Store::readLibrary(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = FileAccess::readAll(path, error);
    if (!bytes)
        return std::nullopt;
    return LibraryPersistence::decode(*bytes, error);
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

void LibraryPersistence::withoutBlanks(QList<Note> &notes, QList<FileSpan> &spans)
{
    const bool withSpans = spans.size() == notes.size();
    qsizetype kept = 0;
    for (qsizetype index = 0; index < notes.size(); ++index) {
        if (notes.at(index).isBlank())
            continue;
        if (kept != index) {
            notes[kept] = std::move(notes[index]);
            if (withSpans)
                spans[kept] = spans.at(index);
        }
        ++kept;
    }
    notes.resize(kept);
    spans.resize(withSpans ? kept : 0);
}

bool LibraryPersistence::diskMatchesLastKnown(const std::optional<FileStamp> &stamp) const
{
    // A fresh stamp is not trusted alone: the bytes are read and compared
    // once, and the stamp then taken stands for them.
    return stamp && lastKnownStamp && *stamp == *lastKnownStamp && !lastKnownStamp->isFresh();
}

bool LibraryPersistence::holdsLastKnown(const QByteArray &bytes, const ContentFingerprint &content,
                                        const FileStamp &stamp)
{
    const bool same = lastKnownContent ? content == *lastKnownContent
                                       : m_spans
                                                 && LibraryPieceWriter::holds(bytes, m_spans->notes,
                                                                              m_spans->trash,
                                                                              m_spans->between);
    if (!same)
        return false;
    lastKnownStamp = stamp;
    lastKnownModDate = stamp.modified();
    lastKnownContent = content;
    // Its notes stand where they did: the next write copies them still.
    if (m_spans)
        m_spans->stamp = stamp;
    return true;
}

std::optional<QString> LibraryPersistence::setAsideUnreadable(const QString &errorText,
                                                              QString *moveError)
{
    const QString stem =
            unreadableFilePattern().chopped(6) + QString::number(m_clock.now().toSecsSinceEpoch());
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

LibraryPersistence::LibraryPersistence(
        Store &store, Settings &settings, Clock &clock,
        std::function<Library(const QUuid &, const QDateTime &)> firstRun)
    : m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_firstRun(std::move(firstRun))
{
    m_saveTimer = m_clock.createTimer(&m_store);
    m_saveTimer->setSingleShot(true);
    QObject::connect(m_saveTimer, &ClockTimer::timeout, m_saveTimer,
                     [this] { saveInBackground(); });
    m_writer.setMaxThreadCount(1);
    m_formatChecker.setMaxThreadCount(1);
    m_settleTimer = m_clock.createTimer(&m_store);
    m_settleTimer->setSingleShot(true);
    QObject::connect(m_settleTimer, &ClockTimer::timeout, m_settleTimer, [this] {
        if (editedSinceRead)
            saveInBackground();
        else
            checkExternalChanges();
    });
}

// What the read of the library file finds, on whichever thread it runs: it
// touches nothing of the store's.
struct LibraryPersistence::FileRead
{
    explicit FileRead(QString file)
        : path(std::move(file))
    { }
    ~FileRead() { wait(); }
    FileRead(const FileRead &) = delete;
    FileRead &operator=(const FileRead &) = delete;

    // Reads on a thread of its own.
    static std::shared_ptr<FileRead> start(const QString &path)
    {
        auto read = std::make_shared<FileRead>(path);
        read->thread = std::thread([read = read.get()] { read->run(); });
        return read;
    }
    void run()
    {
        StartTimes::note("reading begins");
        stamp = FileStamp::of(path);
        library = readPieceByPiece(path, &error, &content, &spans);
        StartTimes::note("reading done");
    }
    void wait()
    {
        if (thread.joinable())
            thread.join();
    }

    const QString path;
    std::optional<FileStamp> stamp;
    QString error;
    ContentFingerprint content;
    LibraryReader::NoteSpans spans;
    std::optional<Library> library;
    std::thread thread;
};

std::shared_ptr<LibraryPersistence::FileRead> &LibraryPersistence::readingAhead()
{
    static std::shared_ptr<FileRead> read;
    return read;
}

LibraryPersistence::~LibraryPersistence()
{
    // A read never finished (the store gone before its window) ends first.
    m_read.reset();
    m_stopFormatCheck->store(true);
    m_formatChecker.waitForDone();
    // A write under way finishes; its report has no one left to reach.
    m_writer.waitForDone();
}

LibraryPersistence::Place LibraryPersistence::placeOf(const QString &storageKind,
                                                      const QString &storageFolder,
                                                      const QString &libraryFolder)
{
    Place place;
    // An empty value counts as unset.
    const QString environmentFolder = qEnvironmentVariable("PLUMORA_DATA_DIR");
    if (!libraryFolder.isEmpty())
        place.overrideDir = libraryFolder;
    else if (!environmentFolder.isEmpty())
        place.overrideDir = environmentFolder;

    place.storage = StorageLocation::chosen(storageKind, storageFolder);
    std::optional<QString> folder = place.storage.directory();
    if (!folder && place.storage.folder) {
        // The chosen synced folder is not there: the library stays pointed
        // at it, held until it is back, and what changes meanwhile is kept on
        // this computer (KeptChanges).
        place.missingSyncFolder = place.storage.folder;
        folder = place.storage.folder;
    } else if (!folder) {
        place.storage = StorageLocation::local();
        folder = place.storage.directory();
    }
    if (place.overrideDir)
        folder = place.overrideDir;
    if (!folder) // no data folder known to the system at all
        folder = QDir::home().filePath(QStringLiteral(".local/share/Plumora"));
    place.folder = *folder;
    return place;
}

void LibraryPersistence::readAhead()
{
    // The user's settings, only read.
    const FileSettingsBackend settings;
    const Place place =
            placeOf(settings.value(StorageLocation::settingsKey).toString(),
                    settings.value(StorageLocation::folderSettingsKey).toString(), QString());
    const QString path = QDir(place.folder).filePath(QStringLiteral("library.json"));
    if (fileExists(path) && !leadsNowhere(path))
        readingAhead() = FileRead::start(path);
}

void LibraryPersistence::begin(const QString &libraryFolder, bool meanwhile)
{
    Place place =
            placeOf(m_settings.stringValue(StorageLocation::settingsKey),
                    m_settings.stringValue(StorageLocation::folderSettingsKey), libraryFolder);
    storage = std::move(place.storage);
    overrideDir = std::move(place.overrideDir);
    m_missingSyncFolder = std::move(place.missingSyncFolder);
    // Never the place of a synced folder that is not there.
    if (!m_missingSyncFolder || overrideDir)
        QDir().mkpath(place.folder); // a failure shows at the first save
    m_fileSeen = false;
    // What a write stopped half-way (the program killed) left beside the
    // file, and among the attachments (a copy of them stopped the same way).
    FileAccess::removeStaleTemporaries(place.folder);
    FileAccess::removeStaleTemporaries(QDir(place.folder).filePath(QStringLiteral("Allegati")));
    libraryFilePath = QDir(place.folder).filePath(QStringLiteral("library.json"));
    beginLoad(meanwhile);
}

void LibraryPersistence::finish()
{
    endLoad();
    const QString folder = QFileInfo(libraryFilePath).absolutePath();
    // Another program's write that one stopped just after its own kept
    // beside the file: its notes are taken in, and it goes once written.
    for (const QString &path : FileAccess::leftBehind(folder, replacedFilePattern()))
        m_setAside.append({path, std::nullopt, true});
    // Files set aside as unreadable, by an earlier run or on another
    // computer: one that reads whole now (its writer finished it) comes back.
    const QDir dir(folder);
    for (const QString &name : dir.entryList({unreadableFilePattern()}, QDir::Files)) {
        const QString path = dir.filePath(name);
        const bool known =
                std::any_of(m_setAside.cbegin(), m_setAside.cend(),
                            [&path](const SetAsideFile &file) { return file.path == path; });
        if (!known)
            m_setAside.append({path, std::nullopt, false});
    }
    if (hold == SaveHold::None && !m_setAside.isEmpty())
        revisitSetAside();
    takeInConflictCopies();
    // The notes shown are this computer's, which may be older than the
    // synced folder's: the user is told, unless the load had worse to say.
    if (m_missingSyncFolder && !overrideDir && !m_store.libraryNotice()) {
        missingFolderNotice =
                text("La cartella sincronizzata “%1” non si trova: per ora le note sono quelle di "
                     "questo computer, e ciò che scrivi resta qui. Quando la cartella torna, "
                     "sceglila di nuovo in Impostazioni → Archivio e unisci le note.")
                        .arg(QDir::toNativeSeparators(*m_missingSyncFolder));
        m_store.setLibraryNotice(missingFolderNotice);
    }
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
    m_fileSeen = false;
    if (std::exchange(m_away, false))
        m_removeKeptAfterWrite = std::exchange(m_keptChanges, false);
    if (m_watcher)
        m_watcher->setPresentedItemURL(libraryFilePath);
}

void LibraryPersistence::beginLoad(bool meanwhile)
{
    // A read started ahead that this load does not take waits out its end.
    std::shared_ptr<FileRead> ahead = std::exchange(readingAhead(), nullptr);
    isLoading = true;
    // Bounded: a file that has not arrived by then is picked up by a later
    // check, and saves wait for it meanwhile.
    Store::ensureDownloaded(libraryFilePath);
    const QString placeholder = CloudDrive::placeholderPath(libraryFilePath);
    if (leadsNowhere(libraryFilePath) || syncedFolderAway()) {
        m_loadKind = LoadKind::Unreachable;
    } else if (fileExists(libraryFilePath) || fileExists(placeholder)) {
        m_loadKind = LoadKind::Read;
        if (ahead && ahead->path == libraryFilePath) {
            m_read = std::move(ahead);
            m_stampAtLoad = FileStamp::of(libraryFilePath);
        } else {
            m_read = meanwhile ? FileRead::start(libraryFilePath)
                               : std::make_shared<FileRead>(libraryFilePath);
            if (!meanwhile)
                m_read->run();
        }
    } else {
        m_loadKind = LoadKind::Seed;
    }
}

void LibraryPersistence::endLoad()
{
    if (m_loadKind == LoadKind::Unreachable && syncedFolderAway()) {
        // Not a first run: nothing is seeded and nothing written into the
        // folder until it is back; what was kept meanwhile is worked on.
        takeKeptAtStart();
        goneAway();
    } else if (m_loadKind == LoadKind::Unreachable) {
        // Not a first run: nothing is seeded and nothing written until the
        // file is back.
        hold = SaveHold::LibraryUnreachable;
        const QString message = unreachableText(libraryFilePath);
        m_store.setStorageMessage(message);
        m_store.setLibraryNotice(message);
        setSaveError(message);
    } else if (m_loadKind == LoadKind::Read) {
        StartTimes::note("waits for the notes");
        m_read->wait();
        // The file changed between the read ahead's start and the load:
        // read again.
        if (m_stampAtLoad && *m_stampAtLoad != m_read->stamp) {
            m_read = std::make_shared<FileRead>(libraryFilePath);
            m_read->run();
        }
        m_stampAtLoad.reset();
        const std::shared_ptr<FileRead> read = std::move(m_read);
        const std::optional<FileStamp> &stamp = read->stamp;
        const QString &error = read->error;
        const ContentFingerprint &content = read->content;
        LibraryReader::NoteSpans &spans = read->spans;
        std::optional<Library> &library = read->library;
        if (library) {
            record() = library->sync;
            // Moved, never copied: the notes read are the store's notes.
            m_store.setFolders(std::move(library->folders));
            QList<Note> notes = std::move(library->notes);
            rememberBlanks(notes);
            if (!m_blanksOnDisk.isEmpty())
                withoutBlanks(notes, spans.notes);
            const QList<Note> notesRead = notes;
            const QList<Note> trashRead = library->trash;
            m_store.setNotes(std::move(notes));
            m_store.setTrash(std::move(library->trash));
            m_store.setSections(std::move(library->sections));
            rememberDiskState(stamp, content);
            rememberLibrary(ownLibrary());
            m_fileSeen = true;
            // The notes as read, unchanged since: a save copies their bytes
            // from the file rather than encoding them again.
            const bool unchanged = m_store.notes().isSharedWith(notesRead)
                                   && m_store.trash().isSharedWith(trashRead);
            if (unchanged && spans.notes.size() == notesRead.size()
                && spans.trash.size() == trashRead.size()) {
                m_spans = WrittenSpans{
                        std::move(spans.notes), std::move(spans.trash), stamp, {}, false};
                checkFileFormat();
            }
        } else if (fileExists(libraryFilePath)) {
            if (stamp && justWritten(*stamp) && isStillSettling(*stamp)) {
                // Perhaps a sync tool writing it in place: judged once it
                // has stopped changing, and nothing is saved meanwhile.
                hold = SaveHold::FileSettling;
                m_store.setStorageMessage(settlingText());
            } else {
                judgeUnreadable(error);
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
    // The file's bytes and the reader's buffers are gone by now: a worker
    // hands them back to the system while the window goes on.
    QThreadPool::globalInstance()->start([] { FreedMemory::returnToSystem(); });
}

void LibraryPersistence::checkFileFormat()
{
    // The lists as read, shared: the store's are lists of their own.
    const QList<Note> notes = m_lastKnownLibrary->notes;
    const QList<Note> trash = m_lastKnownLibrary->trash;
    auto checked = std::make_shared<std::promise<CheckedSpans>>();
    m_formatCheck = checked->get_future().share();
    m_formatChecker.start(
            [this, notes, trash, spans = *m_spans, checked, stop = m_stopFormatCheck] {
                CheckedSpans result{FileFormatCheck::inFileFormat(notes, spans.notes, stop.get()),
                                    FileFormatCheck::inFileFormat(trash, spans.trash, stop.get())};
                checked->set_value(result);
                if (stop->load())
                    return;
                QMetaObject::invokeMethod(
                        &m_store,
                        [this, result = std::move(result)]() mutable {
                            // Spans replaced since (by a write, or a read) are not these.
                            if (!m_spans || m_spans->inFileFormat)
                                return;
                            m_spans->notes = std::move(result.notes);
                            m_spans->trash = std::move(result.trash);
                            m_spans->inFileFormat = true;
                        },
                        Qt::QueuedConnection);
            });
}

void LibraryPersistence::seed()
{
    // The store's first-run content (the tutorial library), else the
    // default section alone.
    Library content;
    if (m_firstRun)
        content = m_firstRun(Store::defaultSectionID(), m_clock.now());
    else
        content.sections = {Store::defaultSection()};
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
    m_store.setStorageMessage(text("Non riesco a salvare: ") + reason);
    setSaveError(text("Non riesco a salvare: ") + reason);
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
                          && !fileExists(CloudDrive::placeholderPath(libraryFilePath))
                          && !syncedFolderAway();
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
    if (!disk && hold == SaveHold::FileSettling) {
        // Found so at start: looked at again until it stops changing.
        if (isStillSettling(*stamp))
            return false;
        judgeUnreadable(error);
        if (hold != SaveHold::None)
            return false;
        setSaveError(std::nullopt);
        scheduleSave(); // a library file again, with what was made meanwhile
        return true;
    }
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
    const bool edited = editedSinceRead || m_keptChanges;
    const Library adopted = edited ? Store::merge(*disk, m_store.library()) : *disk;
    isLoading = true;
    m_store.replaceAll(adopted);
    isLoading = false;
    rememberDiskState(stamp, *bytes);
    rememberBlanks(disk->notes);
    if (m_away)
        cameBack();
    else if (hold == SaveHold::LibraryUnreachable)
        m_store.setLibraryNotice(std::nullopt); // back again
    m_fileSeen = true;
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

// ----- Outside changes -----

void LibraryPersistence::checkExternalChanges()
{
    if (isLoading)
        return;
    if (hold == SaveHold::None && syncedFolderAway()) {
        goneAway();
        return;
    }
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
    if (storage.isSynced())
        CloudDrive::startDownloading(libraryFilePath);
    // No waiting here: a file still arriving is looked at by the next check.
    Store::ensureDownloaded(libraryFilePath, 0);

    const std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
    if (!stamp)
        return;
    if (diskMatchesLastKnown(stamp)) { // one stat, no read, while nothing changed
        takeInConflictCopiesIfFolderChanged();
        return;
    }
    if (unreadableStamp && *unreadableStamp == *stamp)
        return;
    const std::optional<QByteArray> bytes = FileAccess::readAll(libraryFilePath);
    if (!bytes)
        return;
    if (!holdsLastKnown(*bytes, ContentFingerprint::of(*bytes), *stamp)) {
        std::optional<Library> disk = decode(*bytes, nullptr);
        if (!disk) {
            unreadableStamp = stamp;
            return;
        }
        adoptOutsideChange(*disk, stamp, *bytes);
    }
    takeInConflictCopies();
}
