#pragma once

// The file form of one drawing: one compact JSON object in UTF-8, keys sorted,
// dates in ISO 8601 to the whole second in UTC, optional fields left out.
// CanvaFile.cpp writes it, CanvaFileReader.cpp reads it.

#include "canvas/CanvaModel.h"
#include "model/JsonPieceStream.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace CanvaFile {

// The file's bytes, or nothing (with the reason in *error) when the drawing
// holds a number that JSON cannot express (not a number, or infinite).
std::optional<QByteArray> encode(const CanvaDoc &doc, QString *error = nullptr);

// The most one drawing may hold once read, far beyond any drawing made by
// hand: they bound the memory a file written by anyone can make the program
// take, whatever its size on disk.
struct DecodeLimits
{
    qsizetype elements = 200'000;
    qsizetype points = 4'000'000; // over all the elements
    qsizetype textCharacters = 16 * 1024 * 1024; // over all the elements
};

// Why decode gave no drawing.
enum class DecodeFailure {
    NotJson, // the file is not a JSON document at all
    Malformed, // a JSON document that breaks the format, perhaps from a newer version
    TooLarge, // the drawing holds more than the limits allow
};

// The drawing, or nothing when any part of the file breaks the format: a
// missing required key, a wrong type, an unknown case name, a bad date or
// id, an integer out of range or a number that is not finite; or when it
// holds more than limits allow, found before the elements take their memory
// (the first limit passed stops the reading, whatever else is wrong). The
// file is read as it is parsed, into the drawing, with no tree of it in
// between. Unknown keys are passed over; null reads as an absent key; of a
// key written twice the last counts. There is no partly read drawing.
// *error says where it went wrong (for a drawing too large, in Italian, as
// "più di 200000 elementi") and *failure which of the three it was.
std::optional<CanvaDoc> decode(const QByteArray &bytes, QString *error = nullptr,
                               DecodeFailure *failure = nullptr, const DecodeLimits &limits = {});

// The same from a file read a piece at a time, never held whole. When
// *needsWholeBytes comes back true the file holds escaped lone surrogates,
// which only a reading of its whole bytes takes in: decode(bytes) then.
// A piece that cannot be read ends the reading as the end of the file would;
// the caller tells that apart from the file's own faults.
std::optional<CanvaDoc> decode(const JsonPieceStream::NextPiece &next, bool *needsWholeBytes,
                               QString *error = nullptr, DecodeFailure *failure = nullptr,
                               const DecodeLimits &limits = {});

// Whether every number of the drawing is finite.
bool isFinite(const CanvaDoc &doc);

} // namespace CanvaFile
