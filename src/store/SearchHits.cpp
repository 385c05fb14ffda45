#include "store/SearchHits.h"

#include "store/NoteTextIndex.h"
#include "store/WorkerParts.h"

#include <QThreadPool>

#include <algorithm>
#include <latch>
#include <vector>

namespace {

// Enough for a word typed and taken back letter by letter.
constexpr qsizetype keptAnswers = 12;

// Fewer candidates than this are tested on the asking thread alone.
constexpr qsizetype sharedFrom = 8192;
// Candidates a thread takes at a time when they are shared: a look let go
// stops within about one run's time, a millisecond or two of long notes.
constexpr qsizetype searchRun = 256;

} // namespace

// The notes looked through, a part of them taken by each worker a run at a
// time; the last worker done lets the copy of the notes go.
struct SearchHits::AwayLook
{
    AwayLook(Look look, const QList<Note> &notes, std::atomic<qsizetype> &tested)
        : notes(notes)
        , candidates(std::move(look.candidates))
        , everyNote(look.everyNote)
        , count(everyNote ? notes.size() : candidates.size())
        , needle(look.answer.query)
        , answer(std::move(look.answer))
        , foundInRun(size_t((count + searchRun - 1) / searchRun))
        , tested(tested)
    { }

    void work()
    {
        const auto runs = qsizetype(foundInRun.size());
        for (qsizetype run = nextRun++; run < runs && !cancelled; run = nextRun++) {
            const qsizetype begin = run * searchRun;
            const qsizetype end = std::min(count, begin + searchRun);
            QList<qsizetype> &found = foundInRun[size_t(run)];
            for (qsizetype i = begin; i < end; ++i) {
                const qsizetype position = everyNote ? i : candidates.at(i);
                if (needle.isIn(notes.at(position)))
                    found.append(position);
            }
            tested.fetch_add(end - begin, std::memory_order_relaxed);
        }
        if (--working == 0) {
            notes = {};
            candidates = {};
            done.store(true, std::memory_order_release);
        }
    }

    QList<Note> notes;
    QList<qsizetype> candidates;
    const bool everyNote;
    const qsizetype count;
    const NoteTextIndex::Needle needle;
    Answer answer; // its positions once taken in
    std::vector<QList<qsizetype>> foundInRun;
    std::atomic<qsizetype> nextRun = 0;
    std::atomic<int> working = 0;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> done = false;
    std::atomic<qsizetype> &tested;
};

SearchHits::SearchHits(const QList<Note> &notes, NoteTextIndex &text)
    : m_notes(notes)
    , m_text(text)
{ }

SearchHits::~SearchHits()
{
    // The pool, let go first, waits for its workers, which stop at their
    // next run.
    if (m_away)
        m_away->cancelled = true;
}

bool SearchHits::matchesAt(qsizetype position, const QString &query)
{
    m_tested.fetch_add(1, std::memory_order_relaxed);
    return m_text.matches(position, m_notes.at(position), query);
}

QThreadPool &SearchHits::pool()
{
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(WorkerParts::threads());
    }
    return *m_pool;
}

SearchHits::Look SearchHits::startLook(const QString &query)
{
    Look look;
    look.answer.query = query;
    if (query.isValidUtf16())
        look.answer.folded = query.toCaseFolded();
    // A text that holds a kept one (case folded) can only occur where that
    // one does: the smallest such answer is where to look.
    const Answer *narrowest = nullptr;
    if (!look.answer.folded.isEmpty()) {
        for (const Answer &kept : std::as_const(m_answers)) {
            if (!kept.folded.isEmpty() && look.answer.folded.contains(kept.folded)
                && (!narrowest || kept.positions.size() < narrowest->positions.size()))
                narrowest = &kept;
        }
    }
    if (narrowest) {
        look.candidates = narrowest->positions;
    } else {
        // A look through every note: the texts not folded yet are folded
        // away from this thread, and answered plainly meanwhile.
        m_text.prepare(m_notes);
        look.everyNote = true;
    }
    return look;
}

void SearchHits::lookOn(Look &look)
{
    const QString &query = look.answer.query;
    const qsizetype count = look.everyNote ? m_notes.size() : look.candidates.size();
    // Tests the candidates [begin, end), adding the hits to found.
    const auto test = [&](qsizetype begin, qsizetype end, QList<qsizetype> &found) {
        for (qsizetype i = begin; i < end; ++i) {
            const qsizetype position = look.everyNote ? i : look.candidates.at(i);
            if (m_text.matches(position, m_notes.at(position), query))
                found.append(position);
        }
        m_tested.fetch_add(end - begin, std::memory_order_relaxed);
    };
    if (count < sharedFrom) {
        test(0, count, look.answer.positions);
        return;
    }
    // Every thread takes the next run until none is left, so the answer
    // never waits for a worker that is slow to start.
    m_text.beginScan(query, m_notes.size());
    QThreadPool &helpers = pool();
    const qsizetype runs = (count + searchRun - 1) / searchRun;
    std::vector<QList<qsizetype>> foundInRun(static_cast<size_t>(runs));
    std::atomic<qsizetype> nextRun = 0;
    const auto takeRuns = [&] {
        for (qsizetype run = nextRun++; run < runs; run = nextRun++) {
            const qsizetype begin = run * searchRun;
            test(begin, std::min(count, begin + searchRun), foundInRun[size_t(run)]);
        }
    };
    const int helping = int(std::min<qsizetype>(runs - 1, helpers.maxThreadCount()));
    std::latch helped(helping);
    for (int i = 0; i < helping; ++i) {
        helpers.start([&] {
            takeRuns();
            helped.count_down();
        });
    }
    takeRuns();
    helped.wait();
    look.answer.positions = joined(foundInRun);
}

QList<qsizetype> SearchHits::joined(const std::vector<QList<qsizetype>> &runs)
{
    qsizetype total = 0;
    for (const QList<qsizetype> &run : runs)
        total += run.size();
    QList<qsizetype> found;
    found.reserve(total);
    for (const QList<qsizetype> &run : runs)
        found.append(run);
    return found;
}

QList<qsizetype> SearchHits::positions(const QString &query)
{
    return *positionsWithin(query, std::chrono::nanoseconds::max());
}

std::optional<QList<qsizetype>> SearchHits::positionsWithin(const QString &query,
                                                            std::chrono::nanoseconds budget)
{
    settle();
    takeAwayLook();
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i).query == query) {
            m_answers.move(i, m_answers.size() - 1);
            return m_answers.constLast().positions;
        }
    }
    const bool mayWait = budget != std::chrono::nanoseconds::max();
    if (m_away) {
        // The look under way is waited for when this text extends its
        // own: it narrows this one's, and answers that text at once should
        // it come back.
        const QString &looked = m_away->answer.folded;
        if (mayWait && !looked.isEmpty() && query.isValidUtf16()
            && query.toCaseFolded().contains(looked))
            return std::nullopt;
        dropAwayLook();
    }
    Look look = startLook(query);
    const qsizetype count = look.everyNote ? m_notes.size() : look.candidates.size();
    if (mayWait && count >= sharedFrom) {
        lookAway(std::move(look));
        return std::nullopt;
    }
    lookOn(look);
    keep(std::move(look.answer));
    return m_answers.constLast().positions;
}

void SearchHits::keep(Answer answer)
{
    if (m_answers.size() >= keptAnswers)
        m_answers.removeFirst();
    m_answers.append(std::move(answer));
}

void SearchHits::lookAway(Look look)
{
    m_away = std::make_shared<AwayLook>(std::move(look), m_notes, m_tested);
    m_removedSinceAway.clear();
    m_changedSinceAway.clear();
    QThreadPool &workers = pool();
    const int parts = int(
            std::min<qsizetype>(qsizetype(m_away->foundInRun.size()), workers.maxThreadCount()));
    m_away->working = parts;
    for (int i = 0; i < parts; ++i)
        workers.start([away = m_away] { away->work(); });
}

void SearchHits::takeAwayLook()
{
    if (!m_away || !m_away->done.load(std::memory_order_acquire))
        return;
    const std::shared_ptr<AwayLook> away = std::move(m_away);
    Answer answer = std::move(away->answer);
    QList<qsizetype> &positions = answer.positions;
    positions = joined(away->foundInRun);
    // The notes removed meanwhile leave it, those after them move up; the
    // notes changed or added meanwhile are tested again.
    for (const qsizetype removed : std::as_const(m_removedSinceAway))
        shiftDown(positions, removed);
    for (const qsizetype position : std::as_const(m_changedSinceAway))
        retest(positions, position, answer.query);
    m_removedSinceAway.clear();
    m_changedSinceAway.clear();
    keep(std::move(answer));
}

void SearchHits::dropAwayLook()
{
    if (!m_away)
        return;
    // Its workers stop at their next run and let its copy go.
    m_away->cancelled = true;
    m_away.reset();
    m_removedSinceAway.clear();
    m_changedSinceAway.clear();
}

void SearchHits::shiftDown(QList<qsizetype> &positions, qsizetype removed)
{
    auto at = std::lower_bound(positions.begin(), positions.end(), removed);
    if (at != positions.end() && *at == removed)
        at = positions.erase(at);
    for (; at != positions.end(); ++at)
        --*at;
}

void SearchHits::retest(QList<qsizetype> &positions, qsizetype position, const QString &query)
{
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    const bool listed = at != positions.end() && *at == position;
    const bool matches = matchesAt(position, query);
    if (listed && !matches)
        positions.erase(at);
    else if (!listed && matches)
        positions.insert(at, position);
}

void SearchHits::reset()
{
    dropAwayLook();
    m_answers.clear();
    m_pending.clear();
}

void SearchHits::changed(qsizetype position)
{
    const auto note = [position](QList<qsizetype> &positions) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position)
            positions.insert(at, position);
    };
    // Past a quarter of the notes, looking again costs less than keeping up.
    const qsizetype most = m_notes.size() / 4 + 16;
    if (m_away) {
        note(m_changedSinceAway);
        if (m_changedSinceAway.size() > most)
            dropAwayLook();
    }
    if (m_answers.isEmpty())
        return;
    note(m_pending);
    if (m_pending.size() > most)
        reset();
}

void SearchHits::appended()
{
    changed(m_notes.size() - 1);
}

void SearchHits::removed(qsizetype position)
{
    for (Answer &answer : m_answers)
        shiftDown(answer.positions, position);
    shiftDown(m_pending, position);
    if (m_away) {
        m_removedSinceAway.append(position);
        shiftDown(m_changedSinceAway, position);
    }
}

void SearchHits::settle()
{
    if (m_pending.isEmpty())
        return;
    // Answer by answer, so each query is prepared once for all the notes.
    for (Answer &answer : m_answers) {
        for (const qsizetype position : std::as_const(m_pending))
            retest(answer.positions, position, answer.query);
    }
    m_pending.clear();
}
