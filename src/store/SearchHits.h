#pragma once

#include "model/Models.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class NoteTextIndex;
class QThreadPool;

// Where in the store's notes a search text occurs, for the last few texts
// asked. Typing a search letter by letter asks a text that extends the one
// before: only that one's hits are tested again. A letter taken back asks a
// text already answered. The answers follow the store's changes of one note:
// a changed or added note is tested against each kept text at the next
// question; replacing the whole list, or changing a good part of it, drops
// them. A question over many notes is answered on a few threads side by
// side, the asking one among them; one that may wait (positionsWithin) is
// looked for on worker threads alone, in a copy of the notes, while the
// asking thread goes on.
class SearchHits
{
public:
    SearchHits(const QList<Note> &notes, NoteTextIndex &text);
    ~SearchHits();

    // The positions, ascending, of the notes whose title, body or tags
    // contain query (non-empty and trimmed), as NoteSearch::matches says.
    QList<qsizetype> positions(const QString &query);
    // The same answer, but a look through many notes is made on worker
    // threads, over a copy of the notes as they stand: nullopt until it is
    // done, and the question asked again then takes its answer in, brought
    // up to date with the notes changed, added or removed meanwhile. A
    // question for a query that extends the one looked for waits for that
    // look, then narrows its answer; one for another query not answered yet
    // lets that look go and starts its own. The budget is not spent: the
    // asking thread only starts the look and takes its answer in.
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

    // A look for an answer's positions.
    struct Look
    {
        Answer answer; // its positions: the hits among the candidates
        bool everyNote = false;
        QList<qsizetype> candidates; // when not every note, ascending
    };

    // A look made on the workers, over a copy of the notes.
    struct AwayLook;

    bool matchesAt(qsizetype position, const QString &query);
    QThreadPool &pool();
    Look startLook(const QString &query);
    // Tests the look's candidates, adding the hits to its answer.
    void lookOn(Look &look);
    static QList<qsizetype> joined(const std::vector<QList<qsizetype>> &runs);
    // Keeps an answer, the most recently asked.
    void keep(Answer answer);
    // Starts the look on the workers.
    void lookAway(Look look);
    // Keeps the answer of the look on the workers once it is done, brought
    // up to date with the notes changed since it began.
    void takeAwayLook();
    // Lets the look on the workers go.
    void dropAwayLook();
    static void shiftDown(QList<qsizetype> &positions, qsizetype removed);
    // Lists or unlists the note at position as it holds the query or not.
    void retest(QList<qsizetype> &positions, qsizetype position, const QString &query);
    // Tests the notes changed since the last question against each kept answer.
    void settle();

    const QList<Note> &m_notes;
    NoteTextIndex &m_text;
    QList<Answer> m_answers; // the most recently asked last
    QList<qsizetype> m_pending; // changed or added since, ascending
    std::shared_ptr<AwayLook> m_away;
    // Positions removed since the look on the workers began, in order, and
    // those changed or added since (as they stand now, ascending).
    QList<qsizetype> m_removedSinceAway;
    QList<qsizetype> m_changedSinceAway;
    std::atomic<qsizetype> m_tested = 0;
    std::unique_ptr<QThreadPool> m_pool;
};
