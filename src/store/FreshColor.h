#pragma once

#include <QList>

// The colour a new folder or section takes: the first candidate, in
// candidate order, that the given neighbours use least. Used values that are
// no candidate count for nothing.
namespace FreshColor {

int choose(const QList<int> &used, const QList<int> &candidates);

// Sections try the preferred section order of the user's language; folders
// try every pastel index ascending.
QList<int> candidates(bool flagFirst);

} // namespace FreshColor
