#include "store/Store.h"

#include "platform/Clock.h"
#include "store/LibraryPersistence.h"
#include "store/NoteIndexes.h"
#include "store/NoteListQuery.h"
#include "store/TagEdits.h"

#include <QSet>

namespace {

// Beyond this many notes changed at once the note list is worked out anew
// on its next read rather than moved note by note.
constexpr qsizetype bulkListLimit = 64;

// The ids in their first order, each once.
QList<QUuid> distinctIDs(const QList<QUuid> &ids)
{
    QList<QUuid> result;
    result.reserve(ids.size());
    QSet<QUuid> seen;
    seen.reserve(ids.size());
    for (const QUuid &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            result.append(id);
        }
    }
    return result;
}

} // namespace

void Store::updateNotes(const QList<QUuid> &ids, bool touch,
                        const std::function<void(Note &)> &change)
{
    const QList<QUuid> wanted = distinctIDs(ids);
    const bool listAnew = wanted.size() > bulkListLimit;
    const QDateTime now = m_clock.now();
    QList<QUuid> changed;
    changed.reserve(wanted.size());
    for (const QUuid &id : wanted) {
        const std::optional<qsizetype> position = noteIndex(id);
        if (!position)
            continue;
        const Note before = m_notes.at(*position);
        Note &note = editableNotes()[*position];
        change(note);
        if (touch)
            note.updatedAt = now;
        else if (!(note == before))
            m_persistence->stampChanged(note.id);
        m_indexes->changed(*position, before);
        if (!listAnew)
            m_listQuery->changed(*position, before);
        changed.append(id);
    }
    if (changed.isEmpty())
        return;
    if (listAnew)
        m_listQuery->reset();
    notesAssigned({NotesChange::Kind::Updated, changed});
}

void Store::setPinned(const QList<QUuid> &ids, bool pinned)
{
    QList<QUuid> differing;
    for (const QUuid &id : ids) {
        if (const std::optional<qsizetype> position = noteIndex(id);
            position && m_notes.at(*position).pinned != pinned)
            differing.append(id);
    }
    updateNotes(differing, false, [pinned](Note &note) { note.pinned = pinned; });
}

void Store::moveNotes(const QList<QUuid> &ids, std::optional<QUuid> folderID)
{
    updateNotes(ids, false, [&folderID](Note &note) {
        note.folderID = folderID;
        note.sectionID.reset();
    });
}

void Store::addTags(const QString &typed, const QList<QUuid> &noteIDs)
{
    const QStringList pieces = TagEdits::parse(typed);
    if (pieces.isEmpty())
        return;
    QList<QUuid> taking;
    for (const QUuid &id : noteIDs) {
        // Journal notes take no tags.
        if (const std::optional<qsizetype> position = noteIndex(id);
            position && !m_notes.at(*position).journalDay)
            taking.append(id);
    }
    updateNotes(taking, true,
                [&pieces](Note &note) { TagEdits::appendMissing(note.tags, pieces); });
}

void Store::deleteNotes(const QList<QUuid> &ids)
{
    QSet<QUuid> gone;
    QList<QUuid> removed;
    QList<Note> trashed;
    const QDateTime now = m_clock.now();
    for (const QUuid &id : distinctIDs(ids)) {
        const std::optional<qsizetype> position = noteIndex(id);
        if (!position)
            continue;
        gone.insert(id);
        removed.append(id);
        const Note &deleted = m_notes.at(*position);
        if (!deleted.isBlank()) {
            Note entry = deleted;
            entry.deletedAt = now;
            trashed.append(entry);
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
    // Every note carrying one of the ids goes, in one pass.
    QList<Note> kept;
    kept.reserve(m_notes.size() - removed.size());
    for (const Note &note : std::as_const(m_notes)) {
        if (!gone.contains(note.id))
            kept.append(note);
    }
    m_notes = std::move(kept);
    m_indexes->reset();
    m_listQuery->reset();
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
        note.deletedAt.reset();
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
