#include "appearance/TagCompletion.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Splits text into runs of digits and runs of everything else.
QStringList runs(const QString &text)
{
    QStringList parts;
    for (const QChar character : text) {
        const bool digit = character.isDigit();
        if (parts.isEmpty() || parts.last().at(0).isDigit() != digit)
            parts.append(QString());
        parts.last().append(character);
    }
    return parts;
}

int compareNumbers(const QString &a, const QString &b)
{
    const auto significant = [](const QString &digits) {
        qsizetype zeros = 0;
        while (zeros + 1 < digits.size() && digits.at(zeros) == u'0')
            ++zeros;
        return digits.mid(zeros);
    };
    const QString x = significant(a);
    const QString y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

int TagCompletion::finderCompare(const QString &a, const QString &b)
{
    // The collator's own numeric mode is not there for every locale (the C
    // locale has none), so runs of digits are compared here by value.
    static thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    const QStringList left = runs(a);
    const QStringList right = runs(b);
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
        const bool leftDigits = left[i].at(0).isDigit();
        const bool rightDigits = right[i].at(0).isDigit();
        int order = 0;
        if (leftDigits && rightDigits)
            order = compareNumbers(left[i], right[i]);
        else
            order = collator.compare(left[i], right[i]);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return 0;
}

QString TagCompletion::normalize(const QString &text)
{
    QString trimmed = text.trimmed();
    qsizetype hashes = 0;
    while (hashes < trimmed.size() && trimmed.at(hashes) == u'#')
        ++hashes;
    const QString lowered = trimmed.mid(hashes).toLower();
    QStringList words;
    QString word;
    for (const QChar character : lowered) {
        if (character.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(character);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(u'-');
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
