/*
 * Decides which notes a source lists and in what order. SourceTest tells whether a note belongs to
 * the source, PeekListing adds the rules for blank notes and the filter, and each note that passes
 * becomes a small row in PeekRows, which sorts only as many rows as are asked for. UnfilteredRows
 * keeps the rows of one source between calls, and its follow() must see every change of the notes,
 * one by one, or the kept rows are dropped. A row's found value is the note's place in
 * Store::notes(), or among the recent notes for that source, and ties rows to search hits.
 */
#include "board/PeekModel.h"

#include "platform/FreshPages.h"
#include "store/NoteFilter.h"
#include "store/NoteSearch.h"
#include "store/Store.h"

#include <algorithm>

namespace BoardPeek {

PeekSource sourceFor(const Store &store, const QUuid &noteID)
{
    // A note's folder decides first, then the inbox. An unknown id, or a note in neither, leads to
    // the list of all notes.
    const std::optional<Note> note = store.note(noteID);
    if (note && note->folderID)
        return PeekSource::list(SidebarItem::folder(*note->folderID));
    if (note && note->isInbox())
        return PeekSource::list(SidebarItem::unfiled());
    return PeekSource::list(SidebarItem::all());
}

namespace {

// Whether a note belongs to the source, blank or not.
class SourceTest
{
public:
    SourceTest(const Store &store, const PeekSource &source)
        : m_source(source)
    {
        // A section's folders are gathered once, so that testing a note costs one look in a set.
        // For other sources the set stays empty and unused.
        if (source.kind == PeekSource::Kind::List
            && source.item.kind == SidebarItem::Kind::Section) {
            for (const Folder &folder : store.foldersInSection(source.item.id))
                m_sectionFolders.insert(folder.id);
        }
    }

    bool operator()(const Note &note) const
    {
        // Tested before the item is read: for the to-dos the item plays no part.
        if (m_source.kind == PeekSource::Kind::Todos)
            return hasOpenTodos(note);
        const SidebarItem &item = m_source.item;
        switch (item.kind) {
        case SidebarItem::Kind::Section:
            return note.folderID && m_sectionFolders.contains(*note.folderID);
        case SidebarItem::Kind::Folder:
            // Only notes directly in the folder match, not those of its sub-folders. A note
            // without a folder has an empty folderID, which equals no id.
            return note.folderID == item.id;
        case SidebarItem::Kind::Tag:
            return note.tags.contains(item.tag);
        case SidebarItem::Kind::All:
        case SidebarItem::Kind::Recent: // the candidates are the recent notes
            return true;
        case SidebarItem::Kind::Pinned:
            return note.pinned;
        case SidebarItem::Kind::Unfiled:
            return note.isInbox();
        }
        return false;
    }

private:
    PeekSource m_source;
    QSet<QUuid> m_sectionFolders;
};

bool isRecent(const PeekSource &source)
{
    return source.kind == PeekSource::Kind::List && source.item.kind == SidebarItem::Kind::Recent;
}

bool comesBefore(const PeekRows::Row &a, const PeekRows::Row &b)
{
    // Pinned rows come first, then the later change, then the lower place. Two rows of one listing
    // have different places, so no two are equal and sorting in steps gives the same order as
    // sorting at once.
    if (a.pinned != b.pinned)
        return a.pinned;
    if (a.updated != b.updated)
        return a.updated > b.updated;
    return a.found < b.found;
}

} // namespace

PeekRows::PeekRows(std::vector<Row> rows)
    : m_rows(std::move(rows))
{ }

void PeekRows::orderFirst(qsizetype count)
{
    // A count out of range is cut to the rows there are. Rows already in order are not sorted
    // again: with 50 of 500 in order, asking for 100 picks the next 50 out of the remaining 450.
    count = std::clamp<qsizetype>(count, 0, size());
    if (count <= m_ordered)
        return;
    // What is already in order comes before every row left.
    std::partial_sort(m_rows.begin() + m_ordered, m_rows.begin() + count, m_rows.end(),
                      comesBefore);
    m_ordered = count;
}

namespace {

// Which notes a source lists for a query and a filter, and their rows.
class PeekListing
{
public:
    // The selection, the trimmed query and whether the filter is active are read once here, so one
    // listing judges all its notes by the same state.
    PeekListing(const Store &store, const PeekSource &source, const QString &query,
                const NoteFilter &filter, const QDateTime &now)
        : m_belongs(store, source)
        , m_blanks(store.hasBlankNotes())
        , m_selected(store.selectedNoteID())
        , m_query(NoteSearch::trimmedQuery(query))
        , m_filter(filter)
        , m_filtering(filter.isActive())
        , m_now(now)
    { }

    const QString &query() const { return m_query; }

    // The note's row, if the source lists it besides the query; found is
    // its place in the order the notes are looked at.
    std::optional<PeekRows::Row> row(const Note &note, qsizetype found) const
    {
        // A blank note is listed only while it is selected. When the store has no blank notes,
        // m_blanks spares asking each note, and an inactive filter is not asked either.
        if (!m_belongs(note) || (m_blanks && note.isBlank() && note.id != m_selected)
            || (m_filtering && !m_filter.passes(note, m_now)))
            return std::nullopt;
        // The time is stored as a number of milliseconds, so sorting compares integers and never
        // goes back to the note.
        return PeekRows::Row{note.pinned, note.updatedAt.toMSecsSinceEpoch(), found, note.id};
    }

private:
    SourceTest m_belongs;
    bool m_blanks; // whether any note is blank, which reading each one tells
    std::optional<QUuid> m_selected;
    QString m_query;
    NoteFilter m_filter;
    bool m_filtering;
    QDateTime m_now;
};

} // namespace

void PeekRows::remove(const QUuid &id)
{
    const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                                 [&id](const Row &row) { return row.id == id; });
    if (at == m_rows.end())
        return;
    // Tested before the erase, which makes the iterator invalid. With 50 rows in order, removing
    // the one at place 10 leaves 49 in order, removing the one at place 70 still 50.
    if (at - m_rows.begin() < m_ordered)
        --m_ordered;
    m_rows.erase(at);
}

void PeekRows::insert(const Row &row)
{
    // Among the rows in order when it comes before the last of them (they
    // all come before the rest), else with the rest.
    const auto orderedEnd = m_rows.begin() + m_ordered;
    // If every row is in order, or there are none, the new one can go to its exact place.
    // Otherwise it may join the ordered part only if it comes before that part's last row, as its
    // place among the unsorted ones is unknown.
    if (m_ordered == size() || (m_ordered > 0 && comesBefore(row, *(orderedEnd - 1)))) {
        m_rows.insert(std::upper_bound(m_rows.begin(), orderedEnd, row, comesBefore), row);
        ++m_ordered;
    } else {
        // It waits at the end, out of order, until orderFirst() reaches that far.
        m_rows.push_back(row);
    }
}

std::vector<PeekRows::Row> PeekRows::emptied() &&
{
    // clear() keeps the vector's capacity, and that memory is what the caller is after. The count
    // in order goes back to zero to match.
    m_rows.clear();
    m_ordered = 0;
    return std::move(m_rows);
}

PeekRows PeekRows::among(const std::vector<bool> &marked, std::vector<Row> room) const
{
    room.clear();
    // Rows picked from an ordered part stay in order and before the rest, so the result is in
    // order up to the last one picked from it. With places 4, 1, 7, 2, the first two in order, and
    // 1 and 2 marked, the result is 1, 2 with one row in order.
    qsizetype ordered = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        // A place beyond the marks counts as not marked and is never read.
        if (size_t(row.found) >= marked.size() || !marked[size_t(row.found)])
            continue;
        room.push_back(row);
        if (qsizetype(i) < m_ordered)
            ordered = qsizetype(room.size());
    }
    PeekRows rows(std::move(room));
    rows.m_ordered = ordered;
    return rows;
}

PeekRows rows(const Store &store, const PeekSource &source, const QString &query,
              const NoteFilter &filter, const QDateTime &now)
{
    // The result is read without a test, which relies on a search with the longest possible budget
    // always giving an answer.
    return *rowsWithin(store, source, query, filter, now, std::chrono::nanoseconds::max());
}

std::optional<PeekRows> rowsWithin(const Store &store, const PeekSource &source,
                                   const QString &query, const NoteFilter &filter,
                                   const QDateTime &now, std::chrono::nanoseconds budget,
                                   PeekRows *room, UnfilteredRows *kept)
{
    // An empty optional returned from here means the search needs another turn; a search that
    // finds nothing returns empty rows instead.
    const PeekListing listing(store, source, query, filter, now);
    const QString &trimmed = listing.query();
    // The store's search index answers the query, narrowing its last answer
    // as the query grows.
    std::optional<QList<qsizetype>> hits;
    // Recent notes are left out: the hits are places in the whole library, while a recent note's
    // place is counted among the recent ones.
    if (!isRecent(source) && !trimmed.isEmpty()) {
        // The way out for an unfinished search comes before room is touched, so the caller's rows
        // are still whole when it tries again.
        hits = store.searchPositionsWithin(trimmed, budget);
        if (!hits)
            return std::nullopt;
        // The kept rows of the source know where each note stands: many
        // notes found cost a look at their marks, not a read of each.
        if (kept && !filter.isActive()) {
            // Only without a filter, because the kept rows know nothing of one. A source that
            // cannot be kept gives nothing here, and the hits are read one by one below.
            if (std::optional<PeekRows> among = kept->among(store, source, *hits, room))
                return among;
        }
    }
    std::vector<PeekRows::Row> found;
    // The caller's rows are emptied and their memory reused, so a list refreshed at each typed key
    // need not allocate anew.
    if (room)
        found = std::exchange(*room, {}).emptied();
    // Each of the three ways below ends here, so blank notes and the filter are treated alike in
    // all of them.
    const auto take = [&](const Note &note, qsizetype at) {
        if (const std::optional<PeekRows::Row> row = listing.row(note, at))
            found.push_back(*row);
    };
    if (isRecent(source)) {
        // The recent notes are a handful, in the order they were viewed.
        const QList<Note> recent = store.recentNotes();
        for (qsizetype at = 0; at < recent.size(); ++at) {
            if (trimmed.isEmpty() || NoteSearch::matches(recent.at(at), trimmed))
                take(recent.at(at), at);
        }
    } else if (hits) {
        const QList<Note> &all = store.notes();
        found.reserve(size_t(hits->size()));
        // Each hit is an index into store.notes() and becomes the row's place, the same as in a
        // full read.
        for (const qsizetype at : std::as_const(*hits))
            take(all.at(at), at);
    } else {
        const QList<Note> &all = store.notes();
        found.reserve(size_t(all.size()));
        for (qsizetype at = 0; at < all.size(); ++at)
            take(all.at(at), at);
    }
    // The rows are in the order they were looked at; a caller that needs list order calls
    // orderFirst().
    return PeekRows(std::move(found));
}

bool updateRows(PeekRows &rows, const Store &store, const PeekSource &source,
                const QList<QUuid> &ids, const QString &query, const NoteFilter &filter,
                const QDateTime &now)
{
    // The places of recent notes follow viewing, which the changed ids do not tell. The caller has
    // to make the rows anew when it gets false.
    if (isRecent(source))
        return false;
    const PeekListing listing(store, source, query, filter, now);
    const QList<Note> &all = store.notes();
    for (const QUuid &id : ids) {
        // Each note is taken out first and put back only if it still qualifies. So a changed date
        // moves its row, a note that left the source or was deleted stays out, and an id given
        // twice does no harm.
        rows.remove(id);
        // The pointer must lead into store.notes() itself, since the note's place is worked out
        // from its distance to the first one.
        const Note *note = store.findNote(id);
        if (!note)
            continue;
        // Rows are found in library order: the note's place there.
        const qsizetype at = note - all.constData();
        if (!listing.query().isEmpty() && !NoteSearch::matches(*note, listing.query()))
            continue;
        if (const std::optional<PeekRows::Row> row = listing.row(*note, at))
            rows.insert(*row);
    }
    return true;
}

QList<Note> notes(const Store &store, const PeekSource &source, const QString &query,
                  const NoteFilter &filter, const QDateTime &now)
{
    PeekRows listed = rows(store, source, query, filter, now);
    // All rows are put in order, as the whole list is returned; callers that need one page ask for
    // fewer.
    listed.orderFirst(listed.size());
    // The recent notes are copies: look them up by id.
    QList<Note> result;
    result.reserve(listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (const Note *note = store.findNote(listed.at(i).id))
            result.append(*note);
    }
    return result;
}

bool UnfilteredRows::keepable(const PeekSource &source)
{
    // current() checks the source, the notes' stamp and the blank selection. A section also
    // depends on its folders and the recent list on what was viewed, so rows of these are not
    // kept.
    return source.kind == PeekSource::Kind::Todos
           || (source.item.kind != SidebarItem::Kind::Section
               && source.item.kind != SidebarItem::Kind::Recent);
}

std::optional<QUuid> UnfilteredRows::blankSelected(const Store &store)
{
    const std::optional<QUuid> selected = store.selectedNoteID();
    const Note *note = selected ? store.findNote(*selected) : nullptr;
    // A selected note with content gives the same answer as no selection, so moving between such
    // notes leaves the kept rows current.
    return note && note->isBlank() ? selected : std::nullopt;
}

bool UnfilteredRows::current(const Store &store, const PeekSource &source) const
{
    return m_source == source && m_notesStamp == store.notesStamp()
           && m_blankSelected == blankSelected(store);
}

void UnfilteredRows::prepare(const Store &store, const PeekSource &source)
{
    // A source that cannot be kept leaves the rows of the former one in place.
    if (!keepable(source) || current(store, source))
        return;
    m_rows = rows(store, source);
    ++m_passes;
    // The first page is what opening shows: its notes are put in order,
    // and looking them up by id is made ready too.
    m_rows.orderFirst(pageRows);
    if (!m_rows.isEmpty())
        store.hasNote(m_rows.at(0).id);
    m_source = source;
    m_notesStamp = store.notesStamp();
    m_blankSelected = blankSelected(store);
    // The rows were just read from the store as it is now, so changes noted earlier are already in
    // them.
    m_changed.clear();
}

void UnfilteredRows::follow(const Store &store, const NotesChange &change)
{
    if (!m_source)
        return;
    // The changes not yet worked in count too: many small ones in a row end in a full read once
    // their ids together pass maxFollowed.
    const bool few =
            (change.kind == NotesChange::Kind::Updated || change.kind == NotesChange::Kind::Added)
            && m_changed.size() + change.ids.size() <= maxFollowed;
    // Kept only when no change went by unseen.
    if (!few || m_notesStamp != store.notesStamp() - 1) {
        // Without a source nothing is current any more, and the next request reads all the notes
        // again.
        m_source.reset();
        m_rows = {};
        m_changed.clear();
        return;
    }
    // Only the ids are noted here; update() works them in when the rows are next asked for. Rows
    // kept at stamp 7 follow a change to 8, but at 9 one was missed and they are dropped above.
    m_changed.append(change.ids);
    m_notesStamp = store.notesStamp();
}

void UnfilteredRows::update(const Store &store, const PeekSource &source)
{
    // Rows are patched only if nothing but the noted ids has changed. With another source or
    // another blank note selected, prepare() below finds them out of date and reads everything.
    if (m_source == source && m_notesStamp == store.notesStamp() && !m_changed.isEmpty()
        && m_blankSelected == blankSelected(store)) {
        BoardPeek::updateRows(m_rows, store, source, m_changed);
        m_changed.clear();
    }
    prepare(store, source);
}

PeekRows UnfilteredRows::of(const Store &store, const PeekSource &source)
{
    if (!keepable(source))
        return rows(store, source);
    update(store, source);
    // The caller gets a copy and may sort or empty it while the kept rows stay as they are.
    return m_rows;
}

std::optional<PeekRows> UnfilteredRows::among(const Store &store, const PeekSource &source,
                                              const QList<qsizetype> &hits, PeekRows *room)
{
    if (!keepable(source))
        return std::nullopt;
    // Has to come before the marks are compared, since the places in the kept rows must be those
    // of the notes the hits refer to.
    update(store, source);
    // Kept rows were found in library order: each one's place is its note's.
    std::vector<bool> isHit(size_t(store.notes().size()));
    // One mark per note of the library turns the search into a single walk over the kept rows,
    // whatever the number of hits.
    for (const qsizetype position : hits)
        isHit[size_t(position)] = true;
    std::vector<PeekRows::Row> memory;
    if (room)
        memory = std::exchange(*room, {}).emptied();
    // The rows of a first search are written into fresh memory: its pages
    // are taken in one call, not at a fault each.
    FreshPages::reserveForWriting(memory, std::min(hits.size(), m_rows.size()));
    return m_rows.among(isHit, std::move(memory));
}

QList<QUuid> UnfilteredRows::firstIDs(const Store &store, const PeekSource &source, qsizetype count)
{
    PeekRows made;
    // The pointer lets kept rows be put in order where they are, so the work serves later calls as
    // well and no copy is made.
    PeekRows *listed = &made;
    if (keepable(source)) {
        update(store, source);
        listed = &m_rows;
    } else {
        made = rows(store, source);
    }
    count = std::clamp<qsizetype>(count, 0, listed->size());
    listed->orderFirst(count);
    QList<QUuid> ids;
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        ids.append(listed->at(i).id);
    return ids;
}

int UnfilteredRows::count(const Store &store, const PeekSource &source)
{
    if (!keepable(source))
        return BoardPeek::count(store, source);
    // The size is the answer; the rows need not be in order for it.
    update(store, source);
    return int(m_rows.size());
}

int count(const Store &store, const PeekSource &source)
{
    // Notes viewed lately still have to pass the blank rule, which notes() applies.
    if (isRecent(source))
        return int(notes(store, source).size());
    const SourceTest belongs(store, source);
    const bool blanks = store.hasBlankNotes();
    const std::optional<QUuid> selected = store.selectedNoteID();
    const QList<Note> &all = store.notes();
    return int(std::count_if(all.cbegin(), all.cend(), [&](const Note &note) {
        // The same rule as in PeekListing::row(), without making rows. The two must agree, or the
        // column's "12 di 40" would compare different lists.
        return belongs(note) && (!blanks || !note.isBlank() || note.id == selected);
    }));
}

bool lists(const Store &store, const PeekSource &source, const QUuid &noteID)
{
    if (isRecent(source)) {
        const QList<Note> listed = notes(store, source);
        return std::any_of(listed.cbegin(), listed.cend(),
                           [&noteID](const Note &note) { return note.id == noteID; });
    }
    const Note *note = store.findNote(noteID);
    // Asks about one note without reading the rest; its blank rule is that of the full listing.
    return note && SourceTest(store, source)(*note)
           && (!note->isBlank() || note->id == store.selectedNoteID());
}

std::optional<QUuid> first(const Store &store, const PeekSource &source)
{
    if (isRecent(source)) {
        const QList<Note> listed = notes(store, source);
        return listed.isEmpty() ? std::nullopt : std::optional<QUuid>(listed.first().id);
    }
    const SourceTest belongs(store, source);
    const bool blanks = store.hasBlankNotes();
    const std::optional<QUuid> selected = store.selectedNoteID();
    // One pass keeps the best note so far instead of sorting. The order it uses must match
    // comesBefore(), or the note opened first would not be the one at the top of the list.
    const Note *best = nullptr;
    for (const Note &note : store.notes()) {
        if (!belongs(note) || (blanks && note.isBlank() && note.id != selected))
            continue;
        // The first in list order: pinned first, then the latest change,
        // ties the earlier in the library.
        if (!best || (note.pinned != best->pinned ? note.pinned : note.updatedAt > best->updatedAt))
            best = &note;
    }
    return best ? std::optional<QUuid>(best->id) : std::nullopt;
}

QString title(const Store &store, const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return QObject::tr("Da fare");
    const SidebarItem &item = source.item;
    switch (item.kind) {
    case SidebarItem::Kind::Section:
        // A section or folder no longer in the store falls back to a general word, so the title is
        // not left empty.
        if (const std::optional<Notebook> section = store.section(item.id))
            return section->name;
        return QObject::tr("Sezione");
    case SidebarItem::Kind::Folder:
        if (const std::optional<Folder> folder = store.folder(item.id))
            return folder->name;
        return QObject::tr("Cartella");
    case SidebarItem::Kind::Tag:
        return QStringLiteral("#") + item.tag;
    case SidebarItem::Kind::All:
        return QObject::tr("Tutte le note");
    case SidebarItem::Kind::Pinned:
        return QObject::tr("Fissate");
    case SidebarItem::Kind::Recent:
        return QObject::tr("Ultime viste");
    case SidebarItem::Kind::Unfiled:
        return QObject::tr("Inbox");
    }
    return {};
}

QUuid newNote(Store &store, const PeekSource &source)
{
    // The new note should show up in the list it was made from, so it is given what that list asks
    // for. To-dos, sections, recent notes and all notes have nothing simple to set and get a plain
    // inbox note.
    if (source.kind == PeekSource::Kind::List) {
        const SidebarItem &item = source.item;
        if (item.kind == SidebarItem::Kind::Folder)
            return store.newNote(item.id);
        if (item.kind == SidebarItem::Kind::Pinned) {
            const QUuid id = store.newInboxNote();
            // The note has to exist before it can be pinned, so it is made first and then changed
            // by its id; the tag below works the same way.
            store.update(id, false, [](Note &note) { note.pinned = true; });
            return id;
        }
        if (item.kind == SidebarItem::Kind::Tag) {
            const QUuid id = store.newInboxNote();
            store.update(id, false, [&](Note &note) { note.tags = {item.tag}; });
            return id;
        }
    }
    return store.newInboxNote();
}

std::optional<SidebarItem> dropTarget(const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return std::nullopt;
    // A drop can give a note a folder, a tag, a pin or a place in the inbox. The other lists
    // follow from the notes themselves and name no single place to put one.
    switch (source.item.kind) {
    case SidebarItem::Kind::Folder:
    case SidebarItem::Kind::Tag:
    case SidebarItem::Kind::Pinned:
    case SidebarItem::Kind::Unfiled:
        return source.item;
    default:
        return std::nullopt;
    }
}

QString symbol(const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return QStringLiteral("checklist");
    // Every kind is spelled out without a default, which lets compilers warn when a new kind is
    // left out.
    switch (source.item.kind) {
    case SidebarItem::Kind::Section:
        return QStringLiteral("rectangle.stack.fill");
    case SidebarItem::Kind::Folder:
        return QStringLiteral("folder.fill");
    case SidebarItem::Kind::Tag:
        return QStringLiteral("number");
    case SidebarItem::Kind::All:
        return QStringLiteral("doc.on.doc");
    case SidebarItem::Kind::Pinned:
        return QStringLiteral("pin.fill");
    case SidebarItem::Kind::Recent:
        return QStringLiteral("clock");
    case SidebarItem::Kind::Unfiled:
        return QStringLiteral("tray.fill");
    }
    return {};
}

} // namespace BoardPeek
