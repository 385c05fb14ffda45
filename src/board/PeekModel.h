#pragma once

// What the board's quick look lists: the list that shows a note, the notes
// of a source in the order the panel shows them, its title, a new note that
// belongs to it and where things dropped on it go. Each answer is worked out
// from the store at the call; nothing is cached here.

#include "board/BoardContext.h"
#include "model/Models.h"
#include "store/NoteFilter.h"
#include "store/NotesChange.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class Store;

namespace BoardPeek {

// How many rows the panel's list hands out at a time.
inline constexpr qsizetype pageRows = 100;

// The notes a source lists, in the panel's order, put in order only as far
// as they are asked for: a long list costs the rows shown, not a sort of
// every note.
class PeekRows
{
public:
    struct Row
    {
        bool pinned = false;
        qint64 updated = 0; // milliseconds since the epoch
        qsizetype found = 0; // the order the note was found in, for ties
        QUuid id;
    };

    PeekRows() = default;
    explicit PeekRows(std::vector<Row> rows);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // Puts the first count rows (clamped to size) in order.
    void orderFirst(qsizetype count);
    qsizetype ordered() const { return m_ordered; }
    // A row put in order: i < ordered().
    const Row &at(qsizetype i) const { return m_rows[size_t(i)]; }
    // Takes the note's row out, if it has one.
    void remove(const QUuid &id);
    // Adds a row, in order when it comes before a row put in order.
    void insert(const Row &row);
    // Gives the rows' memory up, emptied, for other rows to be made in: a
    // list of many notes made again at each typed key then takes no fresh
    // memory, which the system hands out page by page.
    std::vector<Row> emptied() &&;
    // The rows whose place in the order the notes were looked at is marked,
    // in their order here (those put in order stay so), made in room.
    PeekRows among(const std::vector<bool> &marked, std::vector<Row> room) const;

private:
    std::vector<Row> m_rows;
    qsizetype m_ordered = 0;
};

class UnfilteredRows;

// The list of the note's folder, the Inbox for an Inbox note, else all notes
// (also for an id that names no live note).
PeekSource sourceFor(const Store &store, const QUuid &noteID);

// The live notes of the source that contain the query and pass the filter
// (blank notes only while selected); pinned first, then the latest change
// first, ties in library order. The query is answered by the store's search
// index, so typing on costs the notes found so far, not the library.
QList<Note> notes(const Store &store, const PeekSource &source, const QString &query = {},
                  const NoteFilter &filter = {}, const QDateTime &now = {});
// The same notes as rows, none put in order yet.
PeekRows rows(const Store &store, const PeekSource &source, const QString &query = {},
              const NoteFilter &filter = {}, const QDateTime &now = {});
// The same rows, but a search through many notes is made on worker threads
// (Store::searchPositionsWithin): nullopt until a later call with the same
// query finds it done. Given room, rows no longer needed, the answer is
// made in their memory and they are left empty. Given the source's kept
// rows, a search with no filter takes its rows from them, the notes found
// unread.
std::optional<PeekRows> rowsWithin(const Store &store, const PeekSource &source,
                                   const QString &query, const NoteFilter &filter,
                                   const QDateTime &now, std::chrono::nanoseconds budget,
                                   PeekRows *room = nullptr, UnfilteredRows *kept = nullptr);
// Brings rows made by rows() up to date with the notes of ids, changed in
// place or added at the end, looking at those notes only. False for the
// recent notes, which follow the viewing: they are made anew.
bool updateRows(PeekRows &rows, const Store &store, const PeekSource &source,
                const QList<QUuid> &ids, const QString &query = {}, const NoteFilter &filter = {},
                const QDateTime &now = {});
// The rows of a source with no query and no filter, kept for opening the
// quick look again: they follow the notes changed since, a few at a time,
// and are made anew after any other change, or when the blank note listed
// as the selected one is another. A section's rows, which follow its
// folders, and the recent notes, which follow the viewing, are made afresh.
class UnfilteredRows
{
public:
    PeekRows of(const Store &store, const PeekSource &source);
    // How many rows of() would hand out, as count() says, without copying
    // them.
    int count(const Store &store, const PeekSource &source);
    // The notes of the first count rows of() would hand out, in order,
    // without copying the others.
    QList<QUuid> firstIDs(const Store &store, const PeekSource &source, qsizetype count);
    // The rows of() would hand out of the notes at the positions hits
    // (ascending), in the same order, made in room (left empty): the rows
    // of a search with no filter, made without reading a note. Nothing for
    // a source whose rows are not kept.
    std::optional<PeekRows> among(const Store &store, const PeekSource &source,
                                  const QList<qsizetype> &hits, PeekRows *room = nullptr);
    // Makes the source's rows ahead of the first question, their first
    // page in order.
    void prepare(const Store &store, const PeekSource &source);
    // Takes note of a change of the notes; the rows follow it when next
    // asked for.
    void follow(const Store &store, const NotesChange &change);
    // How many times the rows were made from all the notes (for tests).
    int passes() const { return m_passes; }

    // Beyond this many notes changed the rows are made anew.
    static constexpr qsizetype maxFollowed = 64;

private:
    static bool keepable(const PeekSource &source);
    // The selected note when it is blank: the rows list it only then.
    static std::optional<QUuid> blankSelected(const Store &store);
    bool current(const Store &store, const PeekSource &source) const;
    // Brings the kept rows up to date for source.
    void update(const Store &store, const PeekSource &source);

    int m_notesStamp = -1;
    std::optional<QUuid> m_blankSelected;
    std::optional<PeekSource> m_source;
    PeekRows m_rows;
    QList<QUuid> m_changed; // notes changed since the rows were brought up to date
    int m_passes = 0;
};

// How many notes the source lists with no query and no filter.
int count(const Store &store, const PeekSource &source);
// Whether the source lists the note (with no query and no filter).
bool lists(const Store &store, const PeekSource &source, const QUuid &noteID);
// The first note the source lists, if any.
std::optional<QUuid> first(const Store &store, const PeekSource &source);

// "Da fare", a section's or folder's name ("Sezione" or "Cartella" once it
// has gone), "#tag", or the name of a fixed list.
QString title(const Store &store, const PeekSource &source);

// Creates an empty note that belongs to the source where it can (in the
// folder, pinned, with the tag), else in the Inbox, and returns its id. The
// store selects it.
QUuid newNote(Store &store, const PeekSource &source);

// Where dropped payloads go: the folder, the tag, the pinned list or the
// Inbox; nothing for the other lists.
std::optional<SidebarItem> dropTarget(const PeekSource &source);

// The symbol of the source in the panel's breadcrumbs.
QString symbol(const PeekSource &source);

} // namespace BoardPeek
