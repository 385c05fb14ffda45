#pragma once

#include <QString>

// The order in which names of folders, notes and tags are shown: the user's
// locale, case ignored, runs of digits compared by their value ("f2" before
// "f10"), as file browsers sort names.
namespace NameCollation {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString &a, const QString &b);

} // namespace NameCollation
