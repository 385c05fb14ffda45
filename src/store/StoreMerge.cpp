// Joining the library in memory with another copy of it.

#include "store/Store.h"

#include "store/OutsideMerge.h"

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

} // namespace

Library Store::mergeOutsideChange(const Library &own, const Library &disk,
                                  const std::optional<Library> &base)
{
    return mergeOutsideChange(own, disk, base, base);
}

Library Store::mergeOutsideChange(const Library &own, const Library &disk,
                                  const std::optional<Library> &lastKnown,
                                  const std::optional<Library> &lastRead)
{
    OutsideMerge::Input input{own, disk};
    input.lastKnown = lastKnown ? &*lastKnown : nullptr;
    input.lastRead = lastRead ? &*lastRead : nullptr;
    input.now = QDateTime::currentDateTimeUtc();
    return OutsideMerge::run(input).library;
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
