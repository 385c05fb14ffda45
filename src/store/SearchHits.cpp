#include "store/SearchHits.h"

#include "store/NoteTextIndex.h"

#include <algorithm>

namespace {

// Enough for a word typed and taken back letter by letter.
constexpr qsizetype keptAnswers = 12;

} // namespace

SearchHits::SearchHits(const QList<Note> &notes, NoteTextIndex &text)
    : m_notes(notes)
    , m_text(text)
{ }

bool SearchHits::matchesAt(qsizetype position, const QString &query)
{
    ++m_tested;
    return m_text.matches(position, m_notes.at(position), query);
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
        for (const qsizetype position : narrowest->positions) {
            if (matchesAt(position, query))
                answer.positions.append(position);
        }
    } else {
        // A look through every note: the texts not folded yet are folded
        // away from this thread, and answered plainly meanwhile.
        m_text.prepare(m_notes);
        for (qsizetype position = 0; position < m_notes.size(); ++position) {
            if (matchesAt(position, query))
                answer.positions.append(position);
        }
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
