#include "store/NoteTextIndex.h"

#include "store/NoteSearch.h"
#include "store/WorkerParts.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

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

void appendUtf8(char *&out, char32_t code)
{
    if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (code & 0x3F));
}

// The ASCII letter a case-insensitive comparison of QStrings takes a code
// unit of another range for, else 0 (QChar::toCaseFolded leaves it be).
char16_t asciiFoldOfOther(char16_t unit)
{
    switch (unit) {
    case 0x212A: // KELVIN SIGN
        return u'k';
    case 0x017F: // LATIN SMALL LETTER LONG S
        return u's';
    default:
        return 0;
    }
}

// text.toCaseFolded().toUtf8() for valid UTF-16, in one pass, into scratch:
// Qt folds each code point on its own, and most are ASCII. The two code
// units that QString's case-insensitive search takes for ASCII letters fold
// to those letters. The bytes stay valid until scratch is used again.
QByteArrayView foldInto(std::vector<char> &scratch, QStringView text)
{
    // Four bytes at most for each code unit, whatever the folding gives.
    if (scratch.size() < size_t(text.size()) * 4)
        scratch.resize(size_t(text.size()) * 4);
    char *const start = scratch.data();
    char *out = start;
    const auto *at = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = at + text.size();
    while (at < end) {
        const char16_t unit = *at++;
        if (unit < 0x80) {
            *out++ = char(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
            continue;
        }
        if (const char16_t ascii = asciiFoldOfOther(unit)) {
            *out++ = char(ascii);
            continue;
        }
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && at < end && QChar::isLowSurrogate(*at))
            code = QChar::surrogateToUcs4(unit, *at++);
        appendUtf8(out, QChar::toCaseFolded(code));
    }
    return QByteArrayView(start, out - start);
}

// Where each thread folds a text it reads once. A long text grows it past
// what is kept: it is let go after that text, so no thread holds it.
std::vector<char> &scratch()
{
    thread_local std::vector<char> bytes;
    return bytes;
}

void trimScratch()
{
    constexpr size_t keptScratchBytes = 256 * 1024;
    std::vector<char> &bytes = scratch();
    if (bytes.size() > keptScratchBytes)
        std::vector<char>().swap(bytes);
}

QString &joinedScratch()
{
    thread_local QString joined;
    return joined;
}

// Lets a long text joined go once it is read: a worker thread would hold a
// long note's text until it next joins one.
void trimJoinedText()
{
    constexpr qsizetype keptUnits = 128 * 1024;
    if (QString &joined = joinedScratch(); joined.capacity() > keptUnits)
        joined = QString();
}

// The shown text of paragraphs [from, to), a line feed between each two, in
// the thread's scratch: valid until the next call on the thread or the next
// trimJoinedText().
QStringView joinedText(const RichPara *from, const RichPara *to)
{
    trimJoinedText();
    QString &joined = joinedScratch();
    joined.resize(0);
    RichDoc::appendShownText(from, to, joined);
    return joined;
}

// The same in an array of the exact size.
QByteArray folded(const QString &text)
{
    QByteArray bytes = foldInto(scratch(), text).toByteArray();
    trimScratch();
    return bytes;
}

// Substring search over bytes. With SSE2 it tests 16 positions at once on
// the needle's first and last byte and compares the middle only there.
bool containsBytes(QByteArrayView haystack, QByteArrayView needle)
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

// Whether a folded ASCII needle starts with a letter that no other code unit
// folds to (asciiFoldOfOther() gives 'k' and 's'): a text may then be looked
// for it as it stands, case-insensitively, without being folded first.
bool startsWithOnlyAsciiFolding(QByteArrayView needle)
{
    return !needle.isEmpty() && needle.front() != 'k' && needle.front() != 's';
}

bool foldsToAscii(char16_t unit, char16_t folded)
{
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z' ? unit + 32 : unit) == folded;
    return asciiFoldOfOther(unit) == folded;
}

// Whether text contains needle case-insensitively, needle being ASCII, case
// folded, and starting with a character that only ASCII folds to. It looks
// for the first character eight code units at a time.
// The units of a text held in UTF-16 or in Latin-1, none of whose
// characters past ASCII folds to an ASCII letter.
template<typename Unit>
bool containsFoldedAscii(const Unit *units, qsizetype size, const QByteArray &needle)
{
    const qsizetype length = needle.size();
    if (length > size)
        return false;
    const auto first = char16_t(needle.at(0));
    const bool letter = first >= u'a' && first <= u'z';
    const auto matchesAt = [&](qsizetype at) {
        for (qsizetype j = 1; j < length; ++j) {
            if (!foldsToAscii(units[at + j], char16_t(needle.at(j))))
                return false;
        }
        return true;
    };
    const qsizetype last = size - length; // the last place the needle can start
    qsizetype at = 0;
#ifdef __SSE2__
    // A letter is found in either case by setting the lower-case bit,
    // which only letters among ASCII and nothing else can turn into it.
    constexpr bool wide = sizeof(Unit) == 2;
    constexpr qsizetype perBlock = 16 / sizeof(Unit);
    const __m128i wanted = wide ? _mm_set1_epi16(short(first)) : _mm_set1_epi8(char(first));
    const __m128i lowerBit =
            wide ? _mm_set1_epi16(letter ? 0x20 : 0) : _mm_set1_epi8(letter ? 0x20 : 0);
    for (; at + perBlock <= last + 1; at += perBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
        const __m128i lowered = _mm_or_si128(block, lowerBit);
        unsigned mask = unsigned(_mm_movemask_epi8(wide ? _mm_cmpeq_epi16(lowered, wanted)
                                                        : _mm_cmpeq_epi8(lowered, wanted)));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (matchesAt(at + bit / qsizetype(sizeof(Unit))))
                return true;
            mask &= wide ? ~(3u << bit) : ~(1u << bit);
        }
    }
#endif
    for (; at <= last; ++at) {
        const char16_t unit = units[at];
        if ((letter ? char16_t(unit | 0x20) : unit) == first && matchesAt(at))
            return true;
    }
    return false;
}

bool containsFoldedAscii(QStringView text, const QByteArray &needle)
{
    return containsFoldedAscii(text.utf16(), text.size(), needle);
}

// Latin-1 holds neither of the two characters past ASCII that fold to an
// ASCII letter: its text is looked through as it is.
bool containsFoldedAscii(QLatin1StringView text, const QByteArray &needle)
{
    return containsFoldedAscii(reinterpret_cast<const uchar *>(text.data()), text.size(), needle);
}

// Adds every run of three neighbouring bytes to a 2048-bit set.
template<typename Set>
void addTriples(Set &set, QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        const quint32 triple = quint32(data[i]) << 16 | quint32(data[i + 1]) << 8 | data[i + 2];
        const quint32 slot = (triple * 2654435761u) >> 21;
        set[slot >> 6] |= quint64(1) << (slot & 63);
    }
}

// Adds every byte to a 256-bit set.
template<typename Set>
void addBytes(Set &set, QByteArrayView bytes)
{
    for (const char byte : bytes) {
        const auto value = uchar(byte);
        set[value >> 6] |= quint64(1) << (value & 63);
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

// The texts of the notes to fold, taken on the interface thread (shared
// buffers, no copy), and the entries the workers made of them.
struct NoteTextIndex::Preparation
{
    struct Texts
    {
        qsizetype position;
        QString title;
        Body body;
        QStringList tags;
    };

    std::vector<Texts> texts;
    // Every note, when none had an entry (a library just read): the store's
    // list shared rather than its texts taken one by one on the interface
    // thread. The workers read it as it stood; an edit meanwhile copies
    // the store's own.
    QList<Note> whole;
    // The entries each part made, of texts (or whole) [from, from + size):
    // each part makes its own list, so the memory of a large library's
    // entries is taken on the workers, not on the interface thread.
    struct Part
    {
        size_t from = 0;
        std::vector<Made> made;
    };
    std::mutex partsLock;
    std::vector<Part> parts;
    std::vector<qsizetype> positions; // where each entry made goes, in order
    // The slots of the entries made, made on the worker too; when every
    // note was folded (a library just read) slots[i] is the slot of
    // position i.
    std::vector<Slot> slots;
    bool everyPosition = false;
    std::atomic<bool> done = false;
    std::atomic<bool> cancelled = false;

    // Folds texts [from, to).
    void fold(size_t from, size_t to)
    {
        Part part{from, {}};
        part.made.reserve(to - from);
        for (size_t i = from; i < to && !cancelled; ++i) {
            if (whole.isEmpty()) {
                part.made.push_back(makeEntry(texts[i].title, texts[i].body, texts[i].tags));
            } else {
                const Note &note = whole.at(qsizetype(i));
                part.made.push_back(makeEntry(note.title, note.heldBody(), note.tags));
            }
        }
        const std::lock_guard<std::mutex> locked(partsLock);
        parts.push_back(std::move(part));
    }

    // Once every part is done: lets the texts go here, not on the interface
    // thread.
    void finish()
    {
        if (cancelled)
            return;
        std::sort(parts.begin(), parts.end(),
                  [](const Part &a, const Part &b) { return a.from < b.from; });
        size_t count = 0;
        for (const Part &part : parts)
            count += part.made.size();
        positions.reserve(count);
        everyPosition = true;
        for (const Texts &text : texts) {
            everyPosition = everyPosition && text.position == qsizetype(positions.size());
            positions.push_back(text.position);
        }
        for (qsizetype position = 0; position < whole.size(); ++position)
            positions.push_back(position);
        texts = {};
        whole = {};
        slots.reserve(count);
        for (Part &part : parts) {
            for (Made &entry : part.made)
                slots.push_back(slotOf(std::move(entry)));
        }
        std::vector<Part>().swap(parts);
        done.store(true, std::memory_order_release);
    }
};

NoteTextIndex::NoteTextIndex() = default;

NoteTextIndex::~NoteTextIndex()
{
    if (m_preparation)
        m_preparation->cancelled = true;
    // The pool waits for its workers as it goes.
}

bool NoteTextIndex::matches(qsizetype position, const Note &note, const QString &query)
{
    if (query.isEmpty())
        return true;
    setQuery(query);
    if (size_t(position) >= m_slots.size())
        m_slots.resize(size_t(position) + 1);
    Slot &slot = m_slots[size_t(position)];
    if (!slot.entry || !isCurrent(slot, note)) {
        if (m_preparation)
            return matchesPlainly(note, query); // the workers fold it
        m_folds.fetch_add(1, std::memory_order_relaxed);
        if (!slot.entry)
            m_kept.fetch_add(1, std::memory_order_relaxed);
        slot = slotOf(makeEntry(note.title, note.heldBody(), note.tags));
    }
    if (!m_queryFolded || !slot.folded)
        return NoteSearch::matches(note, query);
    // A byte of the query missing from the texts rules the note out, and a
    // query of one byte is there when its byte is.
    if (!holdsAll(slot.bytes, m_queryBytes))
        return false;
    if (m_foldedQuery.size() == 1)
        return true;
    Entry &cached = *slot.entry;
    if (!cached.missed.isEmpty() && containsBytes(m_foldedQuery, cached.missed))
        return false;
    const bool found =
            holdsAll(cached.triples, m_queryTriples)
            && (containsBytes(cached.foldedLabels, m_foldedQuery) || bodyHoldsQuery(cached.body));
    if (!found)
        cached.missed = m_foldedQuery;
    return found;
}

void NoteTextIndex::beginScan(const QString &query, qsizetype count)
{
    if (query.isEmpty())
        return;
    setQuery(query);
    if (m_slots.size() < size_t(count))
        m_slots.resize(size_t(count));
}

bool NoteTextIndex::matchesEdited(qsizetype position, const Note &note, const QString &query)
{
    if (query.isEmpty())
        return true;
    const bool current = size_t(position) < m_slots.size() && m_slots[size_t(position)].entry
                         && isCurrent(m_slots[size_t(position)], note);
    return current ? matches(position, note, query) : matchesPlainly(note, query);
}

bool NoteTextIndex::matchesPlainly(const Note &note, const QString &query)
{
    QByteArray needle(query.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < query.size(); ++i) {
        const char16_t unit = query.at(i).unicode();
        if (unit >= 0x80)
            return NoteSearch::matches(note, query);
        needle[i] = char(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
    }
    if (!startsWithOnlyAsciiFolding(needle))
        return NoteSearch::matches(note, query);
    if (containsFoldedAscii(note.title, needle))
        return true;
    const bool inBody = containsFoldedAscii(textOf(note.heldBody()), needle);
    trimJoinedText();
    return inBody || std::any_of(note.tags.cbegin(), note.tags.cend(), [&](const QString &tag) {
               return containsFoldedAscii(tag, needle);
           });
}

void NoteTextIndex::removed(qsizetype position)
{
    if (m_preparation)
        m_removedSincePreparing.push_back(position);
    if (size_t(position) >= m_slots.size())
        return;
    const auto at = m_slots.begin() + position;
    if (at->entry)
        --m_kept;
    m_slots.erase(at);
}

void NoteTextIndex::removedMany(const QList<qsizetype> &places)
{
    if (places.isEmpty())
        return;
    if (m_preparation) {
        // What the workers read lands where the notes stood when they
        // began; an entry in a slot that is no longer its note's is never
        // taken for it (isCurrent), so the slots from the first place gone
        // are left to be read again.
        truncate(places.first());
        return;
    }
    std::vector<std::unique_ptr<Entry>> gone;
    qsizetype write = places.first();
    qsizetype next = 0;
    for (qsizetype read = places.first(); read < qsizetype(m_slots.size()); ++read) {
        Slot &slot = m_slots[size_t(read)];
        if (next < places.size() && places.at(next) == read) {
            ++next;
            if (slot.entry) {
                --m_kept;
                gone.push_back(std::move(slot.entry));
            }
            continue;
        }
        m_slots[size_t(write++)] = std::move(slot);
    }
    if (write < qsizetype(m_slots.size()))
        m_slots.erase(m_slots.begin() + write, m_slots.end());
    WorkerParts::release(std::move(gone));
}

void NoteTextIndex::truncate(qsizetype count)
{
    while (m_slots.size() > size_t(count)) {
        if (m_slots.back().entry)
            --m_kept;
        m_slots.pop_back();
    }
}

void NoteTextIndex::prepare(const QList<Note> &notes)
{
    collectPrepared();
    if (m_preparation)
        return;
    const auto isReady = [&](qsizetype position) {
        const Slot *kept = size_t(position) < m_slots.size() ? &m_slots[size_t(position)] : nullptr;
        return kept && kept->entry && isCurrent(*kept, notes.at(position));
    };
    // A few notes not ready (edited ones) are folded here as they come up;
    // many (a library just read, or read again) are worth the workers.
    const bool noneKept = m_kept == 0;
    qsizetype unready = noneKept ? notes.size() : 0;
    for (qsizetype position = 0; !noneKept && position < notes.size(); ++position)
        unready += isReady(position) ? 0 : 1;
    if (unready < std::max<qsizetype>(64, notes.size() / 8))
        return;
    auto preparation = std::make_shared<Preparation>();
    if (noneKept)
        preparation->whole = notes;
    else
        preparation->texts.reserve(size_t(unready));
    for (qsizetype position = 0; !noneKept && position < notes.size(); ++position) {
        if (isReady(position))
            continue;
        const Note &note = notes.at(position);
        Slot *kept = size_t(position) < m_slots.size() ? &m_slots[size_t(position)] : nullptr;
        if (kept && kept->entry) {
            *kept = Slot();
            --m_kept;
        }
        preparation->texts.push_back({position, note.title, note.heldBody(), note.tags});
    }
    if (!m_worker) {
        m_worker = std::make_unique<QThreadPool>();
        m_worker->setMaxThreadCount(WorkerParts::threads());
    }
    const size_t count = noneKept ? size_t(notes.size()) : preparation->texts.size();
    m_preparation = preparation;
    m_removedSincePreparing.clear();
    WorkerParts::start(
            *m_worker, count, size_t(WorkerParts::threads()),
            [preparation](size_t from, size_t to) { preparation->fold(from, to); },
            [preparation] { preparation->finish(); });
}

void NoteTextIndex::finishPreparing()
{
    if (m_worker)
        m_worker->waitForDone();
    collectPrepared();
}

void NoteTextIndex::collectPrepared()
{
    if (!m_preparation || !m_preparation->done.load(std::memory_order_acquire))
        return;
    const std::shared_ptr<Preparation> prepared = std::move(m_preparation);
    // Every note folded, and no entry made or note removed meanwhile: the
    // workers' slots are the index, taken in at once.
    if (prepared->everyPosition && m_kept == 0 && m_removedSincePreparing.empty()) {
        m_slots = std::move(prepared->slots);
        m_kept = qsizetype(m_slots.size());
        return;
    }
    // Room for the last position at once, not grown note by note.
    const auto last = std::max_element(prepared->positions.cbegin(), prepared->positions.cend());
    if (last != prepared->positions.cend())
        m_slots.reserve(size_t(*last) + 1);
    for (size_t i = 0; i < prepared->slots.size(); ++i) {
        // Where the note stands now, after the removals made meanwhile.
        qsizetype position = prepared->positions[i];
        for (const qsizetype removed : m_removedSincePreparing) {
            if (position == removed) {
                position = -1;
                break;
            }
            if (position > removed)
                --position;
        }
        if (position < 0)
            continue;
        if (size_t(position) >= m_slots.size())
            m_slots.resize(size_t(position) + 1);
        Slot &slot = m_slots[size_t(position)];
        // An entry here is as new as the workers' one, or newer.
        if (!slot.entry) {
            slot = std::move(prepared->slots[i]);
            ++m_kept;
        }
    }
    m_removedSincePreparing.clear();
}

NoteTextIndex::Slot NoteTextIndex::slotOf(Made made)
{
    std::unique_ptr<Entry> &entry = made.entry;
    Slot slot;
    slot.title = entry->title.constData();
    slot.titleSize = entry->title.size();
    const Body &body = entry->body;
    slot.body = body.follows ? static_cast<const void *>(body.paras.constData())
                             : static_cast<const void *>(body.own.constData());
    slot.bodySize = body.follows ? body.paras.size() : body.own.size();
    slot.bodyFollows = body.follows;
    slot.tags = entry->tags.constData();
    slot.tagCount = entry->tags.size();
    slot.bytes = made.bytes;
    slot.folded = entry->folded;
    slot.entry = std::move(entry);
    return slot;
}

bool NoteTextIndex::isCurrent(const Slot &slot, const Note &note)
{
    // The entry holds its texts, so their buffers cannot be reused by
    // others: the same place means the same text.
    const auto same = [](const void *kept, qsizetype keptSize, qsizetype size, const void *now) {
        return keptSize == size && (keptSize == 0 || kept == now);
    };
    if (!same(slot.title, slot.titleSize, note.title.size(), note.title.constData()))
        return false;
    const bool follows = note.bodyFollowsRich();
    if (slot.bodyFollows != follows
        || (follows ? !same(slot.body, slot.bodySize, note.rich->paras.size(),
                            note.rich->paras.constData())
                    : !same(slot.body, slot.bodySize, note.ownBody().size(),
                            note.ownBody().constData())))
        return false;
    if (slot.tagCount != note.tags.size())
        return false;
    return slot.tags == note.tags.constData() || sameTags(slot.entry->tags, note.tags);
}

NoteTextIndex::Made NoteTextIndex::makeEntry(const QString &title, const Body &body,
                                             const QStringList &tags)
{
    Made made{std::make_unique<Entry>(), {}};
    Entry &fresh = *made.entry;
    fresh.title = title;
    fresh.body = body;
    fresh.tags = tags;
    const QStringView bodyText = textOf(body);
    fresh.folded = title.isValidUtf16() && bodyText.isValidUtf16()
                   && std::all_of(tags.cbegin(), tags.cend(),
                                  [](const QString &tag) { return tag.isValidUtf16(); });
    if (fresh.folded) {
        // Gathered here, then kept in an array of their size.
        QByteArray labels;
        const auto addLabel = [&](QStringView text) {
            const QByteArrayView bytes = foldInto(scratch(), text);
            addTriples(fresh.triples, bytes);
            addBytes(made.bytes, bytes);
            labels.append(bytes);
        };
        addLabel(title);
        for (const QString &tag : tags) {
            labels.append('\0');
            addLabel(tag);
        }
        if (!labels.isEmpty())
            fresh.foldedLabels = QByteArray(labels.constData(), labels.size());
        // The body, the bulk of the text, is folded only for its sets.
        const QByteArrayView foldedBody = foldInto(scratch(), bodyText);
        addTriples(fresh.triples, foldedBody);
        addBytes(made.bytes, foldedBody);
        trimScratch();
    }
    trimJoinedText();
    return made;
}

QStringView NoteTextIndex::textOf(const Body &body)
{
    return body.follows
                   ? joinedText(body.paras.constData(), body.paras.constData() + body.paras.size())
                   : body.own;
}

bool NoteTextIndex::bodyHoldsQuery(const Body &body) const
{
    return bodyHolds(body, m_query, m_foldedQuery, m_queryIsPlainAscii);
}

bool NoteTextIndex::holdsFolded(QStringView text, QStringView query, const QByteArray &folded,
                                bool plainAscii)
{
    if (plainAscii)
        return containsFoldedAscii(text, folded);
    // A text that is not valid UTF-16 is not folded: it is asked as it is.
    if (!text.isValidUtf16())
        return text.contains(query, Qt::CaseInsensitive);
    const bool found = containsBytes(foldInto(scratch(), text), folded);
    trimScratch();
    return found;
}

bool NoteTextIndex::bodyHolds(const Body &body, QStringView query, const QByteArray &folded,
                              bool plainAscii)
{
    const auto holds = [&](QStringView text) {
        return holdsFolded(text, query, folded, plainAscii);
    };
    if (!body.follows || folded.contains('\n')) {
        const bool found = holds(textOf(body));
        trimJoinedText();
        return found;
    }
    // Folding goes code point by code point, so a query without a line feed
    // is in the text when it is in one paragraph: each is read where it is,
    // not copied, unless its runs are to be joined or its one run, held in
    // Latin-1, is to be folded.
    return std::any_of(body.paras.cbegin(), body.paras.cend(), [&](const RichPara &para) {
        if (para.runs.size() != 1 || RichDoc::holdsTable(para))
            return holds(joinedText(&para, &para + 1));
        const RunText &text = para.runs.first().text;
        if (plainAscii && text.isLatin1())
            return containsFoldedAscii(QLatin1StringView(text.latin1Bytes()), folded);
        const bool found = text.readWide(joinedScratch(), holds);
        trimJoinedText();
        return found;
    });
}

NoteTextIndex::Needle::Needle(const QString &query)
    : m_query(query)
    , m_usable(!query.isEmpty() && query.isValidUtf16())
{
    if (!m_usable)
        return;
    m_folded = folded(query);
    m_plainAscii = startsWithOnlyAsciiFolding(m_folded)
                   && std::all_of(m_folded.cbegin(), m_folded.cend(),
                                  [](char byte) { return uchar(byte) < 0x80; });
}

bool NoteTextIndex::Needle::isIn(const Note &note) const
{
    if (m_query.isEmpty())
        return true;
    if (!m_usable)
        return NoteSearch::matches(note, m_query);
    const auto holds = [this](QStringView text) {
        return holdsFolded(text, m_query, m_folded, m_plainAscii);
    };
    return holds(note.title)
           || std::any_of(note.tags.cbegin(), note.tags.cend(),
                          [&](const QString &tag) { return holds(tag); })
           || bodyHolds(note.heldBody(), m_query, m_folded, m_plainAscii);
}

void NoteTextIndex::setQuery(const QString &query)
{
    if (m_hasQuery && query == m_query)
        return;
    collectPrepared();
    m_hasQuery = true;
    m_query = query;
    // A query with a zero byte could run from a title into a tag in an
    // entry's folded labels: it is answered plainly.
    m_queryFolded = query.isValidUtf16() && !query.contains(QChar(u'\0'));
    m_foldedQuery = m_queryFolded ? folded(query) : QByteArray();
    m_queryIsPlainAscii = startsWithOnlyAsciiFolding(m_foldedQuery)
                          && std::all_of(m_foldedQuery.cbegin(), m_foldedQuery.cend(),
                                         [](char byte) { return uchar(byte) < 0x80; });
    m_queryTriples = {};
    addTriples(m_queryTriples, m_foldedQuery);
    m_queryBytes = {};
    addBytes(m_queryBytes, m_foldedQuery);
}
