#pragma once

#include "model/Models.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>

class QThreadPool;

// Makes the note list's text search fast enough for every keystroke.
//
// It gives the same answers as NoteSearch::matches (QString::contains with
// Qt::CaseInsensitive on title, body and tags) but searches case-folded UTF-8
// copies of the texts with memmem. Qt folds case one code point to one code
// point, so a folded needle occurs in the folded text exactly when the
// original query occurs case-insensitively; UTF-8 keeps a byte match on code
// point boundaries. Texts or queries with unpaired surrogates take the plain
// QString path.
//
// Each note's copies are kept by note id and reused as long as the note's
// strings are still the very same shared buffers, so an edit refolds only the
// note it changed. Each entry also keeps a 2048-bit set of the runs of three
// bytes of its folded texts: a query with a run that is not in the set cannot
// occur, and the texts are not scanned. Each also remembers the last query it did not contain:
// a longer query that contains that one cannot match either, so typing a
// word letter by letter scans fewer texts at every keystroke.
//
// Folding a large library's texts takes seconds. prepare() folds them on a
// worker thread instead: until the worker is done, a note without an entry
// is answered by the plain match, and the next question after it is done
// takes the worker's entries in at once.
class NoteTextIndex
{
public:
    NoteTextIndex();
    ~NoteTextIndex();
    NoteTextIndex(const NoteTextIndex &) = delete;
    NoteTextIndex &operator=(const NoteTextIndex &) = delete;

    // query: non-empty, already trimmed.
    bool matches(const Note &note, const QString &query);
    // Forgets the notes that are not in the list.
    void retainOnly(const QList<Note> &notes);
    qsizetype size() const { return m_entries.size(); }
    // How many times a note's texts were folded on this thread so far.
    qsizetype folds() const { return m_folds; }

    // Starts folding the texts of the notes that have no entry on the worker
    // thread, unless most have one or a preparation is under way.
    void prepare(const QList<Note> &notes);
    bool isPreparing() const { return bool(m_preparation); }
    // Waits for the worker and takes its entries in (for tests).
    void finishPreparing();

private:
    using TripleSet = std::array<quint64, 32>;
    struct Preparation;

    struct Entry
    {
        QString title;
        QString body;
        QStringList tags;
        QByteArray foldedTitle;
        QByteArray foldedBody;
        QList<QByteArray> foldedTags;
        bool folded = false; // false: some text is not valid UTF-16
        QByteArray missed; // folded query known not to occur
        TripleSet triples{};
    };

    static Entry makeEntry(const QString &title, const QString &body, const QStringList &tags);
    static bool isCurrent(const Entry &entry, const Note &note);
    void setQuery(const QString &query);
    // Takes the worker's entries in when it is done.
    void collectPrepared();

    QHash<QUuid, Entry> m_entries;
    std::shared_ptr<Preparation> m_preparation;
    std::unique_ptr<QThreadPool> m_worker;
    qsizetype m_folds = 0;
    bool m_hasQuery = false;
    QString m_query;
    QByteArray m_foldedQuery;
    TripleSet m_queryTriples{};
    bool m_queryFolded = false;
};
