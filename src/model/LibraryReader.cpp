#include "model/LibraryReader.h"

#include "model/JsonStandIns.h"
#include "model/LibraryDecoder.h"

#include <rapidjson/error/en.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

using namespace LibraryDecoding;

namespace {

bool onlyWhitespace(QByteArrayView rest)
{
    return std::all_of(rest.cbegin(), rest.cend(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Iterative: nesting costs no call stack, however deep.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag
                                | rapidjson::kParseStopWhenDoneFlag;

std::optional<Decoder> decode(const QByteArray &json, Decoder::Target target, bool standIns,
                              QString *error, bool *retryWithStandIns)
{
    const auto fail = [error](const QString &why) -> std::optional<Decoder> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // A UTF-8 byte order mark is skipped, as JSON readers commonly do.
    const qsizetype start = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Decoder decoder(target, standIns);
    rapidjson::StringStream stream(json.constData() + start);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<parseFlags>(stream, decoder);
    if (decoder.invalidText
        || result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
        *retryWithStandIns = !standIns && JsonStandIns::needed(QByteArrayView(json));
        return fail(u"not JSON: text that is not valid UTF-8"_s);
    }
    if (decoder.failure)
        return fail(*decoder.failure);
    if (result.IsError()) {
        return fail(u"not JSON: "_s + QString::fromUtf8(rapidjson::GetParseError_En(result.Code()))
                    + u" at offset "_s + QString::number(qsizetype(result.Offset()) + start));
    }
    // The parser stops after the value, or at a NUL byte.
    const qsizetype end = start + qsizetype(stream.Tell());
    if (!decoder.finished || !onlyWhitespace(QByteArrayView(json).sliced(end)))
        return fail(u"not JSON: something follows the value at offset "_s + QString::number(end));
    return decoder;
}

std::optional<Decoder> decodeAll(const QByteArray &json, Decoder::Target target, QString *error)
{
    bool retry = false;
    std::optional<Decoder> decoded = decode(json, target, false, error, &retry);
    if (!decoded && retry)
        decoded = decode(JsonStandIns::apply(QByteArrayView(json)), target, true, error, &retry);
    return decoded;
}

} // namespace

namespace LibraryReader {

std::optional<Library> library(const QByteArray &json, QString *error)
{
    std::optional<Decoder> decoded = decodeAll(json, Decoder::Target::Library, error);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->library);
}

std::optional<RichDoc> richDoc(const QByteArray &json, QString *error)
{
    std::optional<Decoder> decoded = decodeAll(json, Decoder::Target::RichDoc, error);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->richDoc);
}

} // namespace LibraryReader
