/*
 * Starts holding at once but hands over through a queued call, which a newer hold() can still
 * cancel.
 */
#include "app/KeysOnHold.h"

#include <utility>

KeysOnHold::KeysOnHold(QObject *parent)
    : HeldKeys(parent)
{ }

void KeysOnHold::hold()
{
    startHolding();
    m_releaseWanted = false;
}

void KeysOnHold::releaseLater()
{
    if (!isHolding())
        return;
    m_releaseWanted = true;
    // Repeated requests within one turn share one queued call.
    if (std::exchange(m_releaseQueued, true))
        return;
    QMetaObject::invokeMethod(this, &KeysOnHold::release, Qt::QueuedConnection);
}

void KeysOnHold::release()
{
    m_releaseQueued = false;
    if (m_releaseWanted)
        handOver();
}
