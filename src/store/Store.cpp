/*
 * Builds the store and applies changes to its four arrays in one pattern: compare with the old
 * value, assign, bring the lookups up to date, then signal and schedule a save. A whole new note
 * list resets the note lookups, while a change of one note tells them just what differs; both end
 * in notesAssigned(). The constructor begins the library's read and finishReading() takes it in,
 * at once or when the caller asks. The storage queries at the end answer from the persistence
 * object.
 */
#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/DragWatch.h"
#include "store/LibraryPersistence.h"
#include "store/NoteIndexes.h"
#include "store/NoteListQuery.h"
#include "store/OpenNotes.h"
#include "store/PaneState.h"
#include "store/SheetRequests.h"
#include "store/StorageSwitch.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

Store::Store(Settings &settings, Clock &clock, const QString &libraryFolder, QObject *parent)
    : Store(settings, clock, libraryFolder, {}, parent)
{ }

Store::Store(Settings &settings, Clock &clock, const QString &libraryFolder,
             FirstRunContent firstRun, QObject *parent)
    : Store(settings, clock, libraryFolder, std::move(firstRun), Reading::Now, parent)
{ }

// The other constructors end up here. m_listQuery is given *m_indexes, so m_indexes has to be
// declared before it: the order in the header decides which is built first, not the order of this
// list.
Store::Store(Settings &settings, Clock &clock, const QString &libraryFolder,
             FirstRunContent firstRun, Reading reading, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_indexes(std::make_unique<NoteIndexes>(m_notes))
    , m_listQuery(std::make_unique<NoteListQuery>(m_notes, *m_indexes))
    , m_requests(std::make_unique<SheetRequests>())
    , m_panes(std::make_unique<PaneState>())
    , m_drag(std::make_unique<DragWatch>(clock, this, [this] { Q_EMIT draggingItemChanged(); }))
    , m_open(std::make_unique<OpenNotes>())
    , m_persistence(
              std::make_unique<LibraryPersistence>(*this, settings, clock, std::move(firstRun)))
{
    restoreViewState();
    // A switch still copying files stops when the program ends: the library
    // stays where it is.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Store::stopSwitch);
    // Both ways of reading begin here and end in finishReading(); they differ in who calls it and
    // when.
    m_persistence->begin(libraryFolder, reading == Reading::Meanwhile);
    if (reading == Reading::Now)
        finishReading();
}

void Store::readAhead()
{
    LibraryPersistence::readAhead();
}

void Store::finishReading()
{
    // The flag is set by the first call, so calling again, or calling after a constructor that
    // read at once, does nothing.
    if (std::exchange(m_readFinished, true))
        return;
    // The store holds no library until this returns, so tidying and folding have to follow it.
    m_persistence->finish();
    normalize();
    foldAllSections();
    m_persistence->watch();
    observeStorageMigration();
}

Store::~Store()
{
    // Done while the persistence and the other members still exist.
    stopSwitch();
    // A write under way finishes before anything it reports to goes.
    m_persistence.reset();
}

namespace {

// Which notes a list holds follows where the folders sit, not how they look:
// a rename or a new colour leaves every list as it was.
bool samePlaces(const QList<Folder> &before, const QList<Folder> &after)
{
    // Folders are compared pair by pair in list order, so a reordering counts as a move too, as
    // does a folder added or removed.
    return std::equal(before.cbegin(), before.cend(), after.cbegin(), after.cend(),
                      [](const Folder &a, const Folder &b) {
                          return a.id == b.id && a.parentID == b.parentID
                                 && a.sectionID == b.sectionID;
                      });
}

} // namespace

void Store::setFolders(QList<Folder> folders)
{
    // Needs the old list and the new one, so it runs before the assignment; setNotes(),
    // setSections() and setTrash() keep the same order.
    m_persistence->stampItemChanges(m_folders, folders);
    const bool moved = !samePlaces(m_folders, folders);
    m_folders = std::move(folders);
    // Cleared before the signal, so that a listener does not read a folder's section as it was
    // before the change.
    m_sectionCache.reset();
    if (moved)
        m_listQuery->reset();
    Q_EMIT foldersChanged();
    m_persistence->scheduleSave();
}

void Store::setNotes(QList<Note> notes)
{
    m_persistence->stampNoteChanges(m_notes, notes);
    m_notes = std::move(notes);
    // The list query is built on the indexes, so they are renewed first.
    m_indexes->reset();
    m_listQuery->reset();
    notesAssigned({NotesChange::Kind::Reset, {}});
}

// The shared end of setNotes(), changeNoteAt(), appendNote() and removeNoteAt(). The array and
// both lookups must be up to date before the call, because listeners may read them as soon as the
// signals go out.
void Store::notesAssigned(const NotesChange &change)
{
    // A note removed elsewhere and held open here that is live again (its
    // restore from the trash, or a merge) is held no longer.
    if (!m_open->removedElsewhere.isEmpty() && change.kind != NotesChange::Kind::Updated
        && change.kind != NotesChange::Kind::Removed)
        settleRemovedElsewhere({});
    ++m_notesStamp;
    // Trimmed before the signals, so that their listeners do not find a checked note that is gone;
    // the selection's own signal waits until both notices of the notes are out.
    const bool selectionShrank = dropGoneFromMultiSelection(change);
    Q_EMIT notesUpdated(change);
    Q_EMIT notesChanged();
    if (selectionShrank)
        Q_EMIT multiSelectionChanged();
    m_persistence->scheduleSave();
}

bool Store::dropGoneFromMultiSelection(const NotesChange &change)
{
    QSet<QUuid> &selected = m_requests->multiSelection;
    if (selected.isEmpty())
        return false;
    const qsizetype before = selected.size();
    switch (change.kind) {
    case NotesChange::Kind::Removed:
        for (const QUuid &id : change.ids)
            selected.remove(id);
        break;
    case NotesChange::Kind::Reset:
        // A reset names no ids, so each checked id is looked up instead, in indexes that were
        // reset before this call.
        selected.removeIf([this](const QUuid &id) { return !m_indexes->contains(id); });
        break;
    case NotesChange::Kind::Updated:
    case NotesChange::Kind::Added:
        break;
    }
    // The cases above can only take ids out, so a different count is enough to tell that some
    // left.
    return selected.size() != before;
}

// A non-const access to a QList that is still shared copies the whole list, which would make a
// change of one note cost more the larger the library is.
QList<Note> &Store::editableNotes()
{
    // A write that still shares the list is about to copy it for itself.
    if (!m_notes.isDetached())
        m_persistence->waitUntilNotesOwned();
    return m_notes;
}

std::optional<qsizetype> Store::noteIndex(const QUuid &id) const
{
    return m_indexes->position(id);
}

// The position must be valid. With touch, the note gets a new time and a notice goes out even when
// change altered nothing; without it, the notice still goes out, but the change is stamped only if
// the note differs.
void Store::changeNoteAt(qsizetype position, bool touch, const std::function<void(Note &)> &change)
{
    // Copied before the edit, because the lookups are given the note as it was to find what to
    // redo. at() reads without detaching the list.
    const Note before = m_notes.at(position);
    Note &note = editableNotes()[position];
    change(note);
    if (touch)
        note.updatedAt = m_clock.now();
    else if (!(note == before)) // a pin or a move: the file's record tells when
        m_persistence->stampChanged(note.id);
    m_indexes->changed(position, before);
    m_listQuery->changed(position, before);
    notesAssigned({NotesChange::Kind::Updated, {before.id}, note.sameBesidesTexts(before)});
}

void Store::appendNote(Note note)
{
    // Read before the note is moved into the list, as the notice needs it afterwards.
    const QUuid id = note.id;
    editableNotes().append(std::move(note));
    m_indexes->appended();
    m_listQuery->appended();
    notesAssigned({NotesChange::Kind::Added, {id}});
}

void Store::removeNoteAt(qsizetype position)
{
    const Note gone = editableNotes().takeAt(position);
    // The position is the one the note had before it was taken out; the notes after it have
    // already moved down by one.
    m_indexes->removed(position, gone);
    m_listQuery->removed(gone.id);
    notesAssigned({NotesChange::Kind::Removed, {gone.id}});
}

void Store::setSections(QList<Notebook> sections)
{
    m_persistence->stampItemChanges(m_sections, sections);
    m_sections = std::move(sections);
    Q_EMIT sectionsChanged();
    m_persistence->scheduleSave();
}

void Store::setTrash(QList<Note> trash)
{
    m_persistence->recordTrashLeft(m_trash, trash);
    m_trash = std::move(trash);
    Q_EMIT trashChanged();
    m_persistence->scheduleSave();
}

void Store::replaceAll(const Library &library)
{
    // These are four changes with their own signals, not one: a listener of foldersChanged() sees
    // the new folders beside the old notes, trash and sections.
    setFolders(library.folders);
    setNotes(library.notes);
    setTrash(library.trash);
    setSections(library.sections);
}

void Store::setSelectedNoteID(std::optional<QUuid> id)
{
    // Kept because selectionChanged() needs both ids and runs last, when the member already holds
    // the new one and the signal's listeners have run.
    const std::optional<QUuid> previous = m_selectedNoteID;
    m_selectedNoteID = id;
    Q_EMIT selectedNoteIDChanged();
    selectionChanged(previous, id);
}

void Store::setJustSeeded(bool seeded)
{
    m_justSeeded = seeded;
    Q_EMIT justSeededChanged();
}

void Store::dropSelectionIfGone()
{
    if (!m_selectedNoteID)
        return;
    // A note removed elsewhere while open here stays selected.
    if (!hasNote(*m_selectedNoteID))
        setSelectedNoteID(std::nullopt);
}

// ----- Storage, through the persistence -----

StorageLocation Store::storage() const
{
    return m_persistence->storage;
}

std::optional<QDateTime> Store::lastSaved() const
{
    return m_persistence->lastSaved;
}

std::optional<QString> Store::storageMessage() const
{
    return m_persistence->storageMessage;
}

void Store::setStorageMessage(std::optional<QString> message, MessageKind kind)
{
    m_persistence->storageMessage = std::move(message);
    // Set before the signal, so that listeners read a text and a kind that belong together, though
    // two objects keep them.
    m_storageMessageKind = kind;
    Q_EMIT storageMessageChanged();
}

void Store::setLibraryNotice(std::optional<QString> notice)
{
    // Unlike the storage message, an equal notice is passed over without a signal.
    if (m_libraryNotice == notice)
        return;
    m_libraryNotice = std::move(notice);
    Q_EMIT libraryNoticeChanged();
}

QString Store::libraryFilePath() const
{
    return m_persistence->libraryFilePath;
}

std::optional<QString> Store::overrideDir() const
{
    return m_persistence->overrideDir;
}

bool Store::isLoading() const
{
    return m_persistence->isLoading;
}

bool Store::isSavePending() const
{
    return m_persistence->isSavePending();
}

std::optional<QDateTime> Store::lastKnownModDate() const
{
    return m_persistence->lastKnownModDate;
}

bool Store::isHoldingSaves() const
{
    // Any hold other than None counts, whatever its reason.
    return m_persistence->hold != LibraryPersistence::SaveHold::None;
}

std::optional<QString> Store::saveError() const
{
    return m_persistence->saveError;
}

bool Store::hasUnsavedChanges() const
{
    return m_persistence->hasUnsavedChanges();
}

void Store::saveNow()
{
    m_persistence->saveNow();
}

void Store::saveNowHandlingEvents()
{
    m_persistence->saveNowHandlingEvents();
}

bool Store::isWriting() const
{
    return m_persistence->isWriting();
}

void Store::checkExternalChanges()
{
    m_persistence->checkExternalChanges();
}
