#pragma once

#include "model/Models.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class QThreadPool;

// Makes the note list's text search fast enough for every keystroke.
//
// It gives the same answers as NoteSearch::matches (QString::contains with
// Qt::CaseInsensitive on title, body as shown and tags) but searches case-folded UTF-8
// copies of the texts with memmem. Qt folds case one code point to one code
// point, so a folded needle occurs in the folded text exactly when the
// original query occurs case-insensitively; UTF-8 keeps a byte match on code
// point boundaries. Texts or queries with unpaired surrogates take the plain
// QString path.
//
// The bodies are the bulk of the library's text, so their folded copies are
// not kept: a query that folds to ASCII (nearly every one typed) is looked
// for in the body as it is, case-insensitively eight code units at a time,
// and any other in the body folded as it is read.
//
// Each note's copies are kept by its position in the store's list of notes
// and reused as long as the note's strings are still the very same shared
// buffers, so an edit refolds only the note it changed (and a note found at
// another position is simply folded again). Each entry also keeps a 2048-bit set of the runs of
// three bytes of its folded texts: a query with a run that is not in the set cannot occur, and the
// texts are not scanned. Each also remembers the last query it did not contain: a longer query that
// contains that one cannot match either, so typing a word letter by letter scans fewer texts at
// every keystroke.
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

    // Whether note, found at position in the list, contains query
    // (non-empty, already trimmed).
    bool matches(qsizetype position, const Note &note, const QString &query);
    // Readies a look through the first count notes for query: until the next
    // call of any other member, matches() for that query may then be asked
    // from several threads at once, each about positions of its own.
    void beginScan(const QString &query, qsizetype count);
    // The same answer for a note just edited, perhaps to be edited again at
    // the next key: its texts are not folded again until a search looks
    // through every note.
    bool matchesEdited(qsizetype position, const Note &note, const QString &query);
    // The same answer with no entry, as NoteSearch::matches gives it; an
    // ASCII query is looked for without folding the texts.
    static bool matchesPlainly(const Note &note, const QString &query);
    // A query folded once, to be looked for in notes as they are, with no
    // entry: the same answer as matches(), from any thread, for a look
    // through a copy of the notes away from the interface thread.
    class Needle
    {
    public:
        explicit Needle(const QString &query);
        bool isIn(const Note &note) const;

    private:
        QString m_query;
        QByteArray m_folded;
        bool m_usable = false; // false: answered as NoteSearch::matches does
        bool m_plainAscii = false;
    };

    // The note at position is gone: the entries after it move up one.
    void removed(qsizetype position);
    // The notes at places (ascending, where they stood) are gone, in one
    // removal.
    void removedMany(const QList<qsizetype> &places);
    // Forgets the entries at positions from count on.
    void truncate(qsizetype count);
    // How many notes have an entry.
    qsizetype size() const { return m_kept; }
    // How many times a note's texts were folded by a question so far.
    qsizetype folds() const { return m_folds; }

    // Starts folding on worker threads the texts of the notes whose entry
    // is missing or out of date, when they are many (an eighth of the notes
    // and at least 64) and no preparation is under way.
    void prepare(const QList<Note> &notes);
    bool isPreparing() const { return bool(m_preparation); }
    // Waits for the workers and takes their entries in (for tests).
    void finishPreparing();

private:
    using TripleSet = std::array<quint64, 32>;
    using ByteSet = std::array<quint64, 4>;
    struct Preparation;

    using Body = Note::HeldBody;
    // The body's text as shown (NoteSearch::shownBody); a document's
    // paragraphs, with their tables' cells, are joined in the thread's
    // scratch, which the next call on the thread reuses.
    static QStringView textOf(const Body &body);

    struct Entry
    {
        QString title;
        Body body;
        QStringList tags;
        // The title and then each tag, folded, in one array: a zero byte
        // goes before each tag. A folded query holds no zero byte (one that
        // does is answered plainly), so it occurs here only within one.
        QByteArray foldedLabels;
        bool folded = false; // false: some text is not valid UTF-16
        QByteArray missed; // folded query known not to occur
        TripleSet triples{};
    };

    // An entry as made, with the bytes of its folded texts, which its slot
    // keeps.
    struct Made
    {
        std::unique_ptr<Entry> entry;
        ByteSet bytes{};
    };

    // A note's entry with what a question reads first kept at hand: where
    // its texts are (to tell whether they are still the note's) and which
    // bytes they hold. A look through every note then reads these side by
    // side and touches an entry only where its bytes allow a match.
    struct Slot
    {
        std::unique_ptr<Entry> entry;
        const QChar *title = nullptr;
        const void *body = nullptr;
        const QString *tags = nullptr;
        qsizetype titleSize = 0;
        qsizetype bodySize = 0;
        qsizetype tagCount = 0;
        bool folded = false;
        bool bodyFollows = false;
        ByteSet bytes{};
    };

    static Made makeEntry(const QString &title, const Body &body, const QStringList &tags);
    static Slot slotOf(Made made);
    static bool isCurrent(const Slot &slot, const Note &note);
    void setQuery(const QString &query);
    // Whether the note's body holds the query, folded.
    bool bodyHoldsQuery(const Body &body) const;
    // The same for a query and its folded bytes; plainAscii as
    // m_queryIsPlainAscii says.
    static bool bodyHolds(const Body &body, QStringView query, const QByteArray &folded,
                          bool plainAscii);
    // Whether text holds the query, looked for in its folded bytes.
    static bool holdsFolded(QStringView text, QStringView query, const QByteArray &folded,
                            bool plainAscii);
    // Takes the workers' entries in when they are done.
    void collectPrepared();

    std::vector<Slot> m_slots; // by position
    std::atomic<qsizetype> m_kept = 0;
    std::shared_ptr<Preparation> m_preparation;
    // Positions removed since the preparation began, in order.
    std::vector<qsizetype> m_removedSincePreparing;
    std::unique_ptr<QThreadPool> m_worker;
    std::atomic<qsizetype> m_folds = 0;
    bool m_hasQuery = false;
    QString m_query;
    QByteArray m_foldedQuery;
    TripleSet m_queryTriples{};
    ByteSet m_queryBytes{};
    bool m_queryFolded = false;
    // The folded query is ASCII and starts with a character only ASCII
    // folds to: a body is searched as it is, not folded first.
    bool m_queryIsPlainAscii = false;
};
