#pragma once

// What the board's quick look lists: the list that shows a note, the notes
// of a source in the order the panel shows them, its title, a new note that
// belongs to it and where things dropped on it go. Each answer is worked out
// from the store at the call; nothing is cached here.

#include "board/BoardContext.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QList>
#include <QString>

#include <vector>

class Store;

namespace BoardPeek {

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

private:
    std::vector<Row> m_rows;
    qsizetype m_ordered = 0;
};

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
// Brings rows made by rows() up to date with the notes of ids, changed in
// place or added at the end, looking at those notes only. False for the
// recent notes, which follow the viewing: they are made anew.
bool updateRows(PeekRows &rows, const Store &store, const PeekSource &source,
                const QList<QUuid> &ids, const QString &query = {}, const NoteFilter &filter = {},
                const QDateTime &now = {});
// The rows of a source with no query and no filter, kept while the notes
// and the selection stay as they were: the quick look opened again over an
// unchanged library lists nothing anew. A section's rows, which follow its
// folders, and the recent notes, which follow the viewing, are made afresh.
class UnfilteredRows
{
public:
    PeekRows of(const Store &store, const PeekSource &source);

private:
    int m_notesStamp = -1;
    std::optional<QUuid> m_selected;
    std::optional<PeekSource> m_source;
    PeekRows m_rows;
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
