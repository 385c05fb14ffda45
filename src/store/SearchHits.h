#pragma once

#include "model/Models.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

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

    bool matchesAt(qsizetype position, const QString &query);
    // The positions among candidates (every note when null) at which query
    // occurs, in the order of candidates.
    QList<qsizetype> matching(const QString &query, const QList<qsizetype> *candidates);
    // Tests the notes changed since the last question against each kept answer.
    void settle();

    const QList<Note> &m_notes;
    NoteTextIndex &m_text;
    QList<Answer> m_answers; // the most recently asked last
    QList<qsizetype> m_pending; // changed or added since, ascending
    std::atomic<qsizetype> m_tested = 0;
    std::unique_ptr<QThreadPool> m_pool;
};
