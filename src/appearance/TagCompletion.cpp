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
        return store.recentTags(excluded, 4);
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
