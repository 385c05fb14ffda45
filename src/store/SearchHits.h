#pragma once

#include "model/Models.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class NoteTextIndex;
class QThreadPool;

// Where in the store's notes a search text occurs, for the last few texts
// asked. Typing a search letter by letter asks a text that extends the one
// before: only that one's hits are tested again. A letter taken back asks a
// text already answered. The answers follow the store's changes of one note:
// a changed or added note is tested against each kept text at the next
// question; replacing the whole list, or changing a good part of it, drops
// them. A question over many notes is answered on a few threads side by
// side, the asking one among them.
class SearchHits
{
public:
    SearchHits(const QList<Note> &notes, NoteTextIndex &text);
    ~SearchHits();

    // The positions, ascending, of the notes whose title, body or tags
    // contain query (non-empty and trimmed), as NoteSearch::matches says.
    QList<qsizetype> positions(const QString &query);
    // The same answer, but a look through many notes gives the thread back
    // once budget has passed: nullopt then, and the next question for the
    // same query goes on where this one stopped. A question for a query that
    // extends it finishes that look first; one for another query not
    // answered yet, or a change of the notes, starts the look over.
    std::optional<QList<qsizetype>> positionsWithin(const QString &query,
                                                    std::chrono::nanoseconds budget);

    // ----- Keeping up with the notes -----
    void reset();
    void changed(qsizetype position);
    void appended();
    void removed(qsizetype position);

    // How many notes were tested so far (for tests and benchmarks).
    qsizetype tested() const { return m_tested; }

private:
    struct Answer
    {
        QString query;
        QString folded; // empty when the query is not valid UTF-16
        QList<qsizetype> positions;
    };

    // A look for an answer's positions, stopped to give the thread back.
    struct Look
    {
        Answer answer; // its positions: the hits among the candidates tested
        bool everyNote = false;
        QList<qsizetype> candidates; // when not every note, ascending
        qsizetype next = 0; // the first candidate not tested
    };

    using Clock = std::chrono::steady_clock;

    bool matchesAt(qsizetype position, const QString &query);
    Look startLook(const QString &query);
    // Tests the look's candidates on from where it stopped, adding the hits
    // to its answer, until every one is tested (true) or the deadline has
    // passed.
    bool lookOn(Look &look, Clock::time_point deadline);
    // Keeps the answer of the look just done.
    void keepLook();
    // Tests the notes changed since the last question against each kept answer.
    void settle();

    const QList<Note> &m_notes;
    NoteTextIndex &m_text;
    QList<Answer> m_answers; // the most recently asked last
    QList<qsizetype> m_pending; // changed or added since, ascending
    std::optional<Look> m_look;
    std::atomic<qsizetype> m_tested = 0;
    std::unique_ptr<QThreadPool> m_pool;
};
