#pragma once

// Where a note's paragraphs stand in the bytes of its object, so that a long
// note's paragraphs can be built on several threads at once. Only the
// reader's own sources include this header.

#include <QByteArrayView>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace LibraryDecoding {

struct ParagraphCuts
{
    // The list of paragraphs' contents lie in [listBegin, listEnd): after its
    // opening bracket and at its closing one.
    qsizetype listBegin = 0;
    qsizetype listEnd = 0;
    // Where the pieces of the list end: each cut is the comma that parts two
    // paragraphs, the last piece ends at listEnd.
    QList<qsizetype> cuts;

    // The contents of the list in pieces of a whole number of paragraphs,
    // each ending at the first comma past pieceBytes from its start;
    // nothing when the note holds no one list of paragraphs to cut ("rich"
    // once at its top, "paras" once in it, a list of objects apart by single
    // commas, no key written with escapes there), which its reading as a
    // whole then tells.
    static std::optional<ParagraphCuts> of(QByteArrayView note, qsizetype pieceBytes);

    // The piece at index, without the commas around it.
    QByteArrayView piece(QByteArrayView note, qsizetype index) const;
    qsizetype pieceCount() const { return cuts.size() + 1; }
};

// ----- The scan -----

namespace ParagraphScan {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first quote or backslash in [at, end), or end: where a text's plain
// bytes stop.
inline const char *textStop(const char *at, const char *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const int found = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)));
        if (found != 0)
            return at + __builtin_ctz(unsigned(found));
        at += 16;
    }
#endif
    while (at < end && *at != '"' && *at != '\\')
        ++at;
    return at;
}

inline bool isStructural(char c)
{
    return c == '"' || c == '{' || c == '}' || c == '[' || c == ']' || c == ',';
}

// The first byte in [at, end) that opens a text, opens or closes a container
// or parts two values, or end.
inline const char *nextStructural(const char *at, const char *end)
{
#ifdef __SSE2__
    while (end - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const auto is = [&block](char c) {
            return _mm_cmpeq_epi8(block, _mm_set1_epi8(c));
        };
        const __m128i found = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(is('"'), is(',')), _mm_or_si128(is('{'), is('}'))),
                _mm_or_si128(is('['), is(']')));
        const int mask = _mm_movemask_epi8(found);
        if (mask != 0)
            return at + __builtin_ctz(unsigned(mask));
        at += 16;
    }
#endif
    while (at < end && !isStructural(*at))
        ++at;
    return at;
}

} // namespace ParagraphScan

inline std::optional<ParagraphCuts> ParagraphCuts::of(QByteArrayView note, qsizetype pieceBytes)
{
    const char *const first = note.data();
    const char *const end = first + note.size();
    const char *at = first;
    // The containers open, true for an object.
    QVarLengthArray<bool, 32> open;
    bool expectKey = false;
    // The value that comes is the note's rich document, or its paragraphs.
    enum class Next { Other, Rich, Paras } next = Next::Other;
    int richKeys = 0;
    int parasKeys = 0;
    bool inRich = false; // the rich document is open, two deep
    bool inList = false; // the paragraphs' list is open, three deep
    bool listSeen = false;
    bool afterParagraph = false;
    qsizetype paragraphs = 0;
    ParagraphCuts found;

    using namespace ParagraphScan;
    while (at < end) {
        if (inList && open.size() == 3) {
            // Between two paragraphs only white space and one comma.
            while (at < end && isSpace(*at))
                ++at;
            if (at == end)
                return std::nullopt;
            if (afterParagraph && *at == ',') {
                const qsizetype pieceBegin =
                        found.cuts.isEmpty() ? found.listBegin : found.cuts.last() + 1;
                if (at - first - pieceBegin >= pieceBytes)
                    found.cuts.append(at - first);
                afterParagraph = false;
                ++at;
                continue;
            }
            const bool fits =
                    afterParagraph ? *at == ']' : *at == '{' || (*at == ']' && !paragraphs);
            if (!fits)
                return std::nullopt;
        }
        at = nextStructural(at, end);
        if (at == end)
            break;
        const char c = *at;
        if (c == '"') {
            const char *const textBegin = at + 1;
            const char *stop = textStop(textBegin, end);
            bool escapes = false;
            while (stop < end && *stop == '\\') {
                escapes = true;
                stop = end - stop > 2 ? textStop(stop + 2, end) : end;
            }
            if (stop == end)
                return std::nullopt;
            const qsizetype depth = open.size();
            if (std::exchange(expectKey, false) && (depth == 1 || (depth == 2 && inRich))) {
                if (escapes)
                    return std::nullopt;
                const QByteArrayView key(textBegin, stop - textBegin);
                if (depth == 1 && key == "rich") {
                    ++richKeys;
                    next = Next::Rich;
                } else if (depth == 2 && key == "paras") {
                    ++parasKeys;
                    next = Next::Paras;
                }
            }
            at = stop + 1;
            continue;
        }
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            if (next == Next::Rich) {
                if (!object)
                    return std::nullopt;
                inRich = true;
            } else if (next == Next::Paras) {
                if (object)
                    return std::nullopt;
                inList = true;
                found.listBegin = at + 1 - first;
            } else if (inList && open.size() == 3) {
                ++paragraphs;
            }
            next = Next::Other;
            open.append(object);
            expectKey = object;
            ++at;
            continue;
        }
        // A key of the two looked for holds something other than a container.
        if (next != Next::Other)
            return std::nullopt;
        if (c == ',') {
            expectKey = !open.isEmpty() && open.last();
            ++at;
            continue;
        }
        if (open.isEmpty() || open.last() != (c == '}'))
            return std::nullopt;
        open.removeLast();
        ++at;
        if (inList && open.size() == 3) {
            afterParagraph = true;
        } else if (inList && open.size() == 2) {
            inList = false;
            listSeen = true;
            found.listEnd = at - 1 - first;
        } else if (inRich && open.size() == 1) {
            inRich = false;
        } else if (open.isEmpty()) {
            break;
        }
    }
    if (!open.isEmpty() || richKeys != 1 || parasKeys != 1 || !listSeen
        || !std::all_of(at, end, isSpace))
        return std::nullopt;
    return found;
}

inline QByteArrayView ParagraphCuts::piece(QByteArrayView note, qsizetype index) const
{
    const qsizetype from = index == 0 ? listBegin : cuts.at(index - 1) + 1;
    const qsizetype to = index < cuts.size() ? cuts.at(index) : listEnd;
    return note.sliced(from, to - from);
}

} // namespace LibraryDecoding
