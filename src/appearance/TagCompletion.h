#pragma once

// Tag completion over the live notes: the normal form of a tag, the tags in
// use with their counts, completions of typed text and recently used tags.
// Reads only; kept free of widgets.

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace TagCompletion {

// Trimmed, leading "#" signs dropped, lower case, runs of white space
// joined by "-". May be empty.
QString normalize(const QString &text);

// The file manager's order of names (NameCollation): case ignored, runs of digits by their
// value, the rest by the current locale. Negative, zero or positive.
int finderCompare(const QString &a, const QString &b);

// Each distinct tag of the notes with the number of notes that carry it, by
// name as the file manager sorts (case ignored, digits by value).
QList<TagInfo> allTags(const QList<Note> &notes);

// Up to limit tags that begin with the normalized query, then tags that
// hold it elsewhere, each group by count; an empty query gives up to four
// recent tags instead.
QStringList matches(const QList<Note> &notes, const QString &query, const QStringList &excluded,
                    int limit);

// Distinct tags of the most recently updated notes first, up to limit.
QStringList recent(const QList<Note> &notes, const QStringList &excluded, int limit);

// What the suggestion row under a note's tag field shows.
struct Suggestions
{
    bool recentOnly = false; // the query as typed is empty: caption "Recenti"
    QStringList tags;
};
Suggestions suggestionsFor(const QList<Note> &notes, const QUuid &noteID, const QString &query);

// A suggestion's label: the typed part in bold, the rest regular.
struct LabelParts
{
    QString bold; // "#" and the normalized query, or empty
    QString regular; // the rest of the tag, or "#" and the whole tag
};
LabelParts labelParts(const QString &tag, const QString &query);

} // namespace TagCompletion
