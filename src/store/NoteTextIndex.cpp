#include "store/NoteTextIndex.h"

#include "store/NoteSearch.h"

#include <QSet>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool sameBuffer(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

bool sameTags(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameBuffer(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QByteArray folded(const QString &text)
{
    return text.toCaseFolded().toUtf8();
}

// Substring search over bytes. With SSE2 it tests 16 positions at once on
// the needle's first and last byte and compares the middle only there.
bool containsBytes(const QByteArray &haystack, const QByteArray &needle)
{
    const char *h = haystack.constData();
    const char *n = needle.constData();
    const qsizetype hs = haystack.size();
    const qsizetype ns = needle.size();
    if (ns == 0)
        return true;
    if (ns > hs)
        return false;
    if (ns == 1)
        return std::memchr(h, n[0], size_t(hs)) != nullptr;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(n[0]);
    const __m128i last = _mm_set1_epi8(n[ns - 1]);
    for (; i + ns - 1 + 16 <= hs; i += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + ns - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(first, atFirst), _mm_cmpeq_epi8(last, atLast))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(h + i + bit + 1, n + 1, size_t(ns - 2)) == 0)
                return true;
            mask &= mask - 1;
        }
    }
#endif
    // The last positions (and short texts): find the first byte, then compare.
    for (; i + ns <= hs; ++i) {
        const void *hit = std::memchr(h + i, n[0], size_t(hs - ns + 1 - i));
        if (!hit)
            return false;
        i = static_cast<const char *>(hit) - h;
        if (std::memcmp(h + i + 1, n + 1, size_t(ns - 1)) == 0)
            return true;
    }
    return false;
}

// Adds every run of three neighbouring bytes to a 2048-bit set.
template<typename Set>
void addTriples(Set &set, const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        const quint32 triple = quint32(data[i]) << 16 | quint32(data[i + 1]) << 8 | data[i + 2];
        const quint32 slot = (triple * 2654435761u) >> 21;
        set[slot >> 6] |= quint64(1) << (slot & 63);
    }
}

template<typename Set>
bool holdsAll(const Set &set, const Set &wanted)
{
    for (size_t i = 0; i < set.size(); ++i) {
        if ((set[i] & wanted[i]) != wanted[i])
            return false;
    }
    return true;
}

} // namespace

bool NoteTextIndex::matches(const Note &note, const QString &query)
{
    if (query.isEmpty())
        return true;
    setQuery(query);
    Entry &cached = entry(note);
    if (!m_queryFolded || !cached.folded)
        return NoteSearch::matches(note, query);
    if (!cached.missed.isEmpty() && containsBytes(m_foldedQuery, cached.missed))
        return false;
    const bool found = holdsAll(cached.triples, m_queryTriples)
                       && (containsBytes(cached.foldedTitle, m_foldedQuery)
                           || containsBytes(cached.foldedBody, m_foldedQuery)
                           || std::any_of(cached.foldedTags.cbegin(), cached.foldedTags.cend(),
                                          [&](const QByteArray &tag) {
                                              return containsBytes(tag, m_foldedQuery);
                                          }));
    if (!found)
        cached.missed = m_foldedQuery;
    return found;
}

void NoteTextIndex::retainOnly(const QList<Note> &notes)
{
    QSet<QUuid> live;
    live.reserve(notes.size());
    for (const Note &note : notes)
        live.insert(note.id);
    m_entries.removeIf([&](const auto &item) { return !live.contains(item.key()); });
}

NoteTextIndex::Entry &NoteTextIndex::entry(const Note &note)
{
    auto it = m_entries.find(note.id);
    if (it != m_entries.end() && sameBuffer(it->title, note.title)
        && sameBuffer(it->body, note.body) && sameTags(it->tags, note.tags))
        return *it;
    ++m_folds;
    Entry fresh;
    fresh.title = note.title;
    fresh.body = note.body;
    fresh.tags = note.tags;
    fresh.folded = note.title.isValidUtf16() && note.body.isValidUtf16()
                   && std::all_of(note.tags.cbegin(), note.tags.cend(),
                                  [](const QString &tag) { return tag.isValidUtf16(); });
    if (fresh.folded) {
        fresh.foldedTitle = folded(note.title);
        fresh.foldedBody = folded(note.body);
        for (const QString &tag : note.tags)
            fresh.foldedTags.append(folded(tag));
        addTriples(fresh.triples, fresh.foldedTitle);
        addTriples(fresh.triples, fresh.foldedBody);
        for (const QByteArray &tag : std::as_const(fresh.foldedTags))
            addTriples(fresh.triples, tag);
    }
    return *m_entries.insert(note.id, std::move(fresh));
}

void NoteTextIndex::setQuery(const QString &query)
{
    if (m_hasQuery && query == m_query)
        return;
    m_hasQuery = true;
    m_query = query;
    m_queryFolded = query.isValidUtf16();
    m_foldedQuery = m_queryFolded ? folded(query) : QByteArray();
    m_queryTriples = {};
    addTriples(m_queryTriples, m_foldedQuery);
}
