#pragma once

// Tag completion over the live notes: the normal form of a tag, completions
// of typed text and recently used tags. Reads only; kept free of widgets.

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class Store;

namespace TagCompletion {

// Trimmed, leading "#" signs dropped, lower case, runs of white space
// joined by "-". May be empty.
QString normalize(const QString &text);

// Up to limit tags that begin with the normalized query, then tags that
// hold it elsewhere, each group by count. Counts and the order of equal
// counts are those of the store's tags in use (Store::allTags). An empty
// query gives up to four recent tags instead (Store::recentTags).
QStringList matches(const Store &store, const QString &query, const QStringList &excluded,
                    int limit);

// What the suggestion row under a note's tag field shows.
struct Suggestions
{
    bool recentOnly = false; // the query as typed is empty: caption "Recenti"
    QStringList tags;
};
Suggestions suggestionsFor(const Store &store, const QUuid &noteID, const QString &query);

// A suggestion's label: the typed part in bold, the rest regular.
struct LabelParts
{
    QString bold; // "#" and the normalized query, or empty
    QString regular; // the rest of the tag, or "#" and the whole tag
};
LabelParts labelParts(const QString &tag, const QString &query);

} // namespace TagCompletion
