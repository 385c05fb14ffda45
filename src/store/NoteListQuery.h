#pragma once

#include "model/DisplayChoices.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class NoteIndexes;

// The note list of one query (scope, search text, filter, order) as note
// ids, kept for as long as the query stays the same and brought up to date
// by the store's changes of one note: an edit tests and places again only the
// note it changed. Every other change of the notes or folders drops it.
class NoteListQuery
{
public:
    struct Query
    {
        SidebarItem scope = SidebarItem::all();
        QString text; // trimmed search text; empty: no search
        NoteFilter filter;
        NoteOrder order = NoteOrder::Modified;

        bool operator==(const Query &) const = default;
    };
    // The ids of the folders of a section at any depth, asked only when needed.
    using SectionFolders = std::function<QSet<QUuid>(const QUuid &sectionID)>;

    NoteListQuery(const QList<Note> &notes, NoteIndexes &indexes);

    // The list for the query, in list order. A query whose answer moves with
    // time (a period filter) is not kept. The recent scope is the caller's.
    QList<QUuid> ids(const Query &query, const SectionFolders &sectionFolders,
                     const QDateTime &now);
    // Whether ids() answers the query from the list it keeps.
    bool holds(const Query &query) const;
    // Whether ids is the list kept, as ids() gave it and unchanged since:
    // the same memory, shared, which any change of the list since would have
    // left for a copy of its own. Such a list names live notes only.
    bool keeps(const QList<QUuid> &ids) const;

    // ----- Keeping up with the notes -----
    void reset();
    // The note at position was changed in place; before is what it held.
    // The list takes the change in when it is next read: a note edited key
    // by key is tested against the query once, not on every key.
    void changed(qsizetype position, const Note &before);
    // The note changed only where it lies: its id is the same.
    void placeChanged(qsizetype position);
    // The same for many notes, each named once: moved to other folders or
    // sections only, or pinned or unpinned too. A list that reads no
    // folder (every note, the pinned ones, a tag) stands as it is after a
    // move.
    enum class Places { Only, AndPins };
    void placesChanged(const QList<QUuid> &ids, Places what);
    void appended();
    void removed(const QUuid &id);
    // The notes of ids are gone, in one removal.
    void removedMany(const QSet<QUuid> &ids);

private:
    void build(const QDateTime &now);
    bool includes(qsizetype position) const;
    // The scope and the filter, the search text left out.
    bool includesBesidesText(const Note &note) const;
    // Whether the note at position a comes before the one at b.
    bool precedes(qsizetype a, qsizetype b) const;
    // Whether the note at position, listed at `at`, still sorts between the
    // notes listed on either side of it.
    bool staysBetweenNeighbours(qsizetype at, qsizetype position) const;
    void insert(qsizetype position);
    // Takes in the notes changed since the list was last read.
    void settle();
    // Takes in many changed notes at once: they leave the list, which stays
    // in order, and come back merged into it in one pass.
    void mergeBack(const QList<QUuid> &changed);
    // Whether the changed notes are all still listed and each still sorts
    // between its neighbours, so that the list stands as it is.
    bool keptInOrder(const QList<QUuid> &changed) const;
    // Moves a changed note to its place in the list, in or out of it.
    void place(const QUuid &id);
    // The notes changed since the list was last read, to look up.
    QSet<QUuid> &changedSet();
    void forgetChanged();

    const QList<Note> &m_notes;
    NoteIndexes &m_indexes;
    std::optional<Query> m_query;
    QSet<QUuid> m_sectionFolders;
    QDateTime m_now;
    QList<QUuid> m_ids;
    QList<QUuid> m_changed; // since the list was last read
    // The same, to look up; made only when needed after many notes changed
    // at once (m_changedSetBehind).
    QSet<QUuid> m_changedSet;
    bool m_changedSetBehind = false;
};
