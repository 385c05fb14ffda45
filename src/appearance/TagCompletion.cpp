#include "appearance/TagCompletion.h"

#include "store/Store.h"

#include <QSet>

#include <algorithm>

QString TagCompletion::normalize(const QString &text)
{
    return Store::normalizeTag(text);
}

QStringList TagCompletion::matches(const Store &store, const QString &query,
                                   const QStringList &excluded, int limit)
{
    const QString q = normalize(query);
    if (q.isEmpty())
        return recent(store.notes(), excluded, 4);
    QList<TagInfo> prefix;
    QList<TagInfo> inside;
    for (const TagInfo &tag : store.allTags()) {
        if (excluded.contains(tag.name) || tag.name == q)
            continue;
        if (tag.name.startsWith(q))
            prefix.append(tag);
        else if (tag.name.contains(q))
            inside.append(tag);
    }
    const auto byCount = [](const TagInfo &a, const TagInfo &b) {
        return a.count > b.count;
    };
    std::stable_sort(prefix.begin(), prefix.end(), byCount);
    std::stable_sort(inside.begin(), inside.end(), byCount);
    QStringList result;
    for (const QList<TagInfo> *group : {&prefix, &inside}) {
        for (const TagInfo &tag : *group) {
            if (result.size() >= limit)
                return result;
            result.append(tag.name);
        }
    }
    return result;
}

QStringList TagCompletion::recent(const QList<Note> &notes, const QStringList &excluded, int limit)
{
    QStringList result;
    if (limit < 1)
        return result;
    const QSet<QString> left(excluded.begin(), excluded.end());
    // Only notes with a tag to offer take part; the latest of them are
    // sorted a few at a time, as many as the tags asked for need.
    struct Candidate
    {
        const Note *note;
        qsizetype index;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const Note &note = notes.at(i);
        if (std::any_of(note.tags.cbegin(), note.tags.cend(),
                        [&left](const QString &tag) { return !left.contains(tag); }))
            candidates.append({&note, i});
    }
    const auto later = [](const Candidate &a, const Candidate &b) {
        if (a.note->updatedAt != b.note->updatedAt)
            return a.note->updatedAt > b.note->updatedAt;
        return a.index < b.index;
    };
    for (qsizetype sorted = std::min<qsizetype>(32, candidates.size());;
         sorted = std::min(sorted * 4, candidates.size())) {
        std::partial_sort(candidates.begin(), candidates.begin() + sorted, candidates.end(), later);
        QSet<QString> seen = left;
        result.clear();
        for (qsizetype i = 0; i < sorted; ++i) {
            for (const QString &tag : candidates.at(i).note->tags) {
                if (seen.contains(tag))
                    continue;
                seen.insert(tag);
                result.append(tag);
                if (result.size() >= limit)
                    return result;
            }
        }
        if (sorted == candidates.size())
            return result;
    }
}

TagCompletion::Suggestions TagCompletion::suggestionsFor(const Store &store, const QUuid &noteID,
                                                         const QString &query)
{
    const std::optional<Note> note = store.note(noteID);
    const QStringList excluded = note ? note->tags : QStringList();
    return {query.isEmpty(), matches(store, query, excluded, 6)};
}

TagCompletion::LabelParts TagCompletion::labelParts(const QString &tag, const QString &query)
{
    const QString typed = normalize(query);
    if (!query.isEmpty() && tag.startsWith(typed))
        return {u'#' + typed, tag.mid(typed.size())};
    return {QString(), u'#' + tag};
}
