/*
 * Creates, edits, trashes, restores and looks up notes, and attaches files to them. Lookups go
 * through findNote and edits through update; both try the live notes first and then those held in
 * m_open->removedElsewhere, where an edit makes the note live again. New notes are appended to the
 * live list before they are selected. Deletion stores a dated copy in the trash before the live
 * note goes, and restoring takes the trash entry out before appending it. An attachment's file is
 * stored next to the library before the note records it.
 */
#include "store/Store.h"

#include "platform/Clock.h"
#include "store/AttachmentFiles.h"
#include "store/NoteIndexes.h"
#include "store/OpenNotes.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Drops every note with the id and keeps the order of the rest; an id that is absent gives back an
// equal list.
QList<Note> withoutID(const QList<Note> &notes, const QUuid &id)
{
    QList<Note> kept;
    kept.reserve(notes.size());
    for (const Note &note : notes) {
        if (note.id != id)
            kept.append(note);
    }
    return kept;
}

} // namespace

void Store::removeNotes(const QUuid &id)
{
    // Only a library read from a damaged file repeats an id; otherwise the
    // note is found through the index, without reading all the others.
    if (!m_indexes->repeatsIDs()) {
        if (const std::optional<qsizetype> position = noteIndex(id))
            removeNoteAt(*position);
        else // an assignment all the same
            notesAssigned({NotesChange::Kind::Removed, {}});
        return;
    }
    // The index yields one position, so repeated ids have to be counted. With ids A, B, A,
    // removing A counts 2 and rebuilds the list as B alone; removing B counts 1 and takes the
    // single-note path.
    const qsizetype count = std::count_if(m_notes.cbegin(), m_notes.cend(),
                                          [&id](const Note &note) { return note.id == id; });
    if (count == 1)
        removeNoteAt(*noteIndex(id));
    else if (count > 1)
        setNotes(withoutID(m_notes, id));
    else // an assignment all the same
        notesAssigned({NotesChange::Kind::Removed, {}});
}

// Hands out a copy, so callers such as deleteNote can go on using it after the lists have changed.
std::optional<Note> Store::note(const QUuid &id) const
{
    if (const Note *found = findNote(id))
        return *found;
    return std::nullopt;
}

// Covers the same two places as findNote; a note that is only in the trash does not count.
bool Store::hasNote(const QUuid &id) const
{
    return m_indexes->contains(id) || m_open->removedElsewhere.contains(id);
}

bool Store::hasBlankNotes() const
{
    return m_indexes->blankCount() > 0;
}

// The pointer leads into m_notes or the held notes and is good only until that container changes.
// Null means the id is in neither.
const Note *Store::findNote(const QUuid &id) const
{
    if (const std::optional<qsizetype> position = noteIndex(id))
        return &m_notes.at(*position);
    const auto held = m_open->removedElsewhere.constFind(id);
    return held != m_open->removedElsewhere.cend() ? &*held : nullptr;
}

// Touch matters only for a live note: one brought back gets a new updatedAt whatever its value. An
// id found in neither place changes nothing.
void Store::update(const QUuid &id, bool touch, const std::function<void(Note &)> &change)
{
    if (const std::optional<qsizetype> position = noteIndex(id))
        changeNoteAt(*position, touch, change);
    else // typing into a note removed elsewhere keeps it, words and all
        bringBackRemovedElsewhere(id, change);
}

void Store::togglePin(const QUuid &id)
{
    update(id, false, [](Note &note) { note.pinned = !note.pinned; });
}

void Store::setPaper(const QUuid &id, std::optional<PaperStyle> paper)
{
    update(id, false, [&](Note &note) {
        note.setPaper(paper ? std::optional<QString>(paperStyles.raw(*paper)) : std::nullopt);
    });
}

void Store::moveNote(const QUuid &id, std::optional<QUuid> folderID)
{
    update(id, false, [&](Note &note) {
        note.folderID = folderID;
        // The old section is dropped even when the note moves into another folder.
        note.sectionID.reset();
    });
}

void Store::moveNoteToSection(const QUuid &id, const QUuid &)
{
    // A note outside any folder carries no section: it goes to the Inbox.
    update(id, false, [](Note &note) {
        note.folderID.reset();
        note.sectionID.reset();
    });
}

namespace {

Note freshNote(const QDateTime &now)
{
    Note note;
    note.id = QUuid::createUuid();
    note.createdAt = now;
    note.updatedAt = now;
    return note;
}

} // namespace

// The sidebar selection decides where the note starts: a folder gives its id and default tag, a
// tag gives itself, the pinned view pins it. Any other kind, or no selection, leaves it plain.
void Store::newNote()
{
    Note created = freshNote(m_clock.now());
    const SidebarItem scope = m_sidebarSelection.value_or(SidebarItem::all());
    switch (scope.kind) {
    case SidebarItem::Kind::Folder:
        created.folderID = scope.id;
        if (const std::optional<Folder> target = folder(scope.id); target && target->defaultTag)
            created.tags = QStringList{*target->defaultTag};
        break;
    case SidebarItem::Kind::Tag:
        created.tags = QStringList{scope.tag};
        break;
    case SidebarItem::Kind::Pinned:
        created.pinned = true;
        break;
    default:
        break;
    }
    setSearchText(QString());
    // Taken before the move below, after which created must not be read.
    const QUuid id = created.id;
    appendNote(std::move(created));
    setSelectedNoteID(id);
}

// Files the note in the given folder whatever the sidebar shows, and returns the id for the caller
// to use.
QUuid Store::newNote(const QUuid &folderID)
{
    Note created = freshNote(m_clock.now());
    created.folderID = folderID;
    if (const std::optional<Folder> target = folder(folderID); target && target->defaultTag)
        created.tags = QStringList{*target->defaultTag};
    setSearchText(QString());
    const QUuid id = created.id;
    appendNote(std::move(created));
    setSelectedNoteID(id);
    return id;
}

// No folder, tag or pin is set, even when the sidebar shows one.
QUuid Store::newInboxNote()
{
    const Note created = freshNote(m_clock.now());
    setSearchText(QString());
    const QUuid id = created.id;
    appendNote(std::move(created));
    setSelectedNoteID(id);
    return id;
}

// Works for a held note too, since note() finds those. The copy keeps what is not reset here, and
// the selection stays where it was.
std::optional<QUuid> Store::duplicateNote(const QUuid &id)
{
    const std::optional<Note> source = note(id);
    if (!source)
        return std::nullopt;
    Note copy = *source;
    copy.id = QUuid::createUuid();
    // An untitled note stays untitled instead of being called just "(copia)".
    if (!copy.title.isEmpty())
        copy.title += QLatin1Char(' ') + tr("(copia)");
    copy.createdAt = m_clock.now();
    copy.updatedAt = copy.createdAt;
    copy.pinned = false;
    const QUuid copyID = copy.id;
    appendNote(std::move(copy));
    return copyID;
}

void Store::deleteNote(const QUuid &id)
{
    // Removed elsewhere and deleted here too: it is let go at once.
    if (!noteIndex(id) && m_open->removedElsewhere.remove(id))
        Q_EMIT removedElsewhereChanged(id);
    // Read before the removal, while the note can still be in the list; it is -1 when the filter
    // hides the note.
    const qsizetype listed = filteredNoteIDs().indexOf(id);
    // A blank note skips the trash. A copy held from elsewhere was let go above, so only a live
    // note gets here.
    if (const std::optional<Note> deleted = note(id); deleted && !deleted->isBlank()) {
        Note trashed = *deleted;
        trashed.setDeletedAt(m_clock.now());
        // An older trash entry with the same id is replaced, not doubled.
        QList<Note> trash = withoutID(m_trash, id);
        trash.append(trashed);
        setTrash(std::move(trash));
    }
    removeNotes(id);

    if (m_selectedNoteID != id)
        return;
    // The selection moves to whatever now stands in the same place. Deleting B from A, B, C leaves
    // A, C and picks index 1, C; deleting C gives min(2, 1) = 1, so B.
    const QList<QUuid> list = filteredNoteIDs();
    if (listed < 0 || list.isEmpty())
        setSelectedNoteID(std::nullopt);
    else
        setSelectedNoteID(list.at(std::min(listed, list.size() - 1)));
}

void Store::restoreNote(const QUuid &id)
{
    const auto entry = std::find_if(m_trash.cbegin(), m_trash.cend(),
                                    [&](const Note &trashed) { return trashed.id == id; });
    if (entry == m_trash.cend())
        return;
    // Copied out because setTrash below replaces the list that entry points into.
    Note restored = *entry;
    restored.setDeletedAt(std::nullopt);
    restored.updatedAt = m_clock.now();
    // The folder may have been deleted while the note was in the trash; the note then comes back
    // outside any folder.
    if (restored.folderID && !folder(*restored.folderID))
        restored.folderID.reset();
    restored.sectionID.reset();
    // A live note may already carry the id (two libraries merged, a file
    // edited elsewhere): the restored copy then takes a new one, so the live
    // notes never share an id and neither version is lost.
    if (noteIndex(id))
        restored.id = QUuid::createUuid();

    // Uses the id passed in, because restored.id may just have been changed.
    setTrash(withoutID(m_trash, id));
    appendNote(std::move(restored));
}

void Store::purgeNote(const QUuid &id)
{
    setTrash(withoutID(m_trash, id));
}

std::optional<QString> Store::addAttachment(const QByteArray &data, const QString &name,
                                            const QUuid &noteID)
{
    // The callback returns an error text, so an empty optional means the file was stored.
    return attach(name, noteID, [&data](const QString &folder, const QString &storedName) {
        if (const auto failure = AttachmentFiles::write(folder, storedName, data))
            return std::optional<QString>(tr("Non riesco a salvare l'allegato: %1").arg(*failure));
        return std::optional<QString>();
    });
}

std::optional<QString> Store::addAttachmentFile(const QString &path, const QString &name,
                                                const QUuid &noteID)
{
    return attach(name, noteID, [&path, &name](const QString &folder, const QString &storedName) {
        if (const auto failure = AttachmentFiles::copy(folder, storedName, path))
            return std::optional<QString>(
                    tr("Non riesco ad allegare “%1”: %2").arg(name, *failure));
        return std::optional<QString>();
    });
}

// Returns the text to insert in the note, or nothing when the note is unknown or the file could
// not be stored; only the second case sets a storage message.
std::optional<QString>
Store::attach(const QString &name, const QUuid &noteID,
              const std::function<std::optional<QString>(const QString &folder,
                                                         const QString &storedName)> &store)
{
    // Nothing is written for a note that does not exist: the file would be
    // referenced by nothing.
    if (!note(noteID))
        return std::nullopt;
    const QString extension = AttachmentFiles::extension(name);
    Attachment added;
    added.id = QUuid::createUuid();
    added.name = name;
    // Built from the new id and the extension, not from the name the user sees.
    added.file = AttachmentFiles::storedName(added.id, extension);
    added.isImage = AttachmentFiles::isImageExtension(extension);

    const QString dataFolder = QFileInfo(libraryFilePath()).absolutePath();
    if (const std::optional<QString> failure = store(dataFolder, added.file)) {
        setStorageMessage(*failure);
        return std::nullopt;
    }
    added.addedAt = m_clock.now();
    // Done only once the file is stored, so a failed write leaves no entry in the note. A note
    // held as removed elsewhere becomes live again here.
    update(noteID, true, [&](Note &note) { note.addAttachment(added); });

    // For foto.png this gives [foto.png](allegato:ID), with an exclamation mark in front for an
    // image. The id is in upper case because attachment() compares it in that form.
    const QString reference = QLatin1Char('[') + name + QStringLiteral("](allegato:")
                              + added.id.toString(QUuid::WithoutBraces).toUpper()
                              + QLatin1Char(')');
    return added.isImage ? QLatin1Char('!') + reference : reference;
}

// The comparison is exact: an id written in lower case or with braces is not found.
std::optional<Attachment> Store::attachment(const QString &idText, const QUuid &noteID) const
{
    const std::optional<Note> owner = note(noteID);
    if (!owner)
        return std::nullopt;
    for (const Attachment &candidate : owner->attachments()) {
        if (candidate.id.toString(QUuid::WithoutBraces).toUpper() == idText)
            return candidate;
    }
    return std::nullopt;
}

// Resolved against the folder the library file is in now, the same one attach() stores into.
std::optional<QString> Store::attachmentPath(const Attachment &attachment) const
{
    return AttachmentFiles::resolve(QFileInfo(libraryFilePath()).absolutePath(), attachment.file);
}
