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
