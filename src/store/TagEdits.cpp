/*
 * Works on the lists of tags and notes handed in, comparing tags by exact text. Only parse
 * normalises, so the other functions expect names already in normal form. Those that take notes by
 * value return the edited list and leave the caller's own untouched.
 */
#include "store/TagEdits.h"

#include "store/Collation.h"
#include "store/StoreText.h"

#include <QHash>

#include <algorithm>

QStringList TagEdits::parse(const QString &typed)
{
    QStringList tags;
    const QStringList pieces = typed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QString tag = StoreText::normalizeTag(piece);
        // A piece such as " " or "#" is not empty when split but normalises to nothing.
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

void TagEdits::appendMissing(QStringList &tags, const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        if (!tags.contains(piece))
            tags.append(piece);
    }
}

QList<Note> TagEdits::renamed(QList<Note> notes, const QString &from, const QString &to)
{
    for (Note &note : notes) {
        if (!note.tags.contains(from))
            continue;
        // Rebuilt in order, so renaming a to c in a, b, c gives c, b.
        QStringList tags;
        for (const QString &tag : std::as_const(note.tags)) {
            const QString mapped = tag == from ? to : tag;
            if (!tags.contains(mapped))
                tags.append(mapped);
        }
        note.tags = tags;
    }
    return notes;
}

QList<Note> TagEdits::removed(QList<Note> notes, const QString &name)
{
    for (Note &note : notes)
        note.tags.removeAll(name);
    return notes;
}

QList<TagInfo> TagEdits::counted(const QList<Note> &notes)
{
    QList<TagInfo> infos;
    // Index of each tag in infos, valid only until the sort below moves the entries.
    QHash<QString, qsizetype> position;
    for (const Note &note : notes) {
        for (const QString &tag : note.tags) {
            const auto found = position.constFind(tag);
            if (found != position.cend()) {
                ++infos[*found].count;
            } else {
                position.insert(tag, infos.size());
                infos.append(TagInfo{tag, 1});
            }
        }
    }
    std::stable_sort(infos.begin(), infos.end(), [](const TagInfo &a, const TagInfo &b) {
        return Collation::localizedStandardLess(a.name, b.name);
    });
    return infos;
}
