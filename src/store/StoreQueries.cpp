// The note list's queries: the list of the sidebar selection, the board's
// search, the latest notes, the list title and the note counts.

#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/NoteIndexes.h"
#include "store/NoteListQuery.h"
#include "store/NoteSearch.h"
#include "store/SearchHits.h"

namespace {

const QString noteOrderKey = QStringLiteral("noteOrder");

// The first `limit` notes at the text hits in the order of the board's
// search, read off the notes already ordered by their last change.
NoteSearch::SearchPage firstHitsByUpdate(const QList<Note> &notes, const QList<qsizetype> &hits,
                                         const std::vector<NoteIndexes::Updated> &byUpdate,
                                         qsizetype limit)
{
    NoteSearch::SearchPage page;
    page.total = hits.size();
    // The page carries at most this many notes, while page.total above keeps the number of all
    // hits, so a caller can tell that more were found than are shown.
    const qsizetype count = NoteSearch::clampedLimit(limit, page.total);
    // One flag per note position makes the test in the walk a single lookup. Hits and byUpdate
    // both hold positions into notes, so all three must describe the same state of the list. With
    // hits 1 and 3, a change order of 3, 0, 1 and a count of 1, the page holds note 3 and a total
    // of 2.
    std::vector<bool> isHit(size_t(notes.size()));
    for (const qsizetype position : hits)
        isHit[size_t(position)] = true;
    page.first.reserve(count);
    for (const NoteIndexes::Updated &entry : byUpdate) {
        // Tested before the append, so a count of zero gives an empty page and a full page ends
        // the walk without going through the remaining notes.
        if (page.first.size() == count)
            break;
        if (isHit[size_t(entry.position)])
            page.first.append(notes.at(entry.position));
    }
    return page;
}

// The list query of a scope other than the recent notes.
NoteListQuery::Query listQuery(const SidebarItem &scope, const QString &searchText,
                               const NoteFilter &filter, const Settings &settings)
{
    // filteredNoteIDs and noteListKept both build their query here, so the question whether a list
    // is held is asked about the very query that would be run. Trimming the text first makes
    // queries that differ only in outer blanks equal in that field.
    return {scope, NoteSearch::trimmedQuery(searchText), filter,
            NoteSearch::orderFromRaw(settings.stringValue(noteOrderKey))};
}

} // namespace

void Store::setNoteFilter(const NoteFilter &filter)
{
    m_noteFilter = filter;
    Q_EMIT noteFilterChanged();
}

// With no sidebar selection the scope falls back to all notes. The recent notes bypass m_listQuery
// and are refined anew on each call; the other scopes get their ids from it.
QList<QUuid> Store::filteredNoteIDs() const
{
    const SidebarItem scope = m_sidebarSelection.value_or(SidebarItem::all());
    if (scope.kind == SidebarItem::Kind::Recent) {
        // A handful of notes, in the order they were viewed.
        QList<QUuid> ids;
        for (const Note &note :
             NoteSearch::refine(recentNotes(), m_searchText, m_noteFilter, m_clock.now()))
            ids.append(note.id);
        return ids;
    }
    // Handed over as a callback, so the list query can ask which folders a section holds without
    // knowing the store.
    const auto sectionFolders = [this](const QUuid &sectionID) {
        QSet<QUuid> ids;
        for (const Folder &folder : foldersInSection(sectionID))
            ids.insert(folder.id);
        return ids;
    };
    return m_listQuery->ids(listQuery(scope, m_searchText, m_noteFilter, m_settings),
                            sectionFolders, m_clock.now());
}

// The recent scope answers true without asking m_listQuery, because filteredNoteIDs never goes
// through it for that scope.
bool Store::noteListKept() const
{
    const SidebarItem scope = m_sidebarSelection.value_or(SidebarItem::all());
    return scope.kind == SidebarItem::Kind::Recent
           || m_listQuery->holds(listQuery(scope, m_searchText, m_noteFilter, m_settings));
}

// Keeps the order of filteredNoteIDs. An id that no longer has a position in m_notes is left out,
// so the result can be shorter than the id list.
QList<Note> Store::filteredNotes() const
{
    const QList<QUuid> ids = filteredNoteIDs();
    QList<Note> list;
    list.reserve(ids.size());
    for (const QUuid &id : ids) {
        if (const std::optional<qsizetype> position = noteIndex(id))
            list.append(m_notes.at(*position));
    }
    return list;
}

QList<Note> Store::search(const QString &query, const NoteFilter &filter) const
{
    // The size of the whole note list serves as the limit, since a search can't find more notes
    // than there are.
    return searchFirst(query, filter, m_notes.size()).first;
}

// The results are positions into m_notes, not ids, so they hold only until that list changes. The
// query goes on as given; searchFirstWithin trims its own before it asks for positions.
QList<qsizetype> Store::searchPositions(const QString &query) const
{
    return m_indexes->hits().positions(query);
}

std::optional<QList<qsizetype>> Store::searchPositionsWithin(const QString &query,
                                                             std::chrono::nanoseconds budget) const
{
    return m_indexes->hits().positionsWithin(query, budget);
}

void Store::prepareSearch() const
{
    m_indexes->text().prepare(m_notes);
}

void Store::prepareTitleOrder() const
{
    m_indexes->titleOrder().prepare();
}

NoteSearch::SearchPage Store::searchFirst(const QString &query, const NoteFilter &filter,
                                          qsizetype limit) const
{
    // The largest duration there is stands for no time limit. The optional is dereferenced
    // unchecked, which relies on a search with that budget always bringing a result.
    return *searchFirstWithin(query, filter, limit, std::chrono::nanoseconds::max());
}

// No value means that the positions were not found within the budget; an empty page is a finished
// search without results. Callers must keep the two apart.
std::optional<NoteSearch::SearchPage>
Store::searchFirstWithin(const QString &query, const NoteFilter &filter, qsizetype limit,
                         std::chrono::nanoseconds budget) const
{
    const QString trimmed = NoteSearch::trimmedQuery(query);
    // A blank query has no text to look up, so this path leaves the hits and the budget aside and
    // works on the whole note list.
    if (trimmed.isEmpty())
        return NoteSearch::searchFirst(m_notes, trimmed, filter, m_clock.now(), limit);
    const std::optional<QList<qsizetype>> found = searchPositionsWithin(trimmed, budget);
    if (!found)
        return std::nullopt;
    // With no filter, 65 hits take the walk in order of change and 64 go to searchFirstAmong. The
    // walk never looks at the filter and counts every hit in its total, so an active filter has to
    // take the second path whatever the number of hits.
    const QList<qsizetype> &hits = *found;
    // Unfiltered, the first few of many hits are read in the order of change
    // rather than sorted.
    if (!filter.isActive() && hits.size() > 64)
        return firstHitsByUpdate(m_notes, hits, m_indexes->byUpdate(), limit);
    return NoteSearch::searchFirstAmong(m_notes, hits, filter, m_clock.now(), limit);
}

QList<Note> Store::latestNotes(qsizetype n) const
{
    return NoteSearch::latest(m_notes, n);
}

// The visitor steers the walk: returning false ends it. It must not change the notes meanwhile,
// because the entries still to come hold positions into m_notes as it was at the start.
void Store::visitLatest(const std::function<bool(const Note &)> &visit) const
{
    for (const NoteIndexes::Updated &entry : m_indexes->byUpdate())
        if (!visit(m_notes.at(entry.position)))
            return;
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
        // A selection can name a folder that can't be found; the title then falls back to the
        // general word, as it does for a section below.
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
    return m_indexes->folderCount(folderID);
}

int Store::noteCountDeep(const QUuid &folderID) const
{
    // Summed over the folder tree from the kept counts, never over the notes.
    int count = m_indexes->folderCount(folderID);
    // The folder's own count already starts the sum, so the descendants must not include the
    // folder itself. A folder with 2 notes and descendants with 3 and 1 gives 2 + 3 + 1 = 6.
    for (const QUuid &id : FolderTree::descendants(m_folders, folderID))
        count += m_indexes->folderCount(id);
    return count;
}

// Unlike the folder counts, this one is worked out from the note list itself at each call.
int Store::inboxCount() const
{
    return NoteSearch::unfiledCount(m_notes);
}
