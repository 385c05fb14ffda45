#include "store/NoteListQuery.h"

#include "platform/FreshPages.h"
#include "store/NoteIndexes.h"
#include "store/NoteSearch.h"

#include <algorithm>
#include <utility>

NoteListQuery::NoteListQuery(const QList<Note> &notes, NoteIndexes &indexes)
    : m_notes(notes)
    , m_indexes(indexes)
{ }

QList<QUuid> NoteListQuery::ids(const Query &query, const SectionFolders &sectionFolders,
                                const QDateTime &now)
{
    if (holds(query)) {
        settle();
        return m_ids;
    }
    forgetChanged();
    m_query = query;
    m_sectionFolders = query.scope.kind == SidebarItem::Kind::Section
                               ? sectionFolders(query.scope.id)
                               : QSet<QUuid>();
    m_now = now;
    build(now);
    return m_ids;
}

bool NoteListQuery::holds(const Query &query) const
{
    return m_query == query && query.filter.period == NoteFilter::Period::Any;
}

bool NoteListQuery::keeps(const QList<QUuid> &ids) const
{
    return m_query && ids.size() == m_ids.size() && ids.constData() == m_ids.constData();
}

void NoteListQuery::build(const QDateTime &now)
{
    // The notes are read where they are, by position, never copied. Over a
    // large library the lists made here take thousands of fresh pages, each
    // handed over in one call rather than at a fault each.
    m_now = now;
    QList<qsizetype> positions;
    if (m_query->text.isEmpty()) {
        FreshPages::reserveForWriting(positions, m_notes.size());
        for (qsizetype position = 0; position < m_notes.size(); ++position) {
            if (includes(position))
                positions.append(position);
        }
    } else {
        // The store's search answers the text; the rest is tested on its hits.
        const QList<qsizetype> hits = m_indexes.hits().positions(m_query->text);
        positions.reserve(hits.size());
        for (const qsizetype position : hits) {
            if (includesBesidesText(m_notes.at(position)))
                positions.append(position);
        }
    }
    NoteSearch::sortPositionsForList(m_notes, positions, m_query->order, &m_indexes.titleOrder());
    m_ids.clear();
    FreshPages::reserveForWriting(m_ids, positions.size());
    for (const qsizetype position : std::as_const(positions))
        m_ids.append(m_notes.at(position).id);
}

void NoteListQuery::reset()
{
    m_query.reset();
    m_ids.clear();
    forgetChanged();
}

bool NoteListQuery::includes(qsizetype position) const
{
    const Note &note = m_notes.at(position);
    return includesBesidesText(note)
           && (m_query->text.isEmpty() || m_indexes.text().matches(position, note, m_query->text));
}

bool NoteListQuery::includesBesidesText(const Note &note) const
{
    if (!NoteSearch::inScope(note, m_query->scope, m_sectionFolders))
        return false;
    return !m_query->filter.isActive() || m_query->filter.passes(note, m_now);
}

bool NoteListQuery::precedes(qsizetype a, qsizetype b) const
{
    const Note &first = m_notes.at(a);
    const Note &second = m_notes.at(b);
    if (first.pinned != second.pinned)
        return first.pinned;
    switch (m_query->order) {
    case NoteOrder::Modified:
        if (first.updatedAt != second.updatedAt)
            return first.updatedAt > second.updatedAt;
        break;
    case NoteOrder::Created:
        if (first.createdAt != second.createdAt)
            return first.createdAt > second.createdAt;
        break;
    case NoteOrder::Title: {
        const std::vector<qsizetype> &ranks = m_indexes.titleOrder().ranks();
        return ranks[size_t(a)] < ranks[size_t(b)];
    }
    }
    return a < b; // equal notes keep their stored order
}

void NoteListQuery::insert(qsizetype position)
{
    const auto at = std::lower_bound(
            m_ids.cbegin(), m_ids.cend(), position, [this](const QUuid &listed, qsizetype wanted) {
                const std::optional<qsizetype> other = m_indexes.position(listed);
                return other && precedes(*other, wanted);
            });
    m_ids.insert(at - m_ids.cbegin(), m_notes.at(position).id);
}

void NoteListQuery::changed(qsizetype position, const Note &before)
{
    if (!m_query)
        return;
    const Note &after = m_notes.at(position);
    if (after.id != before.id) {
        reset();
        return;
    }
    placeChanged(position);
}

void NoteListQuery::placeChanged(qsizetype position)
{
    if (!m_query)
        return;
    const QUuid &id = m_notes.at(position).id;
    QSet<QUuid> &changed = changedSet();
    if (!changed.contains(id)) {
        changed.insert(id);
        m_changed.append(id);
    }
}

void NoteListQuery::placesChanged(const QList<QUuid> &ids, Places what)
{
    if (!m_query || ids.isEmpty())
        return;
    // Neither the filter, nor the search, nor the order reads a folder.
    const SidebarItem::Kind scope = m_query->scope.kind;
    const bool readsPlaces = scope == SidebarItem::Kind::Unfiled
                             || scope == SidebarItem::Kind::Section
                             || scope == SidebarItem::Kind::Folder;
    if (what == Places::Only && !readsPlaces)
        return;
    // Nothing waits to be taken in, the usual case: the ids are kept as
    // given, and looked up only should more changes come before the list
    // is read.
    if (m_changed.isEmpty()) {
        m_changed = ids;
        m_changedSet.clear();
        m_changedSetBehind = true;
        return;
    }
    QSet<QUuid> &changed = changedSet();
    for (const QUuid &id : ids) {
        if (!changed.contains(id)) {
            changed.insert(id);
            m_changed.append(id);
        }
    }
}

QSet<QUuid> &NoteListQuery::changedSet()
{
    if (m_changedSetBehind) {
        m_changedSet = QSet<QUuid>(m_changed.cbegin(), m_changed.cend());
        m_changedSetBehind = false;
    }
    return m_changedSet;
}

void NoteListQuery::forgetChanged()
{
    m_changed.clear();
    m_changedSet.clear();
    m_changedSetBehind = false;
}

void NoteListQuery::settle()
{
    if (m_changed.isEmpty())
        return;
    const QList<QUuid> changed = std::exchange(m_changed, {});
    forgetChanged();
    if (changed.size() == 1) {
        place(changed.first());
        return;
    }
    // Beyond a few notes, each placed on its own would shift the list once
    // per note.
    constexpr qsizetype placedOneByOne = 16;
    if (changed.size() > placedOneByOne) {
        mergeBack(changed);
        return;
    }
    // The changed notes leave the list, which then sorts as it should, and
    // come back one by one.
    for (const QUuid &id : changed)
        m_ids.removeOne(id);
    for (const QUuid &id : changed) {
        const std::optional<qsizetype> position = m_indexes.position(id);
        if (position && includes(*position))
            insert(*position);
    }
}

bool NoteListQuery::keptInOrder(const QList<QUuid> &changed) const
{
    const QSet<QUuid> moving(changed.cbegin(), changed.cend());
    // Where the changed notes are listed; a changed note not listed may
    // have come into the list.
    QList<qsizetype> listedAt;
    listedAt.reserve(changed.size());
    for (qsizetype at = 0; at < m_ids.size(); ++at) {
        if (moving.contains(m_ids.at(at)))
            listedAt.append(at);
    }
    if (listedAt.size() != moving.size())
        return false;
    // Each changed note still belongs and still sorts after the note before
    // it and before the note after it; the others keep their order. Changed
    // notes mostly stand together: the note after one is the next one
    // looked at, and its position, read for the pair, is read once.
    qsizetype lastAt = -1;
    std::optional<qsizetype> lastPosition;
    const auto positionAt = [&](qsizetype at) {
        if (at != lastAt) {
            lastAt = at;
            lastPosition = m_indexes.position(m_ids.at(at));
        }
        return lastPosition;
    };
    qsizetype checkedUpTo = -1; // the pairs before this index are checked
    for (const qsizetype at : std::as_const(listedAt)) {
        const std::optional<qsizetype> position = positionAt(at);
        if (!position || !includes(*position))
            return false;
        for (qsizetype first = std::max(at - 1, checkedUpTo); first <= at; ++first) {
            if (first < 0 || first + 1 >= m_ids.size())
                continue;
            const std::optional<qsizetype> a = first == at ? position : positionAt(first);
            const std::optional<qsizetype> b = first == at ? positionAt(at + 1) : position;
            if (!a || !b || !precedes(*a, *b))
                return false;
        }
        checkedUpTo = at + 1;
    }
    return true;
}

void NoteListQuery::mergeBack(const QList<QUuid> &changed)
{
    // Notes changed alike (pinned, moved together) most often keep their
    // places: the list is then left as it is.
    if (keptInOrder(changed))
        return;
    QSet<QUuid> moving(changed.cbegin(), changed.cend());
    QList<qsizetype> staying;
    staying.reserve(m_ids.size());
    QList<qsizetype> back;
    back.reserve(changed.size());
    const auto comeBack = [&](const QUuid &id) {
        const std::optional<qsizetype> position = m_indexes.position(id);
        if (position && includes(*position))
            back.append(*position);
    };
    // The changed notes that were listed come back in their old order, which
    // a change of many notes alike (pinned, moved) most often keeps.
    for (const QUuid &id : std::as_const(m_ids)) {
        if (moving.remove(id)) {
            comeBack(id);
        } else if (const std::optional<qsizetype> position = m_indexes.position(id)) {
            staying.append(*position);
        }
    }
    for (const QUuid &id : changed) {
        if (moving.contains(id))
            comeBack(id);
    }
    const auto before = [this](qsizetype a, qsizetype b) {
        return precedes(a, b);
    };
    if (!std::is_sorted(back.cbegin(), back.cend(), before))
        std::sort(back.begin(), back.end(), before);
    QList<qsizetype> merged(staying.size() + back.size());
    std::merge(staying.cbegin(), staying.cend(), back.cbegin(), back.cend(), merged.begin(),
               before);
    m_ids.clear();
    m_ids.reserve(merged.size());
    for (const qsizetype position : std::as_const(merged))
        m_ids.append(m_notes.at(position).id);
}

void NoteListQuery::place(const QUuid &id)
{
    const std::optional<qsizetype> position = m_indexes.position(id);
    const qsizetype at = m_ids.indexOf(id);
    if (!position) {
        if (at >= 0)
            m_ids.remove(at);
        return;
    }
    const Note &note = m_notes.at(*position);
    const bool included = includesBesidesText(note)
                          && (m_query->text.isEmpty()
                              || m_indexes.text().matchesEdited(*position, note, m_query->text));
    // A note still listed between the same neighbours keeps its place, and
    // the list is left as it is (not copied away from those who share it).
    if (included && at >= 0 && staysBetweenNeighbours(at, *position))
        return;
    if (at >= 0)
        m_ids.remove(at);
    if (included)
        insert(*position);
}

bool NoteListQuery::staysBetweenNeighbours(qsizetype at, qsizetype position) const
{
    if (at > 0) {
        const std::optional<qsizetype> previous = m_indexes.position(m_ids.at(at - 1));
        if (!previous || !precedes(*previous, position))
            return false;
    }
    if (at + 1 < m_ids.size()) {
        const std::optional<qsizetype> next = m_indexes.position(m_ids.at(at + 1));
        if (!next || !precedes(position, *next))
            return false;
    }
    return true;
}

void NoteListQuery::appended()
{
    if (!m_query)
        return;
    settle(); // a note is placed among notes in their places
    if (includes(m_notes.size() - 1))
        insert(m_notes.size() - 1);
}

void NoteListQuery::removedMany(const QSet<QUuid> &ids)
{
    if (!m_query)
        return;
    // The notes that stay keep their order.
    m_ids.removeIf([&ids](const QUuid &id) { return ids.contains(id); });
    if (m_changed.isEmpty())
        return;
    m_changed.removeIf([&ids](const QUuid &id) { return ids.contains(id); });
    m_changedSet.clear();
    m_changedSetBehind = true;
}

void NoteListQuery::removed(const QUuid &id)
{
    if (!m_query)
        return;
    m_ids.removeOne(id);
    if (changedSet().remove(id))
        m_changed.removeOne(id);
}
