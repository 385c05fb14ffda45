#include "appearance/TagCompletion.h"

#include "platform/NameCollation.h"
#include "store/Store.h"

#include <QHash>
#include <QSet>

#include <algorithm>

int TagCompletion::finderCompare(const QString &a, const QString &b)
{
    const int order = NameCollation::compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString TagCompletion::normalize(const QString &text)
{
    return Store::normalizeTag(text);
}

QList<TagInfo> TagCompletion::allTags(const QList<Note> &notes)
{
    QList<TagInfo> tags;
    QHash<QString, qsizetype> positions;
    for (const Note &note : notes) {
        QSet<QString> seen;
        for (const QString &tag : note.tags) {
            if (seen.contains(tag))
                continue;
            seen.insert(tag);
            const auto it = positions.constFind(tag);
            if (it == positions.constEnd()) {
                positions.insert(tag, tags.size());
                tags.append({tag, 1});
            } else {
                ++tags[*it].count;
            }
        }
    }
    std::stable_sort(tags.begin(), tags.end(), [](const TagInfo &a, const TagInfo &b) {
        return finderCompare(a.name, b.name) < 0;
    });
    return tags;
}

QStringList TagCompletion::matches(const QList<Note> &notes, const QString &query,
                                   const QStringList &excluded, int limit)
{
    const QString q = normalize(query);
    if (q.isEmpty())
        return recent(notes, excluded, 4);
    QList<TagInfo> prefix;
    QList<TagInfo> inside;
    for (const TagInfo &tag : allTags(notes)) {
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
    QList<const Note *> ordered;
    ordered.reserve(notes.size());
    for (const Note &note : notes)
        ordered.append(&note);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Note *a, const Note *b) { return a->updatedAt > b->updatedAt; });
    QSet<QString> seen(excluded.begin(), excluded.end());
    QStringList result;
    if (limit < 1)
        return result;
    for (const Note *note : ordered) {
        for (const QString &tag : note->tags) {
            if (seen.contains(tag))
                continue;
            seen.insert(tag);
            result.append(tag);
            if (result.size() >= limit)
                return result;
        }
    }
    return result;
}

TagCompletion::Suggestions TagCompletion::suggestionsFor(const QList<Note> &notes,
                                                         const QUuid &noteID, const QString &query)
{
    QStringList excluded;
    for (const Note &note : notes) {
        if (note.id == noteID) {
            excluded = note.tags;
            break;
        }
    }
    return {query.isEmpty(), matches(notes, query, excluded, 6)};
}

TagCompletion::LabelParts TagCompletion::labelParts(const QString &tag, const QString &query)
{
    const QString typed = normalize(query);
    if (!query.isEmpty() && tag.startsWith(typed))
        return {u'#' + typed, tag.mid(typed.size())};
    return {QString(), u'#' + tag};
}
