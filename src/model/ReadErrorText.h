#pragma once

#include <QString>

// The library and drawing readers' reasons for refusing a file, which name
// the JSON they met ("notes[0]: \"title\": not a string"), said as Italian
// for the user ("nota 1: il campo \"title\" non è un testo"). Lists count
// from 1, as a reader does. A reason in any other form (the parser's, the
// file system's, already in Italian) comes back as it is.
namespace ReadErrorText {

QString inItalian(const QString &reason);

} // namespace ReadErrorText
