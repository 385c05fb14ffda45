#pragma once

#include "model/Models.h"
#include "model/StorageLocation.h"
#include "platform/FileAccess.h"
#include "store/OutsideMerge.h"
#include "store/UnsettledFile.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class LibraryWatcher;
class Settings;
class Store;

// The store's side of the library file: where it lives, loading or seeding it
// at start-up, the debounced save on a writer thread with the merge of what
// others wrote, the watch for outside changes, and the saves held back while
// a library file this run could not read must not be written over. It acts
// on the store's arrays through the store, whose one member it is.
class LibraryPersistence
{
public:
    // firstRun is what a first run starts with (Store::FirstRunContent).
    LibraryPersistence(Store &store, Settings &settings, Clock &clock,
                       std::function<Library(const QUuid &, const QDateTime &)> firstRun);
    ~LibraryPersistence();

    // A library read from the bytes of its file, its ids made unique.
    static std::optional<Library> decode(const QByteArray &bytes, QString *error);
    // Said while the library file has not arrived yet: only the stand-in of
    // a file the sync tool is still bringing down is there.
    static QString stillDownloadingText();

    // Loads or seeds the library in two steps: begin finds the library folder
    // (libraryFolder, else "PLUMORA_DATA_DIR", else the storage location) and
    // starts reading the library file, on a thread of its own when meanwhile
    // is set, so the caller can go on while it is read; finish waits for the
    // read and takes the library in (or seeds it, or tells why it cannot be
    // read). Until then the store holds nothing and saves nothing.
    void begin(const QString &libraryFolder, bool meanwhile);
    void finish();
    // Starts reading the library file on a thread of its own before anything
    // else of the program stands (the toolkit, the window, the store), found
    // as the store finds it from the user's settings and "PLUMORA_DATA_DIR".
    // The store takes the read over when it reads that same file, unchanged
    // since the read began; else the file is read again.
    static void readAhead();
    // Starts the watcher of the library file and the periodic check.
    void watch();
    void scheduleSave();
    bool isSavePending() const;
    void saveNow();
    void saveNowHandlingEvents();
    bool isWriting() const { return m_writeInFlight; }
    // Whether the file holds what the store holds: nothing changed since it
    // was last read or written, no save is due, and no one else wrote it.
    bool isWrittenAsItIs();
    void waitForWrite();
    // Returns once no write still shares the store's note lists: a write
    // takes them as they are and makes its own copy first thing, on its
    // thread. An edit that waits for that copy changes its list in place,
    // where one that did not would copy every note on this thread.
    void waitUntilNotesOwned();
    void checkExternalChanges();
    // Points the library file, and its watcher, at another place.
    void pointLibraryAt(const QString &file);
    // What the store last read from or wrote to the library file.
    void rememberDiskState(const std::optional<FileStamp> &stamp, const QByteArray &bytes);
    void rememberDiskState(const std::optional<FileStamp> &stamp,
                           const ContentFingerprint &content);
    // The blank notes of the library last read from or written to the file.
    void rememberBlanks(const QList<Note> &notes);
    // The library last read from the file, which outside changes are
    // measured against; nothing when unknown. A read version is one that
    // whoever writes the file next may have started from. Its note lists are
    // its own, never the store's: the store's next change then edits one note
    // in place rather than copying every note first.
    void rememberLibrary(std::optional<Library> library);
    // The library just written to the file: outside changes are measured
    // against it, but a writer that started earlier never saw it.
    void rememberWrittenLibrary(Library library);
    void saveFailed(const QString &reason);
    void setSaveError(std::optional<QString> error);
    // Whether the library in memory holds changes that the file lacks.
    bool hasUnsavedChanges() const;

    // ----- What the copies sharing the file tell each other (LibrarySyncing.cpp) -----
    // Changes made here that the file's record keeps: whether one is being
    // made now (not a load, a merge or a repair), a note changed without
    // moving its update time, a folder or section changed, an item removed
    // for good.
    bool recordsChanges() const { return !isLoading && !repairing; }
    void stampChanged(const QUuid &id);
    // The same for many items changed at the moment at, the clock read once.
    void stampChanged(const QList<QUuid> &ids, const QDateTime &at);
    void recordRemoved(const QUuid &id);
    // The notes of after that changed since before without a new update time.
    void stampNoteChanges(const QList<Note> &before, const QList<Note> &after);
    // The folders or sections of after that are new or changed since before,
    // and those of before that are gone.
    template<typename T>
    void stampItemChanges(const QList<T> &before, const QList<T> &after);
    // The entries of before that left the trash: purged, unless they come
    // back to life (which the next write sorts out).
    void recordTrashLeft(const QList<Note> &before, const QList<Note> &after);
    const LibrarySync &sync() const { return record(); }
    // Another file's record joined with this library's, once its notes are
    // in: the next write shows that it includes that file's writes.
    void takeInSync(const LibrarySync &other) { record().takeIn(other); }
    // The name the file gives this computer.
    static QString computerName();

    // Where each note stands in the file this store wrote last.
    struct WrittenSpans
    {
        QList<FileSpan> notes;
        QList<FileSpan> trash;
        std::optional<FileStamp> stamp; // the file as written
        // With the spans, tells the file written again; unknown (size -1)
        // for a file read.
        ContentFingerprint between;
        // Whether the spans hold only notes in the file format: always for
        // a file this store wrote; for a file read, once the check of its
        // notes has dropped the others.
        bool inFileFormat = true;
    };

    // Saves are held back to protect a library file this run could not read.
    // FileSettling: found unreadable at start while still being written.
    enum class SaveHold { None, FileNotArrived, FileSettling, FileNotSetAside, LibraryUnreachable };

    StorageLocation storage;
    std::optional<QDateTime> lastSaved;
    std::optional<QString> storageMessage;
    QString libraryFilePath;
    std::optional<QString> overrideDir;
    // The notice that the chosen synced folder was not there at start.
    std::optional<QString> missingFolderNotice;
    bool isLoading = false;
    bool repairing = false;
    bool editedSinceRead = false;
    std::optional<QDateTime> lastKnownModDate;
    std::optional<FileStamp> lastKnownStamp;
    std::optional<ContentFingerprint> lastKnownContent;
    // A file version that failed to decode, so the check does not parse it
    // again and again.
    std::optional<FileStamp> unreadableStamp;
    SaveHold hold = SaveHold::None;
    // Why what is in memory is not on disk; cleared by a successful write.
    std::optional<QString> saveError;

private:
    // The record, once the stamps being written apart (stampChanged) are in.
    LibrarySync &record();
    const LibrarySync &record() const;
    void settleStamps() const;

    struct WriteTicket
    {
        std::optional<FileStamp> expected;
        // What the file held then, when known.
        std::optional<ContentFingerprint> expectedContent;
    };
    struct WriteJob;
    struct WriteResult;

    // How long a save waits for another copy of the program that is writing
    // the same library; its write takes a fraction of this.
    static constexpr int writeLockWaitMs = 1000;
    static QString text(const char *source);
    static QString unreachableText(const QString &path);
    static QString notSetAsideText(const QString &readError, const QString &moveError);
    static QSet<QUuid> blankIds(const QList<Note> &notes);

    // The two halves of loading the library file: what is known of the file
    // and the start of its read, then the rest once it is read.
    void beginLoad(bool meanwhile);
    void endLoad();
    void seed();
    // The debounced save: encodes and writes on the writer thread, so a large
    // library does not stall the window.
    void saveInBackground();
    void keepsMeetingOtherWrites();
    std::optional<WriteTicket> prepareWrite();
    WriteJob makeJob(const WriteTicket &ticket);
    // owned is called once the write's library shares no list with the store.
    static WriteResult runWrite(WriteJob job, const std::function<void()> &owned);
    // Takes the written library out of result.
    bool finishWrite(WriteResult &result);
    // Whether stamp, that of the file now, tells it unchanged since last read
    // or written: the same as then, and that one no longer fresh.
    bool diskMatchesLastKnown(const std::optional<FileStamp> &stamp) const;
    // Whether bytes, of fingerprint content, are what the file held when
    // last read or written: by its fingerprint or, for a write that did not
    // take one, by where its notes stand. The file then is taken as touched
    // and not changed: content and stamp are remembered as the file's.
    bool holdsLastKnown(const QByteArray &bytes, const ContentFingerprint &content,
                        const FileStamp &stamp);
    // Checks, on a thread of its own, which notes of the file just read it
    // holds in the file format: a write copies only those, once it is done.
    void checkFileFormat();
    // Leaves out the blank notes, and their spans when there is one for each.
    static void withoutBlanks(QList<Note> &notes, QList<FileSpan> &spans);
    bool releaseHold(const QString &reasonIfHeld, bool periodic);
    // Whether the library file was written a moment ago: an unreadable one
    // may be half-way through a write.
    bool justWritten(const FileStamp &stamp) const;
    static QString settlingText();
    // The library file found unreadable at start, for good: set aside, and
    // the user told where; or, when it cannot be moved, saves held.
    void judgeUnreadable(const QString &error);

    // ----- A synced folder that goes away (SyncedFolderAway.cpp) -----
    // Whether the chosen synced folder cannot be reached: it is not there, or
    // the library file is gone from it (an empty mount point) after this run
    // or an earlier one found it there.
    bool syncedFolderAway() const;
    // Holds writes to the folder and tells the user; what changes meanwhile
    // is kept on this computer (KeptChanges).
    void goneAway();
    // Writes the library in memory where it waits for the folder.
    void keepMeanwhile();
    // The library kept by an earlier run, taken in at start.
    void takeKeptAtStart();
    // The folder is back and the library merged into its file: told once
    // written, and what was kept goes.
    void cameBack();
    QString awayText() const;
    std::optional<QString> setAsideUnreadable(const QString &errorText, QString *moveError);
    // A newer file that does not read may be half-written: it is looked at
    // again shortly, and only set aside once it has stopped changing.
    bool isStillSettling(const FileStamp &stamp);
    // Files set aside by this run are looked at again: one that has become
    // readable (its writer finished it) has its notes taken back.
    void revisitSetAside();
    // Takes over what another program wrote: merged note by note when this
    // store holds anything the file lacks, else as it is.
    void adoptOutsideChange(const Library &disk, const std::optional<FileStamp> &stamp,
                            const QByteArray &bytes);
    // Where a write keeps the file it replaced, to take back what another
    // program wrote there at the same moment.
    QString replacedFileName() const;
    static QString replacedFilePattern();
    // The names of the library files set aside as unreadable.
    static QString unreadableFilePattern();
    void removeTakenBack();
    // The library in memory with its record.
    Library ownLibrary() const;
    // The record the next write carries, numbered as that write. The
    // writer thread then keeps of its stamps and removals only what says
    // more than the library written with it (keepWhatTheRecordAdds): at a
    // large size, after a move of every note, that is a pass over the notes.
    LibrarySync recordForWrite() const;
    static void keepWhatTheRecordAdds(Library &library, const QDateTime &now);
    // Merges a copy of the library (read from the file, or a file set aside)
    // into the one in memory.
    OutsideMerge::Result mergeWith(const Library &disk, OutsideMerge::Trust trust) const;
    // Puts the merge in place of the library in memory; shown notes it
    // removes stay readable, and its conflicts are told. Before a write, the
    // blank notes one side discarded are left out.
    enum class Blanks { Kept, DiscardedLeftOut };
    void takeMerged(OutsideMerge::Result merged, const Library &own, const Library &disk,
                    Blanks blanks = Blanks::Kept);
    // Says where the words went: copies of the other computer's versions
    // made here, and copies of versions written here that it made.
    void tellConflicts(const QStringList &copiesHere, const QStringList &oursMoved,
                       const QString &computer);
    // Says which of two choices made at once on two computers stayed: a
    // name given on both, a note deleted here that the other kept.
    void tellChoices(const OutsideMerge::Result &merged);
    // Adds a sentence to what the user is told of the other computers, once:
    // a notice still shown grows, one closed is not shown again.
    void tell(const QString &sentence);
    void startNoticeIfClosed();
    void showNotice();
    // Takes in the sync tool's conflict copies of the library file standing
    // beside it, as changes another copy of the program wrote; each goes once
    // the library that holds it is written. One that does not read stays.
    void takeInConflictCopies();
    // The same, from a look at the folder that found the library file as it
    // was: the folder is listed again only when it changed since a listing
    // found no copy in it.
    void takeInConflictCopiesIfFolderChanged();
    // Drops from merged the blank notes that one side discarded: blank, on
    // disk at the last read or write, and now missing from own or from disk.
    Library withoutDiscardedBlanks(Library merged, const Library &own, const Library &disk) const;

    // The library file's read, under way between beginLoad and endLoad.
    struct FileRead;
    // The read started ahead of the store, if any.
    static std::shared_ptr<FileRead> &readingAhead();
    // Where the library folder is: the storage location chosen (the local
    // one when the chosen synced folder is missing), unless overridden.
    struct Place
    {
        StorageLocation storage;
        QString folder;
        std::optional<QString> overrideDir;
        std::optional<QString> missingSyncFolder;
    };
    static Place placeOf(const QString &storageKind, const QString &storageFolder,
                         const QString &libraryFolder);
    enum class LoadKind { Unreachable, Read, Seed };
    LoadKind m_loadKind = LoadKind::Seed;
    std::shared_ptr<FileRead> m_read;
    // For a read taken over from ahead: the file as it stood at the load.
    std::optional<std::optional<FileStamp>> m_stampAtLoad;
    // The synced folder the user chose, missing at start.
    std::optional<QString> m_missingSyncFolder;
    // The library file was read or written at its place in this run.
    bool m_fileSeen = false;
    // Held because the synced folder went away, with changes kept meanwhile
    // that the folder's library lacks.
    bool m_away = false;
    bool m_keptChanges = false;
    // What was kept goes once a write into the folder that came back holds it.
    bool m_removeKeptAfterWrite = false;

    Store &m_store;
    Settings &m_settings;
    Clock &m_clock;
    const std::function<Library(const QUuid &, const QDateTime &)> m_firstRun;
    ClockTimer *m_saveTimer = nullptr;
    QThreadPool m_writer; // one thread: writes never overlap
    QThreadPool m_formatChecker; // one thread
    std::shared_ptr<std::atomic<bool>> m_stopFormatCheck = std::make_shared<std::atomic<bool>>();
    // The spans of the file read, those of notes not in the file format
    // made unknown, once the check is done.
    struct CheckedSpans
    {
        QList<FileSpan> notes;
        QList<FileSpan> trash;
    };
    std::shared_future<CheckedSpans> m_formatCheck;
    bool m_writeInFlight = false;
    // Ready once the write in flight holds note lists of its own.
    std::shared_future<void> m_notesOwned;
    bool m_saveAgain = false;
    // How many writes in a row met another program's write.
    static constexpr int maxWriteAttempts = 3;
    int m_conflicts = 0;
    ClockTimer *m_syncTimer = nullptr;
    UnsettledFile m_unsettled;
    ClockTimer *m_settleTimer = nullptr;
    struct SetAsideFile
    {
        QString path;
        std::optional<FileStamp> triedStamp; // the version last found unreadable
        // A file a write of this run replaced: taken back quietly, and removed
        // once what it held is written.
        bool replaced = false;
    };
    QList<SetAsideFile> m_setAside;
    QSet<QUuid> m_blanksOnDisk;
    std::optional<Library> m_lastKnownLibrary; // last read or written
    std::optional<Library> m_lastReadLibrary;
    std::optional<WrittenSpans> m_spans; // while m_lastKnownLibrary is the file written
    // Replaced files and conflict copies whose notes wait for the next write.
    QStringList m_takenBack;
    // What the user is told of each conflict copy taken in, once it is gone.
    QHash<QString, QString> m_copyNotices;
    // The conflict copies that did not read, as they were then.
    QHash<QString, FileStamp> m_unreadableCopies;
    // The library's folder as it was when a listing of it found no conflict
    // copy, taken before that listing.
    std::optional<FileStamp> m_folderWithoutCopies;
    LibraryWatcher *m_watcher = nullptr;
    // This store as a writer of the file, for the length of the run, and
    // how many writes it made.
    const QUuid m_writerID = QUuid::createUuid();
    qint64 m_writes = 0;
    // The record of the library in memory, read and changed only through
    // record(): the stamps of a change of thousands of notes are written into
    // it on a thread of their own (m_stamping), which has it meanwhile.
    mutable LibrarySync m_record;
    mutable std::future<QHash<QUuid, QDateTime>> m_stamping;
    // The conflict copies told of in the notice still shown.
    QStringList m_toldCopies;
    QStringList m_toldMoved;
    QString m_toldComputer;
    QStringList m_toldOther;
    std::optional<QString> m_conflictNotice;
};

template<typename T>
void LibraryPersistence::stampItemChanges(const QList<T> &before, const QList<T> &after)
{
    if (!recordsChanges())
        return;
    QHash<QUuid, const T *> previous;
    previous.reserve(before.size());
    for (const T &item : before)
        previous.insert(item.id, &item);
    for (const T &item : after) {
        const T *was = previous.take(item.id);
        if (!was || !(*was == item))
            stampChanged(item.id);
    }
    for (auto gone = previous.cbegin(); gone != previous.cend(); ++gone)
        recordRemoved(gone.key());
}
