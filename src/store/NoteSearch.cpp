#include "store/NoteSearch.h"

#include "store/NoteTextIndex.h"

#include <QCollator>

#include <algorithm>
#include <vector>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The user's locale; the bare C locale (no language set in the environment)
// would compare code points, so names then sort by the English rules, which
// still fold case and compare runs of digits by value.
QCollator nameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

template<typename Less>
QList<Note> stableSorted(const QList<Note> &notes, Less less)
{
    QList<const Note *> order;
    order.reserve(notes.size());
    for (const Note &note : notes)
        order.append(&note);
    std::stable_sort(order.begin(), order.end(),
                     [&](const Note *a, const Note *b) { return less(*a, *b); });
    QList<Note> sorted;
    sorted.reserve(order.size());
    for (const Note *note : std::as_const(order))
        sorted.append(*note);
    return sorted;
}

bool laterUpdate(const Note &a, const Note &b)
{
    return a.updatedAt > b.updatedAt;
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

bool matches(const Note &note, const QString &query)
{
    if (note.title.contains(query, Qt::CaseInsensitive)
        || note.body.contains(query, Qt::CaseInsensitive))
        return true;
    return std::any_of(note.tags.cbegin(), note.tags.cend(), [&](const QString &tag) {
        return tag.contains(query, Qt::CaseInsensitive);
    });
}

bool isUnfiled(const Note &note)
{
    return !note.folderID && !note.sectionID && !note.journalDay;
}

NoteOrder orderFromRaw(const QString &raw)
{
    return noteOrders.fromRaw(raw).value_or(NoteOrder::Modified);
}

void sortForList(QList<Note> &notes, NoteOrder order)
{
    const auto pinnedFirst = [](const Note &a, const Note &b) {
        return a.pinned && !b.pinned;
    };
    switch (order) {
    case NoteOrder::Modified:
    case NoteOrder::Created: {
        const bool created = order == NoteOrder::Created;
        notes = stableSorted(notes, [&](const Note &a, const Note &b) {
            if (a.pinned != b.pinned)
                return pinnedFirst(a, b);
            return created ? a.createdAt > b.createdAt : a.updatedAt > b.updatedAt;
        });
        return;
    }
    case NoteOrder::Title: {
        // One sort key per note: the collator's comparisons then cost a
        // byte compare each.
        const QCollator collator = nameCollator();
        struct Keyed
        {
            const Note *note;
            QCollatorSortKey key;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(notes.size());
        for (const Note &note : std::as_const(notes))
            keyed.push_back({&note, collator.sortKey(note.displayTitle())});
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.note->pinned != b.note->pinned)
                return a.note->pinned;
            return a.key.compare(b.key) < 0;
        });
        QList<Note> result;
        result.reserve(qsizetype(keyed.size()));
        for (const Keyed &entry : keyed)
            result.append(*entry.note);
        notes = result;
        return;
    }
    }
}

QList<Note> inScope(const QList<Note> &notes, const SidebarItem &scope,
                    const QSet<QUuid> &sectionFolders)
{
    QList<Note> result;
    const auto keep = [&](auto predicate) {
        for (const Note &note : notes) {
            if (predicate(note))
                result.append(note);
        }
    };
    switch (scope.kind) {
    case SidebarItem::Kind::All:
        return notes;
    case SidebarItem::Kind::Pinned:
        keep([](const Note &note) { return note.pinned; });
        break;
    case SidebarItem::Kind::Recent:
        break;
    case SidebarItem::Kind::Unfiled:
        keep(isUnfiled);
        break;
    case SidebarItem::Kind::Section:
        keep([&](const Note &note) {
            return note.folderID && sectionFolders.contains(*note.folderID);
        });
        break;
    case SidebarItem::Kind::Folder:
        keep([&](const Note &note) { return note.folderID == scope.id; });
        break;
    case SidebarItem::Kind::Tag:
        keep([&](const Note &note) { return note.tags.contains(scope.tag); });
        break;
    }
    return result;
}

QList<Note> refine(const QList<Note> &notes, const QString &searchText, const NoteFilter &filter,
                   const QDateTime &now, NoteTextIndex *index)
{
    const QString query = trimmedQuery(searchText);
    const bool filtering = filter.isActive();
    if (query.isEmpty() && !filtering)
        return notes;
    QList<Note> result;
    for (const Note &note : notes) {
        if (!query.isEmpty() && !(index ? index->matches(note, query) : matches(note, query)))
            continue;
        if (filtering && !filter.passes(note, now))
            continue;
        result.append(note);
    }
    return result;
}

QList<Note> search(const QList<Note> &notes, const QString &query, const NoteFilter &filter,
                   const QDateTime &now, NoteTextIndex *index)
{
    const QString trimmed = trimmedQuery(query);
    QList<Note> kept;
    for (const Note &note : notes) {
        const bool textMatches =
                trimmed.isEmpty()
                || (index ? index->matches(note, trimmed) : matches(note, trimmed));
        if (textMatches && filter.passes(note, now))
            kept.append(note);
    }
    return stableSorted(kept, laterUpdate);
}

bool isEmptyNote(const Note &note)
{
    return isBlankText(note.title) && isBlankText(note.body) && note.attachments.isEmpty();
}

QList<Note> latest(const QList<Note> &notes, qsizetype limit)
{
    QList<Note> kept;
    for (const Note &note : notes) {
        if (!isEmptyNote(note))
            kept.append(note);
    }
    QList<Note> sorted = stableSorted(kept, laterUpdate);
    sorted.resize(clampedLimit(limit, sorted.size()));
    return sorted;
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
