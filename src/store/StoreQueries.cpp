// The note list's queries: the list of the sidebar selection, the board's
// search, the latest notes, the list title and the note counts.

#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/NoteSearch.h"

namespace {

const QString noteOrderKey = QStringLiteral("noteOrder");

} // namespace

void Store::setNoteFilter(const NoteFilter &filter)
{
    m_noteFilter = filter;
    Q_EMIT noteFilterChanged();
}

QList<Note> Store::filteredNotes() const
{
    // Folded copies of notes that are gone are dropped once they add up.
    if (m_textIndex.size() > m_notes.size() + 64)
        m_textIndex.retainOnly(m_notes);
    const SidebarItem scope = m_sidebarSelection.value_or(SidebarItem::all());
    QList<Note> list;
    switch (scope.kind) {
    case SidebarItem::Kind::Recent:
        list = recentNotes();
        break;
    case SidebarItem::Kind::Section: {
        QSet<QUuid> folderIDs;
        for (const Folder &f : foldersInSection(scope.id))
            folderIDs.insert(f.id);
        list = NoteSearch::inScope(m_notes, scope, folderIDs);
        break;
    }
    default:
        list = NoteSearch::inScope(m_notes, scope);
        break;
    }
    list = NoteSearch::refine(list, m_searchText, m_noteFilter, m_clock.now(), &m_textIndex);
    if (scope.kind == SidebarItem::Kind::Recent)
        return list;
    NoteSearch::sortForList(list, NoteSearch::orderFromRaw(m_settings.stringValue(noteOrderKey)));
    return list;
}

QList<Note> Store::search(const QString &query, const NoteFilter &filter) const
{
    return NoteSearch::search(m_notes, query, filter, m_clock.now(), &m_textIndex);
}

QList<Note> Store::latestNotes(qsizetype n) const
{
    return NoteSearch::latest(m_notes, n);
}

QString Store::sidebarTitle() const
{
    const SidebarItem scope = m_sidebarSelection.value_or(SidebarItem::all());
    switch (scope.kind) {
    case SidebarItem::Kind::All:
        return tr("Tutte le note");
    case SidebarItem::Kind::Pinned:
        return tr("Fissate");
    case SidebarItem::Kind::Recent:
        return tr("Ultime viste");
    case SidebarItem::Kind::Unfiled:
        return tr("Inbox");
    case SidebarItem::Kind::Tag:
        return QStringLiteral("#") + scope.tag;
    case SidebarItem::Kind::Folder:
        if (const std::optional<Folder> found = folder(scope.id))
            return found->name;
        return tr("Cartella");
    case SidebarItem::Kind::Section:
        if (const std::optional<Notebook> found = section(scope.id))
            return found->name;
        return tr("Sezione");
    }
    return {};
}

std::optional<QUuid> Store::currentFolderID() const
{
    if (m_sidebarSelection && m_sidebarSelection->kind == SidebarItem::Kind::Folder)
        return m_sidebarSelection->id;
    return std::nullopt;
}

int Store::noteCount(const QUuid &folderID) const
{
    // Valid until the next assignment of the notes, which moves the stamp.
    if (m_countCache.stamp != m_notesStamp)
        m_countCache = {m_notesStamp, NoteSearch::folderCounts(m_notes)};
    return m_countCache.value.value(folderID, 0);
}

int Store::noteCountDeep(const QUuid &folderID) const
{
    return FolderTree::noteCountDeep(m_folders, m_notes, folderID);
}

int Store::inboxCount() const
{
    return NoteSearch::unfiledCount(m_notes);
}
