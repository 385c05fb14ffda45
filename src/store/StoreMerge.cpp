// Joining the library in memory with another copy of it.

#include "store/Store.h"

#include "store/LibraryPersistence.h"
#include "store/NoteMerge.h"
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
    // join(held, candidate) gives what stays of the own item held under an
    // id and the other side's candidate with that id.
    template<typename Join>
    ById(const QList<T> &own, const QList<T> &other, Join join)
    {
        m_items.reserve(own.size() + other.size());
        m_index.reserve(own.size() + other.size());
        for (const T &item : own)
            add(item);
        for (const T &item : other) {
            const auto found = m_index.constFind(item.id);
            if (found == m_index.cend())
                add(item);
            else
                m_items[*found] = join(m_items.at(*found), item);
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
    void replace(const T &item) { m_items[m_index.value(item.id)] = item; }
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
    return note.deletedAt().value_or(distantPast);
}

// Two versions of one note from libraries that share no version to judge
// them by: the one the rules pick stays, with every word of the other. Its
// text is the one of the two that holds all of the other's words; when
// neither does, the picked version stays and the other is kept whole in a
// conflict copy beside it, named after the computer that wrote it.
class KeepingWords
{
public:
    enum class From { Own, Other };

    KeepingWords(const Library &own, const Library &other, const QDateTime &now)
        : m_own(own)
        , m_other(other)
        , m_ownComputer(LibraryPersistence::computerName())
        , m_otherComputer(OutsideMerge::computerName(other.sync))
        , m_now(now)
    {
        // The own library took in the other's last write, so it holds the
        // later version of every note the two share: what it lacks of an
        // older version was deleted here on purpose. (The other way round
        // cannot be told: the own library may hold changes no write has.)
        if (own.sync.includes(other.sync))
            later = From::Own;
    }

    std::optional<From> later;
    // Where the other version's copy goes: the trash when either version
    // was there, beside the note otherwise.
    enum class CopyTo { Notes, Trash };

    // What stays of two versions of a note: picked, with the words of other,
    // which came from the library that from names.
    Note join(const Note &picked, const Note &other, From from, CopyTo to)
    {
        if (later && from != *later)
            return picked; // other is an older version of picked
        if (picked.title == other.title && picked.sameBody(other) && picked.rich == other.rich)
            return picked;
        const NoteMerge::Result merged = NoteMerge::merge(nullptr, picked, other);
        if (merged.conflict && !isCopied(other)) {
            Note copy = NoteMerge::conflictCopy(
                    other, merged.note, from == From::Own ? m_ownComputer : m_otherComputer, m_now);
            // Deleted as it is made: it waits in the trash as long as any
            // note deleted now, whenever the versions were deleted.
            if (to == CopyTo::Trash)
                copy.setDeletedAt(m_now);
            titles.append(copy.title);
            (to == CopyTo::Trash ? trashCopies : liveCopies).append(std::move(copy));
        }
        return merged.note;
    }

    // Where a version of a note in the joined lists came from: the own
    // library when it holds that very version.
    From from(const Note &version)
    {
        if (!m_ownById) { // made once, at the first note both live and trashed
            m_ownById.emplace();
            m_ownById->reserve(m_own.notes.size() + m_own.trash.size());
            for (const QList<Note> *list : {&m_own.notes, &m_own.trash}) {
                for (const Note &note : *list)
                    m_ownById->insert(note.id, &note);
            }
        }
        for (auto found = m_ownById->constFind(version.id);
             found != m_ownById->cend() && found.key() == version.id; ++found) {
            if (**found == version)
                return From::Own;
        }
        return From::Other;
    }

    QList<Note> liveCopies;
    QList<Note> trashCopies;
    QStringList titles;

private:
    // Whether a conflict copy of that very version is already there, made
    // by an earlier join of the same two libraries (a switch there and back).
    bool isCopied(const Note &version)
    {
        if (!m_byBody) { // made once, at the first conflict
            m_byBody.emplace();
            for (const Library *library : {&m_own, &m_other}) {
                for (const QList<Note> *list : {&library->notes, &library->trash}) {
                    for (const Note &note : *list)
                        m_byBody->insert(qHash(note.body()), &note);
                }
            }
        }
        // The copy's title up to the computer's name: "Titolo (conflitto, ".
        const QString computer(QChar(0xFFFF));
        const QString copyTitle = NoteMerge::conflictTitle(version, computer);
        const QString start = copyTitle.left(copyTitle.indexOf(computer));
        const size_t body = qHash(version.body());
        for (auto found = m_byBody->constFind(body);
             found != m_byBody->cend() && found.key() == body; ++found) {
            const Note &note = **found;
            if (note.title.startsWith(start) && note.sameBody(version) && note.rich == version.rich)
                return true;
        }
        return false;
    }

    const Library &m_own;
    const Library &m_other;
    std::optional<QMultiHash<size_t, const Note *>> m_byBody;
    std::optional<QMultiHash<QUuid, const Note *>> m_ownById;
    QString m_ownComputer;
    QString m_otherComputer;
    QDateTime m_now;
};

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

Library Store::merge(const Library &ownLibrary, const Library &otherLibrary, const QDateTime &now,
                     QStringList *conflictCopies)
{
    // Repeated ids would make one copy silently hide another; each keeps its
    // content under an id of its own instead.
    const Library own = withUniqueIds(ownLibrary);
    const Library other = withUniqueIds(otherLibrary);
    KeepingWords words(own, other, now);

    const auto ownStays = [](const auto &held, const auto &) {
        return held;
    };
    const ById<Folder> folders(own.folders, other.folders, ownStays);
    const ById<Notebook> sections(own.sections, other.sections, ownStays);
    using From = KeepingWords::From;
    // The own version wins on equal times.
    using CopyTo = KeepingWords::CopyTo;
    const auto joinBy = [&words](const auto &time, CopyTo to) {
        return [&words, time, to](const Note &held, const Note &candidate) {
            const bool candidateLater =
                    words.later ? *words.later == From::Other : time(candidate) > time(held);
            return candidateLater ? words.join(candidate, held, From::Own, to)
                                  : words.join(held, candidate, From::Other, to);
        };
    };
    ById<Note> notes(own.notes, other.notes,
                     joinBy([](const Note &note) { return note.updatedAt; }, CopyTo::Notes));
    ById<Note> trash(own.trash, other.trash, joinBy(deletionTime, CopyTo::Trash));

    // A note both live and deleted stays as the later library has it, or
    // else live only when edited after it was deleted; on equal times it
    // stays deleted.
    const QList<Note> deletedNotes = trash.items();
    for (const Note &deleted : deletedNotes) {
        const Note *live = notes.find(deleted.id);
        if (!live)
            continue;
        const From liveFrom = words.from(*live);
        const From deletedFrom = words.from(deleted);
        const bool staysLive = words.later && liveFrom != deletedFrom
                                       ? liveFrom == *words.later
                                       : live->updatedAt > deletionTime(deleted);
        if (staysLive) {
            notes.replace(words.join(*live, deleted, deletedFrom, CopyTo::Trash));
            trash.remove(deleted.id);
        } else {
            trash.replace(words.join(deleted, *live, liveFrom, CopyTo::Trash));
            notes.remove(deleted.id);
        }
    }

    if (conflictCopies)
        *conflictCopies = words.titles;
    return {folders.result(), notes.result() + words.liveCopies, sections.result(),
            trash.result() + words.trashCopies};
}
