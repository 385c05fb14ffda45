// Joining the library in memory with another copy of it.

#include "store/Store.h"

#include <QHash>
#include <QSet>

namespace {

template<typename T>
QList<T> uniqueIds(QList<T> items)
{
    QSet<QUuid> seen;
    seen.reserve(items.size());
    for (const T &item : std::as_const(items))
        seen.insert(item.id);
    if (seen.size() == items.size())
        return items; // the usual case: nothing copied
    QHash<QUuid, qsizetype> firstAt;
    QList<T> result;
    result.reserve(items.size());
    for (T &item : items) {
        const auto found = firstAt.constFind(item.id);
        if (found == firstAt.cend()) {
            firstAt.insert(item.id, result.size());
            result.append(std::move(item));
            continue;
        }
        if (result.at(*found) == item)
            continue; // an exact repeat
        do
            item.id = QUuid::createUuid();
        while (firstAt.contains(item.id));
        firstAt.insert(item.id, result.size());
        result.append(std::move(item));
    }
    return result;
}

// Items matched by id, in a stable order: first the own items in their order,
// then the other side's items that the own side lacks.
template<typename T>
class ById
{
public:
    // winsOver(candidate, held) tells whether the other side's candidate
    // replaces the own item held under the same id.
    template<typename Wins>
    ById(const QList<T> &own, const QList<T> &other, Wins winsOver)
    {
        m_items.reserve(own.size() + other.size());
        m_index.reserve(own.size() + other.size());
        for (const T &item : own)
            add(item);
        for (const T &item : other) {
            const auto found = m_index.constFind(item.id);
            if (found == m_index.cend())
                add(item);
            else if (winsOver(item, m_items.at(*found)))
                m_items[*found] = item;
        }
        m_alive.assign(size_t(m_items.size()), true);
    }

    const QList<T> &items() const { return m_items; }
    const T *find(const QUuid &id) const
    {
        const auto found = m_index.constFind(id);
        return found == m_index.cend() || !m_alive[size_t(*found)] ? nullptr : &m_items[*found];
    }
    void remove(const QUuid &id)
    {
        const auto found = m_index.constFind(id);
        if (found != m_index.cend())
            m_alive[size_t(*found)] = false;
    }
    QList<T> result() const
    {
        QList<T> kept;
        kept.reserve(m_items.size());
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_alive[size_t(i)])
                kept.append(m_items.at(i));
        }
        return kept;
    }

private:
    void add(const T &item)
    {
        m_index.insert(item.id, m_items.size());
        m_items.append(item);
    }

    QList<T> m_items;
    QHash<QUuid, qsizetype> m_index;
    std::vector<bool> m_alive;
};

// A missing deletion date counts as the most distant past.
QDateTime deletionTime(const Note &note)
{
    static const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);
    return note.deletedAt.value_or(distantPast);
}

template<typename T>
QHash<QUuid, const T *> itemsById(const QList<T> &items)
{
    QHash<QUuid, const T *> byId;
    byId.reserve(items.size());
    for (const T &item : items)
        byId.insert(item.id, &item);
    return byId;
}

// In merged (own joined with disk), an item this side left as it was in base
// follows the disk: it goes when the disk has it no more and the other writer
// had it to drop (it was in seen, the version last read from the file), and,
// unless the join already chose between the two versions, takes the disk's
// version. An item written here since the last read may simply be unknown to
// a writer that started from that version, so it stays. Without a base
// nothing is known to be left as it was.
enum class DiskVersion { Taken, AsJoined };

template<typename T>
void followDiskWhereUnchanged(QList<T> &merged, const QList<T> &own, const QList<T> &disk,
                              const QList<T> *base, const QList<T> *seen,
                              DiskVersion version = DiskVersion::Taken)
{
    if (!base)
        return;
    const QHash<QUuid, const T *> ownById = itemsById(own);
    const QHash<QUuid, const T *> diskById = itemsById(disk);
    const QHash<QUuid, const T *> baseById = itemsById(*base);
    const QHash<QUuid, const T *> seenById = seen ? itemsById(*seen) : QHash<QUuid, const T *>();
    const auto unchangedHere = [&](const QUuid &id) {
        const T *before = baseById.value(id);
        const T *ours = ownById.value(id);
        return before && ours && *before == *ours;
    };
    merged.removeIf([&](const T &item) {
        return unchangedHere(item.id) && !diskById.contains(item.id) && seenById.contains(item.id);
    });
    if (version == DiskVersion::AsJoined)
        return;
    for (T &item : merged) {
        const T *onDisk = diskById.value(item.id);
        if (onDisk && unchangedHere(item.id))
            item = *onDisk;
    }
}

} // namespace

Library Store::mergeOutsideChange(const Library &own, const Library &disk,
                                  const std::optional<Library> &base)
{
    return mergeOutsideChange(own, disk, base, base);
}

Library Store::mergeOutsideChange(const Library &own, const Library &disk,
                                  const std::optional<Library> &base,
                                  const std::optional<Library> &lastRead)
{
    Library merged = merge(own, disk);
    if (base && lastRead) {
        // A note taken out of the trash elsewhere, still there unchanged here,
        // comes back as the disk has it. Only the other writer's trash can
        // tell: one that never saw the note in the trash holds an older copy.
        const QHash<QUuid, const Note *> ownTrash = itemsById(own.trash);
        const QHash<QUuid, const Note *> diskTrash = itemsById(disk.trash);
        const QHash<QUuid, const Note *> diskNotes = itemsById(disk.notes);
        const QHash<QUuid, const Note *> mergedNotes = itemsById(merged.notes);
        QSet<QUuid> restored;
        for (const Note &before : lastRead->trash) {
            const Note *ours = ownTrash.value(before.id);
            const Note *live = diskNotes.value(before.id);
            if (ours && *ours == before && live && !diskTrash.contains(before.id)) {
                restored.insert(before.id);
                if (!mergedNotes.contains(before.id))
                    merged.notes.append(*live);
            }
        }
        if (!restored.isEmpty())
            merged.trash.removeIf([&](const Note &note) { return restored.contains(note.id); });
    }
    // A note moved to the trash elsewhere is in disk.trash, where the join
    // found it: only one gone from the file entirely counts as removed.
    const Library *seen = lastRead ? &*lastRead : nullptr;
    followDiskWhereUnchanged(merged.notes, own.notes, disk.notes + disk.trash,
                             base ? &base->notes : nullptr, seen ? &seen->notes : nullptr,
                             DiskVersion::AsJoined);
    followDiskWhereUnchanged(merged.folders, own.folders, disk.folders,
                             base ? &base->folders : nullptr, seen ? &seen->folders : nullptr);
    followDiskWhereUnchanged(merged.sections, own.sections, disk.sections,
                             base ? &base->sections : nullptr, seen ? &seen->sections : nullptr);
    followDiskWhereUnchanged(merged.trash, own.trash, disk.trash, base ? &base->trash : nullptr,
                             seen ? &seen->trash : nullptr);
    return merged;
}

Library Store::withUniqueIds(Library library)
{
    library.folders = uniqueIds(std::move(library.folders));
    library.notes = uniqueIds(std::move(library.notes));
    library.sections = uniqueIds(std::move(library.sections));
    library.trash = uniqueIds(std::move(library.trash));
    return library;
}

Library Store::merge(const Library &ownLibrary, const Library &otherLibrary)
{
    // Repeated ids would make one copy silently hide another; each keeps its
    // content under an id of its own instead.
    const Library own = withUniqueIds(ownLibrary);
    const Library other = withUniqueIds(otherLibrary);

    const auto ownWins = [](const auto &, const auto &) {
        return false;
    };
    const ById<Folder> folders(own.folders, other.folders, ownWins);
    const ById<Notebook> sections(own.sections, other.sections, ownWins);
    ById<Note> notes(own.notes, other.notes, [](const Note &candidate, const Note &held) {
        return candidate.updatedAt > held.updatedAt;
    });
    ById<Note> trash(own.trash, other.trash, [](const Note &candidate, const Note &held) {
        return deletionTime(candidate) > deletionTime(held);
    });

    // A note both live and deleted stays live only when edited after it was
    // deleted; on equal times it stays deleted.
    for (const Note &deleted : trash.items()) {
        const Note *live = notes.find(deleted.id);
        if (!live)
            continue;
        if (live->updatedAt > deletionTime(deleted))
            trash.remove(deleted.id);
        else
            notes.remove(deleted.id);
    }

    return {folders.result(), notes.result(), sections.result(), trash.result()};
}
