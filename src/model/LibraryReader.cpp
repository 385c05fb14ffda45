#include "model/LibraryReader.h"

#include "model/JsonParseErrors.h"
#include "model/JsonPieceStream.h"
#include "model/JsonStandIns.h"
#include "model/LibraryDecoder.h"
#include "model/NoteWorkers.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::Literals::StringLiterals;

using namespace LibraryDecoding;

namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool onlyWhitespace(QByteArrayView rest)
{
    return std::all_of(rest.cbegin(), rest.cend(), isWhitespace);
}

// Iterative: nesting costs no call stack, however deep.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag
                                | rapidjson::kParseStopWhenDoneFlag;

// A UTF-8 byte order mark is skipped, as JSON readers commonly do.
constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

// The first byte in [at, end) of the class Bytes, or end: sixteen bytes at a
// time where the processor can, then one by one. Bytes::in marks a block's
// bytes of the class, Bytes::is tells one.
template<typename Bytes>
const char *firstOf(const char *at, const char *end)
{
#ifdef __SSE2__
    while (end - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const int found = _mm_movemask_epi8(Bytes::in(block));
        if (found != 0)
            return at + __builtin_ctz(unsigned(found));
        at += 16;
    }
#endif
    while (at < end && !Bytes::is(*at))
        ++at;
    return at;
}

// Where a text's plain bytes stop: a quote, a backslash or a control character.
struct TextStop
{
    static bool is(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }
#ifdef __SSE2__
    static __m128i in(__m128i bytes)
    {
        // A byte is below 0x20 when the larger of it and 0x1F is 0x1F.
        const __m128i control = _mm_set1_epi8(0x1F);
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                            _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
    }
#endif
};

// The bytes a note's end is looked for by: a quote, a backslash or a brace.
struct NoteMark
{
    static bool is(char c) { return c == '"' || c == '\\' || c == '{' || c == '}'; }
#ifdef __SSE2__
    static __m128i in(__m128i bytes)
    {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'))));
    }
#endif
};

// The library's input stream, which also tells where each note stands, with
// the fingerprint of its bytes, which it keeps while a note goes on from one
// piece to the next.
class PieceStream : public JsonPieceStream, public NotePlaces
{
public:
    // inputBytes: the input's length, or a negative number when not known.
    PieceStream(const NextPiece &next, qint64 inputBytes)
        : JsonPieceStream(next)
        , m_inputBytes(inputBytes)
    { }

    // Whether the places told match the input: the parser tells of a note
    // at its braces.
    bool placesRight() const { return m_placesRight; }

    void noteBegins() override
    {
        m_placesRight = m_placesRight && Peek() == '{';
        m_noteAt = qint64(Tell());
        m_noteFrom = m_current;
        m_noteBytes.clear();
        m_longNote = PageBuffer();
        m_inNote = true;
    }
    // The parser takes the opening brace after it told of it, then skips
    // whitespace: the skip goes on to the closing brace first.
    void passOverNote() override { m_passingOver = true; }
    FileSpan noteEnds(QByteArrayView *noteBytes) override
    {
        m_placesRight = m_placesRight && m_inNote && Peek() == '}';
        m_inNote = false;
        const QByteArrayView here(m_noteFrom, m_current + 1 - m_noteFrom);
        const qint64 length = qint64(Tell()) + 1 - m_noteAt;
        if (!gathered().isEmpty())
            gather(here);
        const QByteArrayView bytes = gathered().isEmpty() ? here : gathered();
        m_placesRight = m_placesRight && bytes.size() == length;
        if (noteBytes) {
            *noteBytes = bytes;
            return {m_noteAt, length, 0};
        }
        return {m_noteAt, length, FileSpan::fingerprintOf(bytes)};
    }
    PageBuffer takeNoteBytes() override { return std::exchange(m_longNote, {}); }
    // The note being read, if one is: where it began, and its bytes so far.
    qint64 noteAt() const { return m_noteAt; }
    QByteArray noteReadSoFar() const
    {
        if (!m_inNote)
            return {};
        return gathered().toByteArray().append(QByteArrayView(m_noteFrom, m_current - m_noteFrom));
    }
    // Skips whitespace, as RapidJSON's own skip does (see below), over the
    // piece sixteen bytes at a time where the processor can, rather than
    // byte by byte through Peek and Take: a library file written indented is
    // a third spaces.
    void skipWhitespace()
    {
        if (std::exchange(m_passingOver, false))
            goToNoteEnd();
        for (;;) {
#if defined(RAPIDJSON_SSE2) || defined(RAPIDJSON_SSE42) || defined(RAPIDJSON_NEON)
            m_current = rapidjson::SkipWhitespace_SIMD(m_current, m_last);
#else
            while (m_current < m_last && isWhitespace(*m_current))
                ++m_current;
#endif
            // The piece's last byte: taking it may load the next piece.
            if (m_current < m_last || !isWhitespace(*m_current))
                return;
            Take();
        }
    }
    // Copies to out the bytes of a string up to the first that needs a look
    // of its own (a quote, a backslash or a control character), within this
    // piece and sixteen at a time where the processor can, rather than byte
    // by byte through Peek and Take: the notes' texts are most of the file.
    // The piece's last byte is left to Take, which may load the next piece.
    template<typename Out>
    void copyPlainText(Out &out)
    {
        const char *end = firstOf<TextStop>(m_current, m_last);
        const auto length = rapidjson::SizeType(end - m_current);
        if (length == 0)
            return;
        std::memcpy(out.Push(length), m_current, length);
        m_current = end;
    }
    // Skips whitespace up to the end; false when something else comes
    // first. A read that failed is told by readFailed().
    bool onlyWhitespaceLeft()
    {
        while (!(m_ended && m_current == &m_nul)) {
            if (!isWhitespace(Take()))
                return false;
        }
        return true;
    }

private:
    // Gathered notes longer than this go on in pages of their own.
    static constexpr qsizetype pagedNoteBytes = NoteHandOff::longNoteBytes / 4;

    // Goes on to the brace outside texts that closes the note's, or to the
    // end. In JSON the braces outside texts pair up, so the parser meets a
    // fault of the note's JSON there or before: the note's bytes up to
    // there, read alone, fail where the whole input fails.
    void goToNoteEnd()
    {
        int depth = 1;
        bool inText = false;
        bool escaped = false; // the next byte, in a text
        for (;;) {
            const char *end = m_current;
            while (end <= m_last) {
                if (escaped) {
                    escaped = false;
                    ++end;
                    continue;
                }
                end = firstOf<NoteMark>(end, m_last + 1);
                if (end > m_last)
                    break;
                const char c = *end;
                if (inText) {
                    inText = c != '"';
                    escaped = c == '\\';
                } else if (c == '"') {
                    inText = true;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}' && --depth == 0) {
                    m_current = end;
                    return;
                }
                ++end;
            }
            // The piece's last byte: taking it loads the next piece.
            m_current = m_last;
            Take();
            if (m_ended && m_current == &m_nul)
                return;
        }
    }
    void pieceEnds() override
    {
        if (m_inNote)
            gather(QByteArrayView(m_noteFrom, m_last + 1 - m_noteFrom));
    }
    // The bytes of the note being read gathered from the pieces before.
    QByteArrayView gathered() const
    {
        return m_longNote.isNull() ? QByteArrayView(m_noteBytes) : m_longNote.view();
    }
    // Adds bytes of the note being read, in a growing array at first. A
    // note seen to be long goes on in pages of its own, with room up to the
    // input's end (and a byte more, for whoever reads it to end it with a
    // NUL): a long note grown by copies, page after fresh page, took as
    // long to gather as the rest of a library to read.
    void gather(QByteArrayView part)
    {
        if (m_longNote.isNull() && m_noteBytes.size() + part.size() < pagedNoteBytes) {
            m_noteBytes.append(part);
            return;
        }
        if (m_longNote.append(part))
            return;
        const qsizetype needed = gathered().size() + part.size() + 1;
        const qint64 toEnd = m_inputBytes - m_noteAt + 1;
        PageBuffer larger(std::max<qint64>(toEnd, 2 * needed));
        if (larger.append(gathered()) && larger.append(part)) {
            m_longNote = std::move(larger);
            m_noteBytes.clear();
        } else {
            // No room to be had: the array grows, as for a short note.
            if (!m_longNote.isNull()) {
                m_noteBytes = m_longNote.view().toByteArray();
                m_longNote = PageBuffer();
            }
            m_noteBytes.append(part);
        }
    }

    void pieceBegins() override
    {
        m_noteFrom = m_first;
    }

    // The note being read: where it began, in the input and in this piece,
    // and its bytes in the pieces before.
    bool m_inNote = false;
    qint64 m_noteAt = 0;
    const char *m_noteFrom = nullptr;
    QByteArray m_noteBytes;
    PageBuffer m_longNote; // instead of m_noteBytes, for a long note
    const qint64 m_inputBytes;
    bool m_placesRight = true;
    bool m_passingOver = false; // asked to pass over the note begun
};

} // namespace

namespace rapidjson {

// The parser skips whitespace through this, between every two tokens.
template<>
inline void SkipWhitespace(PieceStream &stream)
{
    stream.skipWhitespace();
}

// The parser copies a string's plain bytes through this before it looks at
// the rest one by one.
template<>
template<>
inline void
GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(PieceStream &stream,
                                                                     StackStream<char> &out)
{
    stream.copyPlainText(out);
}

} // namespace rapidjson

namespace {

// Reads the input from stream; offsets in errors are counted from base. Sets
// *invalidText when the input holds text that is not valid UTF-8.
template<typename Stream, typename RestIsWhitespace>
std::optional<Decoder> decode(Stream &stream, qsizetype base,
                              const RestIsWhitespace &restIsWhitespace, Decoder::Target target,
                              bool standIns, QString *error, bool *invalidText,
                              NotePlaces *places = nullptr, NoteWorkers *workers = nullptr)
{
    const auto fail = [error](const QString &why) -> std::optional<Decoder> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Decoder decoder =
            workers ? Decoder(target, standIns, workers->now()) : Decoder(target, standIns);
    decoder.places = places;
    decoder.handOff = workers;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<parseFlags>(stream, decoder);
    if (workers) {
        // Text that is not UTF-8 or not JSON in a note handed over, or in the
        // one where the reading stopped, stops the reading there, as if met
        // on the way: what the reading met after it does not count.
        std::optional<NoteWorkers::Stop> stop = workers->finish();
        if constexpr (std::is_same_v<Stream, PieceStream>) {
            const QByteArray unfinished = stream.noteReadSoFar();
            if (!stop && result.IsError() && !unfinished.isEmpty()) {
                Decoder noteDecoder(Decoder::Target::Note, false, decoder.now());
                stop = NoteWorkers::build(noteDecoder, unfinished.constData(), stream.noteAt())
                               .stop;
            }
        }
        if (stop && !stop->invalidText)
            return fail(stop->error);
        if (stop)
            decoder.invalidText = true;
    }
    if (decoder.invalidText
        || result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
        *invalidText = true;
        return fail(u"JSON non valido: un testo non è UTF-8 valido"_s);
    }
    if (decoder.failure)
        return fail(*decoder.failure);
    if (result.IsError()) {
        return fail(JsonParseErrors::describe(result.Code(), qint64(result.Offset()) + base));
    }
    // The parser stops after the value, or at a NUL byte.
    const qsizetype end = base + qsizetype(stream.Tell());
    if (!decoder.finished || !restIsWhitespace(end))
        return fail(u"JSON non valido: dopo il valore principale segue altro (posizione %1)"_s.arg(
                end));
    return decoder;
}

std::optional<Decoder> decodeWhole(const QByteArray &json, Decoder::Target target, bool standIns,
                                   QString *error, bool *retryWithStandIns)
{
    const qsizetype start = json.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    rapidjson::StringStream stream(json.constData() + start);
    bool invalidText = false;
    std::optional<Decoder> decoded = decode(
            stream, start,
            [&json](qsizetype end) { return onlyWhitespace(QByteArrayView(json).sliced(end)); },
            target, standIns, error, &invalidText);
    *retryWithStandIns = invalidText && !standIns && JsonStandIns::needed(QByteArrayView(json));
    return decoded;
}

std::optional<Decoder> decodeAll(const QByteArray &json, Decoder::Target target, QString *error)
{
    bool retry = false;
    std::optional<Decoder> decoded = decodeWhole(json, target, false, error, &retry);
    if (!decoded && retry)
        decoded =
                decodeWhole(JsonStandIns::apply(QByteArrayView(json)), target, true, error, &retry);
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

std::optional<Library> library(const NextPiece &next, QString *error, bool *needsWholeBytes,
                               NoteSpans *spans, int helpers, qint64 inputBytes)
{
    PieceStream stream(next, inputBytes);
    *needsWholeBytes = false;
    std::optional<NoteWorkers> workers;
    if (helpers != 0)
        workers.emplace(helpers < 0 ? NoteWorkers::helpersForMachine() : helpers,
                        QDateTime::currentDateTimeUtc());
    std::optional<Decoder> decoded = decode(
            stream, 0, [&stream](qsizetype) { return stream.onlyWhitespaceLeft(); },
            Decoder::Target::Library, false, error, needsWholeBytes,
            spans || workers ? &stream : nullptr, workers ? &*workers : nullptr);
    if (!decoded || stream.readFailed())
        return std::nullopt;
    if (spans) {
        // A list given as null after one given as a list, say, leaves spans
        // that no note has: none is trusted then.
        const bool known = stream.placesRight()
                           && decoded->noteSpans.size() == decoded->library.notes.size()
                           && decoded->trashSpans.size() == decoded->library.trash.size();
        *spans = known ? NoteSpans{std::move(decoded->noteSpans), std::move(decoded->trashSpans)}
                       : NoteSpans{};
    }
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
