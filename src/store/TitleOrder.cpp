#include "store/TitleOrder.h"

#include "platform/NameCollation.h"
#include "store/WorkerParts.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>

// The making of the order from the notes' titles and bodies, read from the
// list as it stood when asked (shared, not copied, and its notes not read on
// the calling thread): each part of them is keyed and sorted on a worker,
// and the last part to end merges them. An edit meanwhile copies the
// store's own list.
struct TitleOrder::Work
{
    explicit Work(const QList<Note> &notes)
        : notes(notes)
    { }

    void keyPart(std::size_t from, std::size_t to)
    {
        const QCollator collator = NameCollation::makeCollator();
        std::vector<Entry> part;
        part.reserve(to - from);
        for (std::size_t at = from; at < to; ++at) {
            if ((at & 1023) == 0 && abandoned.load(std::memory_order_relaxed))
                return;
            const Note &note = notes.at(qsizetype(at));
            part.push_back({collator.sortKey(Note::displayTitle(note.title, note.heldBody())),
                            qsizetype(at)});
        }
        std::sort(part.begin(), part.end(), precedes);
        const std::lock_guard<std::mutex> hold(lock);
        parts.push_back(std::move(part));
    }

    void finish()
    {
        // The list goes here, not on the interface thread, whose own list
        // may have left it.
        notes = {};
        if (abandoned.load(std::memory_order_relaxed))
            return;
        while (parts.size() > 1) {
            std::vector<Entry> merged;
            merged.reserve(parts[0].size() + parts[1].size());
            std::merge(std::make_move_iterator(parts[0].begin()),
                       std::make_move_iterator(parts[0].end()),
                       std::make_move_iterator(parts[1].begin()),
                       std::make_move_iterator(parts[1].end()), std::back_inserter(merged),
                       precedes);
            parts.erase(parts.begin(), parts.begin() + 2);
            parts.push_back(std::move(merged));
        }
        if (!parts.empty())
            made.entries = std::move(parts.front());
        made.ranks.resize(made.entries.size());
        for (std::size_t at = 0; at < made.entries.size(); ++at)
            made.ranks[size_t(made.entries[at].position)] = qsizetype(at);
        done.store(true, std::memory_order_release);
    }

    QList<Note> notes;
    std::mutex lock;
    std::vector<std::vector<Entry>> parts;
    Made made;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> done{false};
};

TitleOrder::TitleOrder(const QList<Note> &notes)
    : m_notes(notes)
{ }

TitleOrder::~TitleOrder()
{
    abandon();
}

bool TitleOrder::precedes(const Entry &a, const Entry &b)
{
    if (const int order = a.key.compare(b.key))
        return order < 0;
    return a.position < b.position;
}

void TitleOrder::reset()
{
    m_made.reset();
    abandon();
}

void TitleOrder::abandon() const
{
    if (m_preparation)
        m_preparation->abandoned.store(true, std::memory_order_relaxed);
    m_preparation.reset();
    m_meanwhile = {};
}

void TitleOrder::prepare() const
{
    collect();
    if (m_made || m_preparation || m_notes.size() < preparationMinimum)
        return;
    auto work = std::make_shared<Work>(m_notes);
    if (!m_worker) {
        m_worker = std::make_unique<QThreadPool>();
        m_worker->setMaxThreadCount(WorkerParts::threads());
    }
    m_meanwhile = {{}, {}, m_notes.size()};
    m_preparation = work;
    WorkerParts::start(
            *m_worker, size_t(work->notes.size()), size_t(WorkerParts::threads()),
            [work](size_t from, size_t to) { work->keyPart(from, to); },
            [work] { work->finish(); });
}

const std::vector<qsizetype> &TitleOrder::ranks() const
{
    return made().ranks;
}

TitleOrder::Made &TitleOrder::made() const
{
    if (m_preparation) {
        m_worker->waitForDone();
        collect();
    }
    if (m_made && qsizetype(m_made->ranks.size()) > m_notes.size())
        m_made.reset(); // not as the notes are: made again from them
    if (!m_made) {
        Work work(m_notes);
        work.keyPart(0, size_t(work.notes.size()));
        work.finish();
        m_made = std::move(work.made);
        ++m_madeHere;
    } else if (qsizetype(m_made->ranks.size()) < m_notes.size()) {
        takeInAdded();
    }
    return *m_made;
}

void TitleOrder::collect() const
{
    if (!m_preparation || !m_preparation->done.load(std::memory_order_acquire))
        return;
    const std::shared_ptr<Work> prepared = std::exchange(m_preparation, nullptr);
    const Meanwhile meanwhile = std::exchange(m_meanwhile, {});
    m_made = std::move(prepared->made);
    // The removals made meanwhile, in turn, then the notes edited; the
    // notes added since come after the ones read and are taken in next.
    for (const std::vector<qsizetype> &places : meanwhile.removals) {
        if (m_made)
            removeFromMade(places);
    }
    if (!m_made)
        return;
    for (const qsizetype position : meanwhile.changed)
        rekey(position);
}

QCollatorSortKey TitleOrder::keyOf(qsizetype position) const
{
    if (!m_collator)
        m_collator = NameCollation::makeCollator();
    return m_collator->sortKey(m_notes.at(position).displayTitle());
}

void TitleOrder::rankFrom(std::size_t first) const
{
    for (std::size_t at = first; at < m_made->entries.size(); ++at)
        m_made->ranks[size_t(m_made->entries[at].position)] = qsizetype(at);
}

void TitleOrder::changed(qsizetype position)
{
    if (m_made) {
        // A note added since is keyed when it is taken in.
        if (size_t(position) < m_made->ranks.size())
            rekey(position);
        return;
    }
    if (m_preparation && position < m_meanwhile.readLeft) {
        std::vector<qsizetype> &changed = m_meanwhile.changed;
        if (std::find(changed.cbegin(), changed.cend(), position) == changed.cend())
            changed.push_back(position);
    }
}

void TitleOrder::removed(qsizetype position)
{
    removedMany({position});
}

void TitleOrder::removedMany(const QList<qsizetype> &places)
{
    if (m_made) {
        // Of the notes taken in, the ones gone; the ones added since stay
        // after them.
        const qsizetype takenIn = qsizetype(m_made->ranks.size());
        std::vector<qsizetype> taken;
        for (const qsizetype place : places) {
            if (place < takenIn)
                taken.push_back(place);
        }
        if (!taken.empty())
            removeFromMade(taken);
        return;
    }
    if (!m_preparation)
        return;
    // Of the notes the preparation read, the ones gone; the others and the
    // edited ones among them move up by as many as went before them.
    std::vector<qsizetype> read;
    for (const qsizetype place : places) {
        if (place < m_meanwhile.readLeft)
            read.push_back(place);
    }
    if (read.empty())
        return;
    std::vector<qsizetype> &changed = m_meanwhile.changed;
    std::erase_if(changed, [&read](qsizetype &position) {
        const auto below = std::lower_bound(read.cbegin(), read.cend(), position);
        if (below != read.cend() && *below == position)
            return true;
        position -= below - read.cbegin();
        return false;
    });
    m_meanwhile.readLeft -= qsizetype(read.size());
    m_meanwhile.removals.push_back(std::move(read));
}

void TitleOrder::takeInAdded() const
{
    std::vector<Entry> &entries = m_made->entries;
    std::vector<Entry> added;
    for (qsizetype position = qsizetype(m_made->ranks.size()); position < m_notes.size();
         ++position)
        added.push_back({keyOf(position), position});
    std::sort(added.begin(), added.end(), precedes);
    m_made->ranks.resize(size_t(m_notes.size()));
    if (added.size() == 1) {
        // One new note: the entries after its place move up one.
        const auto at = std::lower_bound(entries.begin(), entries.end(), added.front(), precedes);
        const std::size_t index = std::size_t(at - entries.begin());
        entries.insert(at, std::move(added.front()));
        rankFrom(index);
        return;
    }
    std::vector<Entry> merged;
    merged.reserve(entries.size() + added.size());
    std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged), precedes);
    entries = std::move(merged);
    rankFrom(0);
}

void TitleOrder::rekey(qsizetype position) const
{
    std::vector<Entry> &entries = m_made->entries;
    const qsizetype rank = m_made->ranks.at(size_t(position));
    const auto at = entries.begin() + rank;
    at->key = keyOf(position);
    // Only the entries between the old place and the new one move: a note
    // renamed key by key mostly stays where it is.
    const auto before = std::lower_bound(entries.begin(), at, *at, precedes);
    if (before != at) {
        std::rotate(before, at, at + 1);
        for (auto moved = before; moved <= at; ++moved)
            m_made->ranks[size_t(moved->position)] = moved - entries.begin();
        return;
    }
    const auto after = std::lower_bound(at + 1, entries.end(), *at, precedes);
    if (after != at + 1) {
        std::rotate(at, at + 1, after);
        for (auto moved = at; moved < after; ++moved)
            m_made->ranks[size_t(moved->position)] = moved - entries.begin();
    }
}

void TitleOrder::removeFromMade(const std::vector<qsizetype> &places) const
{
    std::vector<Entry> &entries = m_made->entries;
    const std::size_t before = entries.size();
    std::erase_if(entries, [&places](Entry &entry) {
        const auto below = std::lower_bound(places.cbegin(), places.cend(), entry.position);
        if (below != places.cend() && *below == entry.position)
            return true;
        entry.position -= below - places.cbegin();
        return false;
    });
    if (entries.size() + places.size() != before) {
        m_made.reset(); // not as the notes were: made again from them
        return;
    }
    m_made->ranks.resize(entries.size());
    rankFrom(0);
}
