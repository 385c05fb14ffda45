#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class Store;

// The Italian example library that the examples command adds to the open
// library: three sections with three folders each, eighteen notes in those
// folders and two loose notes in the inbox, dated over the forty days
// before the call.
namespace ExampleContent {

inline constexpr int sectionCount = 3;
inline constexpr int folderCount = 9;
inline constexpr int noteCount = 20;

// The name of a new example section: the name upper-cased, and when a
// section already has that name (any letter case), with " (ESEMPIO)", then
// " (ESEMPIO 2)", " (ESEMPIO 3)" and so on, the first one free.
QString sectionName(const QString &name, const QSet<QString> &takenUpper);

// The sections, folders and notes to append to a library that holds these
// sections, made at now. Nothing of the existing library is changed.
Library make(const QList<Notebook> &existing, const QDateTime &now);

// Appends one full copy of the examples to the store's library.
void addTo(Store &store, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace ExampleContent
