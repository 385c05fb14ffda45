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

// Candidates a thread takes at a time in a question over many notes; fewer
// than two such runs are tested on the asking thread alone.
constexpr qsizetype searchRun = 4096;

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

QList<qsizetype> SearchHits::matching(const QString &query, const QList<qsizetype> *candidates)
{
    const qsizetype count = candidates ? candidates->size() : m_notes.size();
    const auto positionAt = [candidates](qsizetype i) {
        return candidates ? candidates->at(i) : i;
    };
    // Tests the candidates [begin, end), adding the hits to found.
    const auto test = [&](qsizetype begin, qsizetype end, QList<qsizetype> &found) {
        for (qsizetype i = begin; i < end; ++i) {
            const qsizetype position = positionAt(i);
            if (m_text.matches(position, m_notes.at(position), query))
                found.append(position);
        }
        m_tested.fetch_add(end - begin, std::memory_order_relaxed);
    };
    const qsizetype runs = (count + searchRun - 1) / searchRun;
    if (runs < 2) {
        QList<qsizetype> found;
        test(0, count, found);
        return found;
    }
    // Every thread takes the next run until none is left, so the answer
    // never waits for a worker that is slow to start.
    m_text.beginScan(query, m_notes.size());
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(WorkerParts::threads());
    }
    std::vector<QList<qsizetype>> foundInRun(static_cast<size_t>(runs));
    std::atomic<qsizetype> nextRun = 0;
    const auto takeRuns = [&] {
        for (qsizetype run = nextRun++; run < runs; run = nextRun++)
            test(run * searchRun, std::min(count, (run + 1) * searchRun), foundInRun[size_t(run)]);
    };
    const int helpers = int(std::min<qsizetype>(runs - 1, m_pool->maxThreadCount()));
    std::latch helped(helpers);
    for (int i = 0; i < helpers; ++i) {
        m_pool->start([&] {
            takeRuns();
            helped.count_down();
        });
    }
    takeRuns();
    helped.wait();
    qsizetype total = 0;
    for (const QList<qsizetype> &found : foundInRun)
        total += found.size();
    QList<qsizetype> found;
    found.reserve(total);
    for (const QList<qsizetype> &inRun : foundInRun)
        found.append(inRun);
    return found;
}

QList<qsizetype> SearchHits::positions(const QString &query)
{
    settle();
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i).query == query) {
            m_answers.move(i, m_answers.size() - 1);
            return m_answers.constLast().positions;
        }
    }
    Answer answer;
    answer.query = query;
    if (query.isValidUtf16())
        answer.folded = query.toCaseFolded();
    // A text that holds a kept one (case folded) can only occur where that
    // one does: the smallest such answer is where to look.
    const Answer *narrowest = nullptr;
    if (!answer.folded.isEmpty()) {
        for (const Answer &kept : std::as_const(m_answers)) {
            if (!kept.folded.isEmpty() && answer.folded.contains(kept.folded)
                && (!narrowest || kept.positions.size() < narrowest->positions.size()))
                narrowest = &kept;
        }
    }
    if (narrowest) {
        answer.positions = matching(query, &narrowest->positions);
    } else {
        // A look through every note: the texts not folded yet are folded
        // away from this thread, and answered plainly meanwhile.
        m_text.prepare(m_notes);
        answer.positions = matching(query, nullptr);
    }
    if (m_answers.size() >= keptAnswers)
        m_answers.removeFirst();
    m_answers.append(std::move(answer));
    return m_answers.constLast().positions;
}

void SearchHits::reset()
{
    m_answers.clear();
    m_pending.clear();
}

void SearchHits::changed(qsizetype position)
{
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
