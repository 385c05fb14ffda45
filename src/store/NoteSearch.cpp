#include "store/NoteSearch.h"

#include "store/TitleOrder.h"

#include "platform/FreshPages.h"
#include "platform/NameCollation.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Stable sort of positions in notes on a key computed once per note.
template<typename KeyOf, typename Less>
void stableSortPositions(const QList<Note> &notes, QList<qsizetype> &positions, KeyOf keyOf,
                         Less less)
{
    using Key = decltype(keyOf(notes.first()));
    struct Entry
    {
        Key key;
        qsizetype position;
    };
    std::vector<Entry> entries;
    FreshPages::reserveForWriting(entries, positions.size());
    for (const qsizetype position : std::as_const(positions))
        entries.push_back({keyOf(notes.at(position)), position});
    if (std::is_sorted(positions.cbegin(), positions.cend())) {
        // Positions in their stored order, the usual case: ties broken by
        // position keep that order, and the sort is made in place, without
        // the buffer of a stable sort, as large as the entries and fresh
        // memory each time.
        std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            if (less(a.key, b.key))
                return true;
            return !less(b.key, a.key) && a.position < b.position;
        });
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry &a, const Entry &b) { return less(a.key, b.key); });
    }
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i] = entries[size_t(i)].position;
}

// The notes in the order of positions; moved, not copied, when the list is
// not shared.
void arrange(QList<Note> &notes, const QList<qsizetype> &positions)
{
    QList<Note> sorted;
    sorted.reserve(notes.size());
    const bool owned = notes.isDetached();
    for (const qsizetype position : positions) {
        if (owned)
            sorted.append(std::move(notes[position]));
        else
            sorted.append(std::as_const(notes).at(position));
    }
    notes = std::move(sorted);
}

QList<qsizetype> allPositions(const QList<Note> &notes)
{
    QList<qsizetype> positions(notes.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    return positions;
}

// Stable sort on a key computed once per note.
template<typename KeyOf, typename Less>
void stableSortBy(QList<Note> &notes, KeyOf keyOf, Less less)
{
    QList<qsizetype> positions = allPositions(notes);
    stableSortPositions(notes, positions, keyOf, less);
    arrange(notes, positions);
}

// Later update first.
void sortByUpdate(QList<Note> &notes)
{
    stableSortBy(
            notes, [](const Note &n) { return -n.updatedAt.toMSecsSinceEpoch(); },
            std::less<qint64>());
}

} // namespace

namespace NoteSearch {

QString trimmedQuery(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString shownBody(const Note &note)
{
    const Note::HeldBody held = note.heldBody();
    if (!held.follows)
        return held.own;
    QString text;
    RichDoc::appendShownText(held.paras.cbegin(), held.paras.cend(), text);
    return text;
}

bool matches(const Note &note, const QString &query)
{
    if (note.title.contains(query, Qt::CaseInsensitive)
        || shownBody(note).contains(query, Qt::CaseInsensitive))
        return true;
    return std::any_of(note.tags.cbegin(), note.tags.cend(), [&](const QString &tag) {
        return tag.contains(query, Qt::CaseInsensitive);
    });
}

bool isUnfiled(const Note &note)
{
    return !note.folderID && !note.sectionID && !note.journalDay();
}

NoteOrder orderFromRaw(const QString &raw)
{
    return noteOrders.fromRaw(raw).value_or(NoteOrder::Modified);
}

void sortForList(QList<Note> &notes, NoteOrder order)
{
    QList<qsizetype> positions = allPositions(notes);
    sortPositionsForList(notes, positions, order);
    arrange(notes, positions);
}

void sortPositionsForList(const QList<Note> &notes, QList<qsizetype> &positions, NoteOrder order,
                          const TitleOrder *titles)
{
    switch (order) {
    case NoteOrder::Modified:
    case NoteOrder::Created: {
        const bool created = order == NoteOrder::Created;
        stableSortPositions(
                notes, positions,
                [&](const Note &n) {
                    const QDateTime &date = created ? n.createdAt : n.updatedAt;
                    return std::pair(n.pinned ? 0 : 1, -date.toMSecsSinceEpoch());
                },
                std::less<std::pair<int, qint64>>());
        return;
    }
    case NoteOrder::Title: {
        if (titles) {
            // Each note's rank in the kept order: no two notes share one.
            // Pinned first, then by rank, which no two notes share.
            const std::vector<qsizetype> &ranks = titles->ranks();
            std::vector<std::pair<qsizetype, qsizetype>> ranked; // (rank, position)
            ranked.reserve(size_t(positions.size()));
            const qsizetype pinnedAhead = notes.size();
            for (const qsizetype position : std::as_const(positions)) {
                const qsizetype rank = ranks[size_t(position)];
                ranked.emplace_back(notes.at(position).pinned ? rank - pinnedAhead : rank,
                                    position);
            }
            std::sort(ranked.begin(), ranked.end());
            for (qsizetype i = 0; i < positions.size(); ++i)
                positions[i] = ranked[size_t(i)].second;
            return;
        }
        // One collation key per note: each comparison is then a byte compare.
        const QCollator collator = NameCollation::makeCollator();
        struct TitleKey
        {
            int rank;
            QCollatorSortKey key;
        };
        stableSortPositions(
                notes, positions,
                [&](const Note &n) {
                    return TitleKey{n.pinned ? 0 : 1, collator.sortKey(n.displayTitle())};
                },
                [](const TitleKey &a, const TitleKey &b) {
                    if (a.rank != b.rank)
                        return a.rank < b.rank;
                    return a.key.compare(b.key) < 0;
                });
        return;
    }
    }
}

bool inScope(const Note &note, const SidebarItem &scope, const QSet<QUuid> &sectionFolders)
{
    switch (scope.kind) {
    case SidebarItem::Kind::All:
        return true;
    case SidebarItem::Kind::Pinned:
        return note.pinned;
    case SidebarItem::Kind::Recent:
        return false;
    case SidebarItem::Kind::Unfiled:
        return isUnfiled(note);
    case SidebarItem::Kind::Section:
        return note.folderID && sectionFolders.contains(*note.folderID);
    case SidebarItem::Kind::Folder:
        return note.folderID == scope.id;
    case SidebarItem::Kind::Tag:
        return note.tags.contains(scope.tag);
    }
    return false;
}

QList<Note> inScope(const QList<Note> &notes, const SidebarItem &scope,
                    const QSet<QUuid> &sectionFolders)
{
    if (scope.kind == SidebarItem::Kind::All)
        return notes;
    QList<Note> result;
    for (const Note &note : notes) {
        if (inScope(note, scope, sectionFolders))
            result.append(note);
    }
    return result;
}

QList<Note> refine(const QList<Note> &notes, const QString &searchText, const NoteFilter &filter,
                   const QDateTime &now)
{
    const QString query = trimmedQuery(searchText);
    const bool filtering = filter.isActive();
    if (query.isEmpty() && !filtering)
        return notes;
    QList<Note> result;
    result.reserve(notes.size());
    for (const Note &note : notes) {
        if (!query.isEmpty() && !matches(note, query))
            continue;
        if (filtering && !filter.passes(note, now))
            continue;
        result.append(note);
    }
    return result;
}

QList<Note> search(const QList<Note> &notes, const QString &query, const NoteFilter &filter,
                   const QDateTime &now)
{
    return searchFirst(notes, query, filter, now, notes.size()).first;
}

SearchPage searchFirst(const QList<Note> &notes, const QString &query, const NoteFilter &filter,
                       const QDateTime &now, qsizetype limit)
{
    const QString trimmed = trimmedQuery(query);
    QList<qsizetype> found;
    found.reserve(notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const Note &note = notes.at(i);
        if (trimmed.isEmpty() || matches(note, trimmed))
            found.append(i);
    }
    return searchFirstAmong(notes, found, filter, now, limit);
}

SearchPage searchFirstAmong(const QList<Note> &notes, const QList<qsizetype> &textHits,
                            const NoteFilter &filter, const QDateTime &now, qsizetype limit)
{
    struct Hit
    {
        qint64 updated;
        qsizetype position;
    };
    std::vector<Hit> hits;
    hits.reserve(size_t(textHits.size()));
    const bool filtering = filter.isActive();
    for (const qsizetype position : textHits) {
        const Note &note = notes.at(position);
        if (!filtering || filter.passes(note, now))
            hits.push_back({note.updatedAt.toMSecsSinceEpoch(), position});
    }
    SearchPage page;
    page.total = qsizetype(hits.size());
    const auto count = size_t(clampedLimit(limit, page.total));
    // Later update first, ties in stored order: the order of search.
    std::partial_sort(hits.begin(), hits.begin() + count, hits.end(),
                      [](const Hit &a, const Hit &b) {
                          if (a.updated != b.updated)
                              return a.updated > b.updated;
                          return a.position < b.position;
                      });
    page.first.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        page.first.append(notes.at(hits[i].position));
    return page;
}

QList<Note> latest(const QList<Note> &notes, qsizetype limit)
{
    QList<Note> kept;
    for (const Note &note : notes) {
        if (!note.isBlank())
            kept.append(note);
    }
    sortByUpdate(kept);
    kept.resize(clampedLimit(limit, kept.size()));
    return kept;
}

QList<Note> linkCandidates(const QList<Note> &notes, const QString &typed,
                           const std::optional<QUuid> &excluding, qsizetype limit)
{
    const QString query = trimmedQuery(typed);
    const QString lowerQuery = query.toLower();
    struct Candidate
    {
        const Note *note;
        bool prefix;
    };
    QList<Candidate> candidates;
    for (const Note &note : notes) {
        if (excluding && note.id == *excluding)
            continue;
        const QString title = note.displayTitle();
        if (!query.isEmpty() && !title.contains(query, Qt::CaseInsensitive))
            continue;
        candidates.append({&note, title.toLower().startsWith(lowerQuery)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) {
                         if (a.prefix != b.prefix)
                             return a.prefix;
                         return a.note->updatedAt > b.note->updatedAt;
                     });
    QList<Note> result;
    const qsizetype count = clampedLimit(limit, candidates.size());
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(*candidates.at(i).note);
    return result;
}

QHash<QUuid, int> folderCounts(const QList<Note> &notes)
{
    QHash<QUuid, int> counts;
    for (const Note &note : notes) {
        if (note.folderID)
            ++counts[*note.folderID];
    }
    return counts;
}

int countInFolders(const QList<Note> &notes, const QSet<QUuid> &folderIDs)
{
    return int(std::count_if(notes.cbegin(), notes.cend(), [&](const Note &note) {
        return note.folderID && folderIDs.contains(*note.folderID);
    }));
}

int unfiledCount(const QList<Note> &notes)
{
    return int(std::count_if(notes.cbegin(), notes.cend(), isUnfiled));
}

qsizetype clampedLimit(qsizetype limit, qsizetype available)
{
    return std::clamp<qsizetype>(limit, 0, available);
}

} // namespace NoteSearch
