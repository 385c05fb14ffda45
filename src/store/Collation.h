#pragma once

#include <QString>

// How the library orders names of notes, folders and tags: the user's
// locale, case and width ignored except to break ties, runs of digits
// compared by their numeric value ("Cartella 2" before "Cartella 10").
namespace Collation {

// Negative, zero or positive, like QString::compare.
int localizedStandardCompare(const QString &left, const QString &right);

inline bool localizedStandardLess(const QString &left, const QString &right)
{
    return localizedStandardCompare(left, right) < 0;
}

} // namespace Collation
