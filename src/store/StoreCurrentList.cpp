#include "store/Store.h"

// The ids of the note list as the user sees it, which a deletion reads to
// pick the note that takes the deleted one's place.
QList<QUuid> Store::currentListIDs() const
{
    const QList<Note> list = filteredNotes();
    QList<QUuid> ids;
    ids.reserve(list.size());
    for (const Note &note : list)
        ids.append(note.id);
    return ids;
}
