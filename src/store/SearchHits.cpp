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
// Candidates a thread takes at a time when they are shared: a look with a
// budget stops within about one run's time past it, a millisecond or two
// of long notes.
constexpr qsizetype searchRun = 256;

} // namespace

SearchHits::SearchHits(const QList<Note> &notes, NoteTextIndex &text)
    : m_notes(notes)
    , m_text(text)
{ }

SearchHits::~SearchHits() = default;

bool SearchHits::matchesAt(qsizetype position, const QString &query)
{
    m_tested.fetch_add(1, std::memory_order_relaxed);
    return m_text.matches(position, m_notes.at(position), query);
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

bool SearchHits::lookOn(Look &look, Clock::time_point deadline)
{
    const QString &query = look.answer.query;
    const qsizetype count = look.everyNote ? m_notes.size() : look.candidates.size();
    const qsizetype first = look.next;
    // Tests the candidates [begin, end), adding the hits to found.
    const auto test = [&](qsizetype begin, qsizetype end, QList<qsizetype> &found) {
        for (qsizetype i = begin; i < end; ++i) {
            const qsizetype position = look.everyNote ? i : look.candidates.at(i);
            if (m_text.matches(position, m_notes.at(position), query))
                found.append(position);
        }
        m_tested.fetch_add(end - begin, std::memory_order_relaxed);
    };
    if (count - first < sharedFrom) {
        test(first, count, look.answer.positions);
        look.next = count;
        return true;
    }
    // Every thread takes the next run until none is left or the budget has
    // passed, so the answer never waits for a worker that is slow to start.
    // The asking thread takes one at least, so every step goes on. A run
    // taken is tested whole: the runs tested are always the first ones.
    m_text.beginScan(query, m_notes.size());
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(WorkerParts::threads());
    }
    const qsizetype runs = (count - first + searchRun - 1) / searchRun;
    std::vector<QList<qsizetype>> foundInRun(static_cast<size_t>(runs));
    std::atomic<qsizetype> nextRun = 0;
    const auto takeRuns = [&](bool asking) {
        for (bool once = asking; once || Clock::now() < deadline; once = false) {
            const qsizetype run = nextRun++;
            if (run >= runs)
                return;
            const qsizetype begin = first + run * searchRun;
            test(begin, std::min(count, begin + searchRun), foundInRun[size_t(run)]);
        }
    };
    const int helpers = int(std::min<qsizetype>(runs - 1, m_pool->maxThreadCount()));
    std::latch helped(helpers);
    for (int i = 0; i < helpers; ++i) {
        m_pool->start([&] {
            takeRuns(false);
            helped.count_down();
        });
    }
    takeRuns(true);
    helped.wait();
    const qsizetype tested = std::min(runs, nextRun.load());
    QList<qsizetype> &found = look.answer.positions;
    qsizetype total = found.size();
    for (qsizetype run = 0; run < tested; ++run)
        total += foundInRun[size_t(run)].size();
    found.reserve(total);
    for (qsizetype run = 0; run < tested; ++run)
        found.append(foundInRun[size_t(run)]);
    look.next = std::min(count, first + tested * searchRun);
    return look.next == count;
}

QList<qsizetype> SearchHits::positions(const QString &query)
{
    return *positionsWithin(query, std::chrono::nanoseconds::max());
}

std::optional<QList<qsizetype>> SearchHits::positionsWithin(const QString &query,
                                                            std::chrono::nanoseconds budget)
{
    settle();
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i).query == query) {
            m_answers.move(i, m_answers.size() - 1);
            return m_answers.constLast().positions;
        }
    }
    const Clock::time_point deadline = budget == std::chrono::nanoseconds::max()
                                               ? Clock::time_point::max()
                                               : Clock::now() + budget;
    if (m_look && m_look->answer.query != query) {
        // A look for a text this one extends is finished first: it narrows
        // this one's, and answers that text at once should it come back.
        const QString &looked = m_look->answer.folded;
        if (looked.isEmpty() || !query.isValidUtf16() || !query.toCaseFolded().contains(looked)) {
            m_look.reset();
        } else {
            if (!lookOn(*m_look, deadline))
                return std::nullopt;
            keepLook();
            if (Clock::now() >= deadline)
                return std::nullopt;
        }
    }
    if (!m_look || m_look->answer.query != query)
        m_look = startLook(query);
    if (!lookOn(*m_look, deadline))
        return std::nullopt;
    keepLook();
    return m_answers.constLast().positions;
}

void SearchHits::keepLook()
{
    if (m_answers.size() >= keptAnswers)
        m_answers.removeFirst();
    m_answers.append(std::move(m_look->answer));
    m_look.reset();
}

void SearchHits::reset()
{
    m_look.reset();
    m_answers.clear();
    m_pending.clear();
}

void SearchHits::changed(qsizetype position)
{
    m_look.reset();
    if (m_answers.isEmpty())
        return;
    const auto at = std::lower_bound(m_pending.begin(), m_pending.end(), position);
    if (at == m_pending.end() || *at != position)
        m_pending.insert(at, position);
    // Past a quarter of the notes, looking again costs less than keeping up.
    if (m_pending.size() > m_notes.size() / 4 + 16)
        reset();
}

void SearchHits::appended()
{
    changed(m_notes.size() - 1);
}

void SearchHits::removed(qsizetype position)
{
    m_look.reset();
    const auto shiftDown = [position](QList<qsizetype> &positions) {
        auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at != positions.end() && *at == position)
            at = positions.erase(at);
        for (; at != positions.end(); ++at)
            --*at;
    };
    for (Answer &answer : m_answers)
        shiftDown(answer.positions);
    shiftDown(m_pending);
}

void SearchHits::settle()
{
    if (m_pending.isEmpty())
        return;
    // Answer by answer, so each query is prepared once for all the notes.
    for (Answer &answer : m_answers) {
        QList<qsizetype> &positions = answer.positions;
        for (const qsizetype position : std::as_const(m_pending)) {
            const auto at = std::lower_bound(positions.begin(), positions.end(), position);
            const bool listed = at != positions.end() && *at == position;
            const bool matches = matchesAt(position, answer.query);
            if (listed && !matches)
                positions.erase(at);
            else if (!listed && matches)
                positions.insert(at, position);
        }
    }
    m_pending.clear();
}
