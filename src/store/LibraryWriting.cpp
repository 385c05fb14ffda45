// Writing the library file: on the writer thread, with what the window
// thread prepares before and takes in after.

#include "store/LibraryPersistence.h"

#include "platform/BackgroundPriority.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/LibraryWatcher.h"
#include "platform/LibraryWriteLock.h"
#include "store/KeptChanges.h"
#include "store/LibraryPieceWriter.h"
#include "store/Store.h"
#include "store/WriteSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRunnable>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <thread>
#include <vector>

// ----- The write itself, on whichever thread runs it -----

namespace {

bool sameStamp(const std::optional<FileStamp> &a, const std::optional<FileStamp> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// The library watcher left deaf to the folder while a write of this thread
// runs, and reading what came once it is over.
class OwnWriteListening
{
public:
    explicit OwnWriteListening(LibraryWatcher *watcher)
        : m_watcher(watcher)
    {
        if (m_watcher)
            m_watcher->pauseForOwnWrite();
    }
    ~OwnWriteListening()
    {
        if (m_watcher)
            m_watcher->resumeAfterOwnWrite();
    }
    OwnWriteListening(const OwnWriteListening &) = delete;
    OwnWriteListening &operator=(const OwnWriteListening &) = delete;

private:
    LibraryWatcher *m_watcher;
};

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
    // The file this store wrote last, with where each note stands in it:
    // the notes it holds unchanged are copied from it rather than encoded.
    std::optional<Library> previous;
    std::optional<WrittenSpans> spans;
    // For spans of a file read: the check of which notes it holds in the
    // file format, which the write waits for.
    std::optional<std::shared_future<CheckedSpans>> formatCheck;
    // When the write was asked for, which the removals its record keeps
    // are counted back from.
    QDateTime askedAt;
};

struct LibraryPersistence::WriteResult
{
    enum class Outcome { Written, Failed, Busy, Conflict };
    Outcome outcome = Outcome::Failed;
    QString error;
    std::optional<FileStamp> written;
    std::optional<ContentFingerprint> content; // unknown when not read back
    QSet<QUuid> blanks; // the blank notes written
    Library library; // what was written
    WrittenSpans spans; // where each of its notes stands
    // The library written before, lent to a write that did not take place.
    std::optional<Library> previous;
    bool sourceChanged = false; // the file written last was not as written
    // The replaced file, when it held something other than what was expected.
    std::optional<QString> replacedKept;
};

LibraryPersistence::WriteJob LibraryPersistence::makeJob(const WriteTicket &ticket)
{
    Library library = m_store.library();
    library.sync = recordForWrite();
    WriteJob job{std::move(library),     libraryFilePath,    ticket.expected,
                 ticket.expectedContent, replacedFileName(), std::nullopt,
                 std::nullopt,           std::nullopt,       m_clock.now()};
    // Only notes in the file format are copied from the file in place: this
    // store's own last write, or the file read once its notes are checked.
    if (m_spans && m_lastKnownLibrary && ticket.expected && m_spans->stamp == ticket.expected
        && (m_spans->inFileFormat || m_formatCheck.valid())) {
        job.spans = *m_spans;
        if (!m_spans->inFileFormat)
            job.formatCheck = m_formatCheck;
    }
    // Lent to the write, which gives it back unless it replaces it: nothing
    // here reads it meanwhile.
    job.previous = std::exchange(m_lastKnownLibrary, std::nullopt);
    return job;
}

// Checks the file and writes the new one under the folder's lock, the
// changed notes encoded as they are written. Touches nothing of the store:
// it runs on the writer thread.
LibraryPersistence::WriteResult LibraryPersistence::runWrite(WriteJob job,
                                                             const std::function<void()> &owned)
{
    WriteResult result;
    if (job.formatCheck) {
        CheckedSpans checked = job.formatCheck->get();
        job.spans->notes = std::move(checked.notes);
        job.spans->trash = std::move(checked.trash);
    }
    WriteSnapshot snapshot(job.library, std::move(job.previous),
                           job.spans ? std::optional(job.spans->notes) : std::nullopt,
                           job.spans ? std::optional(job.spans->trash) : std::nullopt);
    if (owned)
        owned();
    keepWhatTheRecordAdds(job.library, job.askedAt);
    // Whatever ends the write before the file is replaced gives back the
    // library written last.
    auto giveBack = qScopeGuard([&] { result.previous = snapshot.giveBack(job.library); });
    // The folder is made here, off the interface thread, should it have gone.
    const QString folder = QFileInfo(job.path).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error =
                text("impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const LibraryPieces pieces =
            job.library.toJsonPieces([&snapshot](bool trash, qsizetype index, const Note &) {
                return snapshot.kept(trash, index);
            });
    // A fresh stamp of the file written last does not tell it unchanged:
    // its copies are then checked once written.
    const std::optional<FileStamp> previousStamp =
            job.spans && job.spans->stamp && !job.spans->stamp->isFresh() ? job.spans->stamp
                                                                          : std::nullopt;
    LibraryPieceWriter pieceWriter(pieces, job.path, job.library.notes.size(),
                                   job.library.trash.size(), previousStamp);
    pieceWriter.setLengthsBefore([&snapshot](bool trash, qsizetype index) {
        return snapshot.lengthBefore(trash, index);
    });
    result.blanks = blankIds(job.library.notes);
    LibraryWriteLock lock(folder);
    if (!lock.tryLock(writeLockWaitMs)) {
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
    std::optional<FileStamp> replaced;
    FileAccess::ReplaceGuard guard;
    guard.mayReplace = [&] {
        replaced = FileStamp::of(job.path);
        metOtherWrite = !sameStamp(replaced, job.expected);
        return !metOtherWrite;
    };
    guard.keepReplaced = job.keepReplaced;
    // The new file's stamp, taken once it is no longer fresh, tells it from
    // whatever another program writes in its place after it.
    guard.settled = true;
    FileStamp written;
    guard.written = &written;
    if (!FileAccess::writeAtomically(
                job.path, [&pieceWriter](int fd, int *code) { return pieceWriter.write(fd, code); },
                guard, &result.error, nullptr, FileAccess::Links::Follow)) {
        if (metOtherWrite || pieceWriter.written().sourceChanged)
            result.outcome = WriteResult::Outcome::Conflict;
        result.sourceChanged = pieceWriter.written().sourceChanged;
        return result;
    }
    giveBack.dismiss();
    result.outcome = WriteResult::Outcome::Written;
    result.content = pieceWriter.written().content;
    result.spans.notes = std::move(pieceWriter.written().notes);
    result.spans.trash = std::move(pieceWriter.written().trash);
    result.spans.between = pieceWriter.written().between;
    // Its lists are its own, made first thing, so the library kept as
    // written shares no list with the store.
    result.library = std::move(job.library);
    if (const std::optional<FileStamp> kept = FileStamp::of(job.keepReplaced)) {
        // The very file expected, unwritten since (a move changes only the
        // status time), or one with the same bytes, holds nothing new. Its
        // stamp says so alone only when it was no longer fresh at the last
        // look: a write in the same tick as the one before leaves the same
        // times, and then the bytes tell.
        const bool sameFile = replaced && !replaced->isFresh() && kept->sameContentAs(*replaced);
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
    // Someone replaced the file, or wrote in it, right after this write: its
    // state stays unknown, so the next check reads it.
    if (result.written && !result.written->sameContentAs(written))
        result.written.reset();
    result.spans.stamp = result.written;
    return result;
}

bool LibraryPersistence::isWrittenAsItIs()
{
    if (isSavePending() || m_writeInFlight || editedSinceRead || hold != SaveHold::None)
        return false;
    const std::optional<FileStamp> stamp = FileStamp::of(libraryFilePath);
    if (diskMatchesLastKnown(stamp))
        return true;
    // The same stamp, taken fresh: the bytes tell, once.
    if (!stamp || !lastKnownStamp || *stamp != *lastKnownStamp)
        return false;
    const std::optional<QByteArray> bytes = FileAccess::readAll(libraryFilePath);
    return bytes && holdsLastKnown(*bytes, ContentFingerprint::of(*bytes), *stamp);
}

void LibraryPersistence::saveNow()
{
    waitForWrite();
    // Nothing changed since the file was last read or written, and no one
    // else wrote it since: quitting, say, writes nothing.
    if (isWrittenAsItIs())
        return;
    m_saveTimer->stop();
    const OwnWriteListening pause(m_watcher);
    // A write that met another one is tried again, merging what that wrote.
    for (int attempt = 0; attempt < maxWriteAttempts; ++attempt) {
        std::optional<WriteTicket> ticket = prepareWrite();
        if (!ticket) {
            if (m_unsettled.isSettling())
                saveFailed(text("un altro programma sta scrivendo la libreria proprio ora; "
                                "riprovo appena ha finito"));
            return;
        }
        WriteResult result = runWrite(makeJob(*ticket), {});
        const bool done = finishWrite(result);
        // Notes taken back from a replaced file are written before leaving.
        if (done && !(result.outcome == WriteResult::Outcome::Written && editedSinceRead))
            return;
    }
    keepsMeetingOtherWrites();
}

void LibraryPersistence::saveNowHandlingEvents()
{
    if (!isWrittenAsItIs()) {
        m_saveTimer->stop();
        saveInBackground();
        // The write's report arrives as an event; a save asked for meanwhile,
        // or one to be tried again, follows it.
        while (m_writeInFlight)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Whatever is still left (a held file, writes that met others) as ever.
    saveNow();
}

// Another program writes the file each time this one is about to: the
// changes stay in memory, the message says so, and the save is tried again.
void LibraryPersistence::keepsMeetingOtherWrites()
{
    saveFailed(text("la libreria viene riscritta da un altro programma; riprovo tra poco"));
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
    WriteJob job = makeJob(*ticket);
    auto owned = std::make_shared<std::promise<void>>();
    m_notesOwned = owned->get_future().share();
    // What the folder reports during the write is the write's own doing.
    if (m_watcher)
        m_watcher->pauseForOwnWrite();
    m_writer.start([this, job = std::move(job), owned]() mutable {
        // A write takes a core's turn from the window only when no other
        // core is free: at a large size it works for half a second.
        BackgroundPriority::lowerThisThread();
        // The snapshot shares its lists with the store until the store
        // changes; lists of its own, made first thing, let the store's next
        // change edit its note in place while the write goes on.
        // What the write freed stays with the allocator for the next one:
        // handing it back to the system after each write handed back the
        // window's freed memory too, and each page of it then cost a fault
        // (dear in a virtual machine) when next used, the next write's too.
        WriteResult result = runWrite(std::move(job), [owned] { owned->set_value(); });
        QMetaObject::invokeMethod(
                &m_store,
                [this, result = std::move(result)]() mutable {
                    m_writeInFlight = false;
                    const bool done = finishWrite(result);
                    if (m_watcher)
                        m_watcher->resumeAfterOwnWrite();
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
    // The finished write's report, run now rather than from the event loop,
    // may start the next write (of changes made meanwhile): that one is
    // waited for too, so nothing writes once this returns.
    while (m_writeInFlight) {
        m_writer.waitForDone();
        QCoreApplication::sendPostedEvents(&m_store, QEvent::MetaCall);
    }
}

// Everything a save does before the write: a held file and the merge of
// what someone else wrote since this store last read or wrote the file.
// Returns nothing when the save cannot go on.
std::optional<LibraryPersistence::WriteTicket> LibraryPersistence::prepareWrite()
{
    if (hold == SaveHold::None && syncedFolderAway())
        goneAway();
    if (m_away && syncedFolderAway()) {
        keepMeanwhile();
        m_saveTimer->stop();
        return std::nullopt;
    }
    if (hold != SaveHold::None) {
        const QString reason = hold == SaveHold::FileNotArrived ? stillDownloadingText()
                               : hold == SaveHold::LibraryUnreachable
                                       ? unreachableText(libraryFilePath)
                                       : QString();
        if (!releaseHold(reason, false))
            return std::nullopt;
        m_saveTimer->stop();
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
        const bool sameBytes = bytes && holdsLastKnown(*bytes, *content, *stamp);
        if (!sameBytes) {
            std::optional<Library> disk = bytes ? decode(*bytes, &error) : std::nullopt;
            if (disk) {
                m_unsettled.reset();
                const Library own = ownLibrary();
                takeMerged(mergeWith(*disk, OutsideMerge::Trust::Record), own, *disk,
                           Blanks::DiscardedLeftOut);
                rememberLibrary(*disk);
            } else if (isStillSettling(*stamp)) {
                return std::nullopt;
            } else {
                // Never silently replaced: the unreadable version is kept aside.
                QString moveError;
                if (!setAsideUnreadable(error, &moveError)) {
                    saveFailed(text("la libreria sul disco non si legge e non riesco a metterla "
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
    if (result.previous)
        m_lastKnownLibrary = std::move(result.previous);
    switch (result.outcome) {
    case WriteResult::Outcome::Conflict:
        editedSinceRead = true;
        // The file written last no longer holds what it did, whatever its
        // stamp says (a file system may not tell every write apart): the
        // next write reads what is there, merges it, and encodes every note.
        if (result.sourceChanged) {
            m_spans.reset();
            lastKnownStamp.reset();
        }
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
    m_fileSeen = true;
    if (std::exchange(m_removeKeptAfterWrite, false))
        KeptChanges::remove();
    m_spans = result.spans.stamp ? std::optional(std::move(result.spans)) : std::nullopt;
    m_writes = result.library.sync.writes.value(m_writerID).count;
    record().writes.insert(m_writerID, result.library.sync.writes.value(m_writerID));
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
    if (storageMessage && storageMessage->startsWith(text("Non riesco a salvare: ")))
        m_store.setStorageMessage(std::nullopt);
    setSaveError(std::nullopt);
    if (result.replacedKept)
        m_setAside.append({*result.replacedKept, std::nullopt, true});
    if (!m_setAside.isEmpty())
        revisitSetAside();
    takeInConflictCopies();
    return true;
}

void LibraryPersistence::rememberLibrary(std::optional<Library> library)
{
    m_spans.reset(); // a file read: its notes' places are not known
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
