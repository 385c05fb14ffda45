#pragma once

#include "model/Models.h"
#include "model/RichDoc.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

// Hands out the input piece by piece: each view stays valid until the next
// call, an empty one ends the input, nothing means it could not be read.
using NextPiece = std::function<std::optional<QByteArrayView>()>;

// Where each note of the library read stands in its bytes, list by list: a
// later write may copy a note's bytes from there while the note is unchanged,
// as they read back to it. A note whose reading took anything from the time
// of reading (no creation time) has no known span. Empty lists when the
// places are not known.
struct NoteSpans
{
    QList<FileSpan> notes;
    QList<FileSpan> trash;
};

// The library read as it arrives, without holding the whole input, with the
// result library() gives on the same bytes. A byte order mark is looked for in
// the first piece. Text that is not valid UTF-8 may still read with stand-ins,
// which only the whole bytes allow: then nothing is returned and
// *needsWholeBytes is set, for the caller to use library() on them. When
// spans is given, it receives where the notes stand. The notes are built on
// helper threads while the reading goes on (as many as the machine spares
// when helpers is negative; none, the reading's own thread alone, when 0).
// inputBytes, the input's length when known, lets a long note's bytes be
// gathered into room made for them once.
std::optional<Library> library(const NextPiece &next, QString *error, bool *needsWholeBytes,
                               NoteSpans *spans = nullptr, int helpers = -1,
                               qint64 inputBytes = -1);

} // namespace LibraryReader
