#include "board/BoardTally.h"

#include "model/Identifiers.h"
#include "store/Collation.h"
#include "store/NoteFilter.h"
#include "store/NotesApart.h"
#include "store/Store.h"
#include "store/TagEdits.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

qint64 tallyMsecs(const Note &note)
{
    return note.updatedAt.isValid() ? note.updatedAt.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::min();
}

// A note found while looking for the latest: later first, equal times in
// library order (the notes lie in one array, so their addresses follow it).
struct TallyCandidate
{
    qint64 msecs;
    const Note *note;
    bool before(const TallyCandidate &other) const
    {
        if (msecs != other.msecs)
            return msecs > other.msecs;
        return std::less<const Note *>()(note, other.note);
    }
};

} // namespace

BoardTally::BoardTally(const Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &Store::notesUpdated, this, &BoardTally::record);
}

void BoardTally::record(const NotesChange &change)
{
    if (change.kind == NotesChange::Kind::Reset) {
        m_rebuild = false;
        m_dirty.clear();
        m_countingNotes = m_store.notes().size();
        m_counting = readNotesApart(m_store.notes(), &Counted::of);
        return;
    }
    if (m_rebuild)
        return;
    // Kept as told, each note taken once when caught up: the first change
    // since then is kept as the store's own list, shared rather than copied,
    // so a change of every note costs nothing here.
    if (m_dirty.isEmpty()) {
        m_dirty = change.ids;
        return;
    }
    // A change of half the library or more that brings the notes told past
    // its size, as every note moved again: the next question reads the
    // library once, which costs no more than catching up on each note told,
    // and nothing is copied meanwhile.
    const qsizetype library = m_store.notes().size();
    if (2 * change.ids.size() >= library && m_dirty.size() + change.ids.size() > library) {
        m_rebuild = true;
        m_dirty.clear();
        return;
    }
    // Edits while the board stays hidden tell the same notes again and
    // again: past twice the library, each is kept once.
    m_dirty.append(change.ids);
    if (m_dirty.size() > 2 * library + 1024)
        m_dirty = distinctIds(m_dirty);
}

BoardTally::Entry BoardTally::entryOf(const Note &note)
{
    Entry entry;
    entry.folderID = note.folderID;
    entry.msecs = tallyMsecs(note);
    entry.inbox = note.isInbox();
    entry.pinned = note.pinned;
    entry.todos = hasOpenTodos(note);
    entry.tags = note.tags;
    return entry;
}

void BoardTally::catchUp()
{
    if (m_rebuild) {
        rebuild();
        return;
    }
    if (m_counting.valid()) {
        m_counted = m_counting.get();
        m_tagOrder.reset();
        m_notesRead += m_countingNotes;
        m_touched = Touched{true, true, {}};
    }
    if (m_dirty.isEmpty())
        return;
    for (const QUuid &id : distinctIds(std::exchange(m_dirty, {})))
        apply(id);
}

BoardTally::Counted BoardTally::Counted::of(const QList<Note> &notes)
{
    Counted counted;
    counted.entries.reserve(notes.size());
    for (const Note &note : notes) {
        const Entry entry = entryOf(note);
        counted.join(note.id, entry);
        counted.entries.insert(note.id, entry);
    }
    return counted;
}

void BoardTally::rebuild()
{
    m_rebuild = false;
    m_dirty.clear();
    // A list still being read is older than the notes read now.
    if (m_counting.valid())
        m_counting.wait();
    m_counting = {};
    m_counted = Counted::of(m_store.notes());
    m_tagOrder.reset();
    m_notesRead += m_store.notes().size();
    m_touched = Touched{true, true, {}};
}

void BoardTally::apply(const QUuid &id)
{
    const Note *note = m_store.findNote(id);
    ++m_notesRead;
    const auto known = m_counted.entries.constFind(id);
    const std::optional<Entry> was =
            known != m_counted.entries.cend() ? std::optional<Entry>(*known) : std::nullopt;
    const std::optional<Entry> now = note ? std::optional<Entry>(entryOf(*note)) : std::nullopt;
    // A card shows the note's text: its folder's card is drawn again even
    // when nothing the tally keeps changed.
    for (const std::optional<Entry> &entry : {was, now})
        if (entry && entry->folderID)
            m_touched.folders.insert(*entry->folderID);
    if (was == now)
        return;
    if (!was || !now || was->folderID != now->folderID)
        m_touched.counts = true;
    if (was)
        leave(id, *was);
    if (now) {
        join(id, *now);
        m_counted.entries.insert(id, *now);
    } else {
        m_counted.entries.remove(id);
    }
}

QList<BoardTally::Members *> BoardTally::Counted::groupsOf(const Entry &entry)
{
    QList<Members *> groups;
    if (entry.inbox)
        groups.append(&inbox);
    if (entry.pinned)
        groups.append(&pinned);
    if (entry.todos)
        groups.append(&todos);
    if (entry.folderID)
        groups.append(&folders[*entry.folderID]);
    return groups;
}

bool BoardTally::Counted::join(const QUuid &id, const Entry &entry)
{
    for (Members *group : groupsOf(entry)) {
        group->ids.insert(id);
        group->latest.reset();
    }
    bool newTag = false;
    for (const QString &tag : entry.tags)
        newTag = tagCounts[tag]++ == 0 || newTag;
    return newTag;
}

void BoardTally::leave(const QUuid &id, const Entry &entry)
{
    for (Members *group : m_counted.groupsOf(entry)) {
        group->ids.remove(id);
        group->latest.reset();
    }
    if (entry.folderID) {
        const auto folder = m_counted.folders.find(*entry.folderID);
        if (folder != m_counted.folders.end() && folder->ids.isEmpty())
            m_counted.folders.erase(folder);
    }
    for (const QString &tag : entry.tags)
        removeTag(tag);
}

void BoardTally::join(const QUuid &id, const Entry &entry)
{
    if (m_counted.join(id, entry))
        m_tagOrder.reset();
}

void BoardTally::removeTag(const QString &tag)
{
    const auto found = m_counted.tagCounts.find(tag);
    if (found == m_counted.tagCounts.end())
        return;
    if (--*found > 0)
        return;
    m_counted.tagCounts.erase(found);
    if (m_tagOrder)
        m_tagOrder->removeOne(tag);
}

BoardTally::Members &BoardTally::panel(BoardRules::PanelKind kind)
{
    switch (kind) {
    case BoardRules::PanelKind::Inbox:
        return m_counted.inbox;
    case BoardRules::PanelKind::Pinned:
        return m_counted.pinned;
    case BoardRules::PanelKind::Todos:
        break;
    }
    return m_counted.todos;
}

int BoardTally::count(BoardRules::PanelKind kind)
{
    catchUp();
    return int(panel(kind).ids.size());
}

QList<Note> BoardTally::latest(BoardRules::PanelKind kind, int n)
{
    catchUp();
    return notesOf(latestOf(panel(kind), n), n);
}

int BoardTally::countInFolder(const QUuid &folderID)
{
    catchUp();
    const auto folder = m_counted.folders.constFind(folderID);
    return folder == m_counted.folders.cend() ? 0 : int(folder->ids.size());
}

QList<Note> BoardTally::latestInFolder(const QUuid &folderID, int n)
{
    catchUp();
    const auto folder = m_counted.folders.find(folderID);
    if (folder == m_counted.folders.end())
        return {};
    return notesOf(latestOf(*folder, n), n);
}

const QList<QUuid> &BoardTally::latestOf(Members &members, int n)
{
    // Kept ones do when they are deep enough, or are all the group holds.
    if (members.latest && (members.depth >= n || members.latest->size() < members.depth))
        return *members.latest;
    const qsizetype held = members.ids.size();
    const qsizetype wanted = std::min<qsizetype>(n, held);
    const qsizetype library = m_store.notes().size();
    std::optional<QList<QUuid>> ids;
    if (wanted <= 0)
        ids.emplace();
    else if (held * held > qsizetype(n) * library)
        // Many notes: reading the library from its latest change down meets
        // n of them after about n × library / held notes. A group whose notes
        // are all old is read on its own after all.
        ids = walkLatest(members.ids, wanted, 2 * held);
    if (!ids)
        ids = scanLatest(members.ids, wanted);
    members.latest = std::move(ids);
    members.depth = n;
    return *members.latest;
}

std::optional<QList<QUuid>> BoardTally::walkLatest(const QSet<QUuid> &ids, qsizetype wanted,
                                                   qsizetype maxRead)
{
    QList<QUuid> latest;
    qsizetype read = 0;
    m_store.visitLatest([&](const Note &note) {
        ++read;
        if (ids.contains(note.id))
            latest.append(note.id);
        return latest.size() < wanted && read < maxRead;
    });
    m_notesRead += read;
    if (latest.size() < wanted)
        return std::nullopt;
    return latest;
}

QList<QUuid> BoardTally::scanLatest(const QSet<QUuid> &ids, qsizetype wanted)
{
    QList<TallyCandidate> best;
    for (const QUuid &id : ids) {
        const Note *note = m_store.findNote(id);
        ++m_notesRead;
        if (!note)
            continue;
        const TallyCandidate candidate{tallyMsecs(*note), note};
        if (best.size() == wanted && !candidate.before(best.last()))
            continue;
        qsizetype place = best.size();
        while (place > 0 && candidate.before(best.at(place - 1)))
            --place;
        best.insert(place, candidate);
        if (best.size() > wanted)
            best.removeLast();
    }
    QList<QUuid> latest;
    latest.reserve(best.size());
    for (const TallyCandidate &candidate : std::as_const(best))
        latest.append(candidate.note->id);
    return latest;
}

QList<Note> BoardTally::notesOf(const QList<QUuid> &ids, int n) const
{
    QList<Note> notes;
    notes.reserve(std::min<qsizetype>(n, ids.size()));
    for (const QUuid &id : ids) {
        if (notes.size() >= n)
            break;
        if (const Note *note = m_store.findNote(id))
            notes.append(*note);
    }
    return notes;
}

QList<Note> BoardTally::latestNotBlank(int n)
{
    QList<Note> notes;
    if (n <= 0)
        return notes;
    m_store.visitLatest([&](const Note &note) {
        ++m_notesRead;
        if (!note.isBlank())
            notes.append(note);
        return notes.size() < n;
    });
    return notes;
}

QList<TagInfo> BoardTally::tags()
{
    catchUp();
    if (!m_tagOrder) {
        QStringList names = m_counted.tagCounts.keys();
        std::sort(names.begin(), names.end(), Collation::localizedStandardLess);
        // Names the collation cannot tell apart keep the order in which the
        // library first carries them, which only the notes can tell.
        for (qsizetype i = 1; i < names.size(); ++i) {
            if (!Collation::localizedStandardLess(names.at(i - 1), names.at(i))) {
                m_notesRead += m_store.notes().size();
                return TagEdits::counted(m_store.notes());
            }
        }
        m_tagOrder = std::move(names);
    }
    QList<TagInfo> tags;
    tags.reserve(m_tagOrder->size());
    for (const QString &name : std::as_const(*m_tagOrder))
        tags.append(TagInfo{name, m_counted.tagCounts.value(name)});
    return tags;
}

BoardTally::Touched BoardTally::takeTouched()
{
    catchUp();
    return std::exchange(m_touched, {});
}
