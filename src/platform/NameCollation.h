#pragma once

#include <QCollator>
#include <QString>

// The order in which names of folders, notes and tags are shown: the user's
// locale, case ignored, runs of digits compared by their value ("f2" before
// "f10"), as file browsers sort names. The one place that sets up this
// comparison; callers add their own tie-breaks.
namespace NameCollation {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString &a, const QString &b);

// A collator with these rules, for callers that keep sort keys. With
// Qt::CaseSensitive, names equal but for case are told apart (a tie-break).
// The bare C locale compares code points and knows no numeric mode, so it is
// replaced by the English rules, which still fold case and read digits.
QCollator makeCollator(Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

} // namespace NameCollation
