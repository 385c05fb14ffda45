#include "board/BoardContext.h"

#include "store/Store.h"

void BoardSelection::setActive(bool active)
{
    m_active = active;
    Q_EMIT activeChanged();
}

void BoardSelection::setIds(QSet<QUuid> ids)
{
    m_ids = std::move(ids);
    Q_EMIT idsChanged();
}

void BoardSelection::toggle(const QUuid &id)
{
    if (!m_ids.remove(id))
        m_ids.insert(id);
    Q_EMIT idsChanged();
}

void BoardSelection::end()
{
    m_ids.clear();
    Q_EMIT idsChanged();
    m_active = false;
    Q_EMIT activeChanged();
}

namespace BoardPeek {

PeekSource sourceFor(const Store &store, const QUuid &noteID)
{
    const std::optional<Note> note = store.note(noteID);
    if (note && note->folderID)
        return PeekSource::list(SidebarItem::folder(*note->folderID));
    if (note && note->isInbox())
        return PeekSource::list(SidebarItem::unfiled());
    return PeekSource::list(SidebarItem::all());
}

} // namespace BoardPeek
