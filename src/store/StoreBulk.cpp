#include "store/Store.h"

#include "model/Identifiers.h"
#include "platform/Clock.h"
#include "platform/FreshPages.h"
#include "store/LibraryPersistence.h"
#include "store/NoteIndexes.h"
#include "store/NoteListQuery.h"
#include "store/TagEdits.h"
#include "store/WorkerParts.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Beyond this many notes removed at once the list of notes and its lookups
// are each gone over once, rather than once per note taken from its place.
constexpr qsizetype bulkRemovalLimit = 8;

// Takes the notes at places (ascending) out of notes in one pass, the others
// keeping their order, and returns them in the same order.
QList<Note> takeNotesAt(QList<Note> &notes, const QList<qsizetype> &places)
{
    QList<Note> taken;
    if (places.isEmpty())
        return taken;
    taken.reserve(places.size());
    qsizetype write = places.first();
    qsizetype next = 0;
    for (qsizetype read = places.first(); read < notes.size(); ++read) {
        if (next < places.size() && places.at(next) == read) {
            taken.append(std::move(notes[read]));
            ++next;
        } else {
            notes[write++] = std::move(notes[read]);
        }
    }
    notes.remove(write, notes.size() - write);
    return taken;
}

} // namespace

void Store::updateNotes(const QList<QUuid> &ids, bool touch,
                        const std::function<void(Note &)> &change)
{
    updateNotesWhere(ids, BulkChange::Anything, touch, {}, change);
}

void Store::updateNotesWhere(const QList<QUuid> &ids, BulkChange kind, bool touch,
                             const std::function<bool(const Note &)> &wanted,
                             const std::function<void(Note &)> &change)
{
    const QDateTime now = m_clock.now();
    const bool placesOnly = kind == BulkChange::PlaceOnly && !touch;
    // A list of every note for a change of them all: its pages are handed
    // over at once rather than at a fault each. Moved or pinned, they are
    // stamped together once they all are.
    QList<QUuid> changed;
    FreshPages::reserveForWriting(changed, ids.size());
    bool anyPinned = false;
    for (const qsizetype position : m_indexes->placesOf(ids)) {
        if (wanted && !wanted(m_notes.at(position)))
            continue;
        if (placesOnly) {
            // Nothing the lookups read of the note but its folder changes:
            // no copy of the whole note is kept for them.
            const Note &held = m_notes.at(position);
            const std::optional<QUuid> folderBefore = held.folderID;
            const std::optional<QUuid> sectionBefore = held.sectionID;
            const bool pinnedBefore = held.pinned;
            Note &note = editableNotes()[position];
            change(note);
            // A note already where it goes is not changed, and not named.
            if (note.folderID == folderBefore && note.sectionID == sectionBefore
                && note.pinned == pinnedBefore)
                continue;
            anyPinned = anyPinned || note.pinned != pinnedBefore;
            m_indexes->placeChanged(position, folderBefore);
        } else {
            const Note before = m_notes.at(position);
            Note &note = editableNotes()[position];
            change(note);
            if (touch)
                note.updatedAt = now;
            else if (!(note == before))
                m_persistence->stampChanged(note.id);
            m_indexes->changed(position, before);
            m_listQuery->changed(position, before);
        }
        changed.append(m_notes.at(position).id);
    }
    if (placesOnly) {
        m_persistence->stampChanged(changed, now);
        m_listQuery->placesChanged(changed, anyPinned ? NoteListQuery::Places::AndPins
                                                      : NoteListQuery::Places::Only);
    }
    if (changed.isEmpty())
        return;
    notesAssigned({NotesChange::Kind::Updated, changed});
}

void Store::setPinned(const QList<QUuid> &ids, bool pinned)
{
    updateNotesWhere(
            ids, BulkChange::PlaceOnly, false,
            [pinned](const Note &note) { return note.pinned != pinned; },
            [pinned](Note &note) { note.pinned = pinned; });
}

void Store::moveNotes(const QList<QUuid> &ids, std::optional<QUuid> folderID)
{
    updateNotesWhere(ids, BulkChange::PlaceOnly, false, {}, [&folderID](Note &note) {
        note.folderID = folderID;
        note.sectionID.reset();
    });
}

void Store::addTags(const QString &typed, const QList<QUuid> &noteIDs)
{
    const QStringList pieces = TagEdits::parse(typed);
    if (pieces.isEmpty())
        return;
    // Journal notes take no tags.
    updateNotesWhere(
            noteIDs, BulkChange::Anything, true,
            [](const Note &note) { return !note.journalDay(); },
            [&pieces](Note &note) { TagEdits::appendMissing(note.tags, pieces); });
}

void Store::deleteNotes(const QList<QUuid> &ids)
{
    const QList<QUuid> distinct = distinctIds(ids);
    QSet<QUuid> gone;
    gone.reserve(distinct.size());
    QList<QUuid> removed;
    removed.reserve(distinct.size());
    QList<qsizetype> positions;
    positions.reserve(distinct.size());
    QList<Note> trashed;
    trashed.reserve(distinct.size());
    const QDateTime now = m_clock.now();
    for (const QUuid &id : distinct) {
        const std::optional<qsizetype> position = noteIndex(id);
        if (!position)
            continue;
        gone.insert(id);
        removed.append(id);
        positions.append(*position);
        const Note &deleted = m_notes.at(*position);
        if (!deleted.isBlank()) {
            Note entry = deleted;
            entry.setDeletedAt(now);
            trashed.append(std::move(entry));
        }
    }
    if (removed.isEmpty())
        return;
    const bool selectedGoes = m_selectedNoteID && gone.contains(*m_selectedNoteID);
    const qsizetype listed = selectedGoes ? filteredNoteIDs().indexOf(*m_selectedNoteID) : -1;

    if (!trashed.isEmpty()) {
        QList<Note> trash;
        trash.reserve(m_trash.size() + trashed.size());
        for (const Note &entry : std::as_const(m_trash)) {
            if (!gone.contains(entry.id))
                trash.append(entry);
        }
        trash.append(trashed);
        setTrash(std::move(trash));
    }
    if (m_indexes->repeatsIDs()) {
        // Every note carrying one of the ids goes, in one pass over the
        // list, and the lookups are read again when next asked.
        editableNotes().removeIf([&gone](const Note &note) { return gone.contains(note.id); });
        m_indexes->reset();
        m_listQuery->reset();
    } else if (removed.size() > bulkRemovalLimit) {
        // Many notes go in one pass over the list, and each lookup drops
        // just them, also in one pass.
        std::sort(positions.begin(), positions.end());
        QList<Note> taken = takeNotesAt(editableNotes(), positions);
        m_indexes->removedMany(positions, taken);
        m_listQuery->removedMany(gone);
        WorkerParts::release(std::move(taken));
    } else {
        // A few notes go from their places, the last first so that the
        // places still to take stay where they were, and each lookup drops
        // just them.
        std::sort(positions.begin(), positions.end(), std::greater<>());
        for (const qsizetype position : std::as_const(positions)) {
            const Note note = editableNotes().takeAt(position);
            m_indexes->removed(position, note);
            m_listQuery->removed(note.id);
        }
    }
    notesAssigned({NotesChange::Kind::Removed, removed});

    if (!selectedGoes)
        return;
    const QList<QUuid> list = filteredNoteIDs();
    if (listed < 0 || list.isEmpty())
        setSelectedNoteID(std::nullopt);
    else
        setSelectedNoteID(list.at(std::min(listed, list.size() - 1)));
}

void Store::restoreNotes(const QList<QUuid> &ids)
{
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    const QDateTime now = m_clock.now();
    QList<Note> trash;
    QList<Note> restored;
    QSet<QUuid> taken;
    for (const Note &entry : std::as_const(m_trash)) {
        // The first trash entry of an id comes back, as one by one.
        if (!wanted.contains(entry.id) || taken.contains(entry.id)) {
            if (!wanted.contains(entry.id))
                trash.append(entry);
            continue;
        }
        taken.insert(entry.id);
        Note note = entry;
        note.setDeletedAt(std::nullopt);
        note.updatedAt = now;
        if (note.folderID && !folder(*note.folderID))
            note.folderID.reset();
        note.sectionID.reset();
        // A live note may already carry the id: the restored copy takes a
        // new one, so neither version is lost.
        if (noteIndex(note.id))
            note.id = QUuid::createUuid();
        restored.append(note);
    }
    if (restored.isEmpty())
        return;
    setTrash(std::move(trash));
    QList<QUuid> added;
    added.reserve(restored.size());
    for (Note &note : restored) {
        added.append(note.id);
        editableNotes().append(std::move(note));
        m_indexes->appended();
        m_listQuery->appended();
    }
    notesAssigned({NotesChange::Kind::Added, added});
}
