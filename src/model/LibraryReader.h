#pragma once

#include "model/Models.h"
#include "model/RichDoc.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the library file, and the JSON form of a rich document, with a
// streaming parser straight into the values: no document tree is built.
//
// Reading is strict and fails as a whole: bytes that are not JSON, a required
// key that is missing or null, a present key of the wrong JSON type, a number
// that is not a whole number within the 64-bit range where an integer is
// stored, an id that is not a UUID or a date that is not an ISO 8601
// date-time each reject the whole input, with *error saying where. An
// optional key that holds null reads as absent, keys the format does not know
// are ignored, and when a key repeats within one object the last occurrence
// counts. Escaped lone surrogates ("\ud800"), which the writer produces for
// text that holds them, read back as the same UTF-16 units.
namespace LibraryReader {

std::optional<Library> library(const QByteArray &json, QString *error = nullptr);
std::optional<RichDoc> richDoc(const QByteArray &json, QString *error = nullptr);

} // namespace LibraryReader
