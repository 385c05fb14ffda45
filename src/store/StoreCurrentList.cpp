#include "store/Store.h"

// The ids of the note list as the user sees it, which a deletion reads to
// pick the note that takes the deleted one's place.
// TODO(list queries): answer from filteredNotes() once the list queries
// land on the store; until then the live notes in stored order.
QList<QUuid> Store::currentListIDs() const
{
    QList<QUuid> ids;
    ids.reserve(m_notes.size());
    for (const Note &note : m_notes)
        ids.append(note.id);
    return ids;
}
