#pragma once

#include "model/RapidJsonReader.h"

#include <QString>

// The reasons the JSON parser gives for refusing its input, said in Italian
// for the messages that reach the user.
namespace JsonParseErrors {

// A sentence without a final stop, such as "manca una virgola o una ']' dopo
// un elemento di una lista".
QString reason(rapidjson::ParseErrorCode code);

// "JSON non valido: <reason> (posizione <offset>)", the offset counted in
// bytes from the start of the file.
QString describe(rapidjson::ParseErrorCode code, qint64 offset);

} // namespace JsonParseErrors
