/*
 * Hands the held keys over through a queued call, asked for by a title field taking the focus or
 * by the command's end.
 */
#include "app/NewNoteKeys.h"

NewNoteKeys::NewNoteKeys(QObject *parent)
    : HeldKeys(parent)
{ }

void NewNoteKeys::commandDone()
{
    if (isHolding())
        releaseLater();
}

void NewNoteKeys::noticed(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->inherits("TitleField"))
        releaseLater(); // after the field has taken the focus
}

void NewNoteKeys::releaseLater()
{
    // Requests made before the queued call runs share it.
    if (m_releaseQueued)
        return;
    m_releaseQueued = true;
    QMetaObject::invokeMethod(this, &NewNoteKeys::release, Qt::QueuedConnection);
}

void NewNoteKeys::release()
{
    m_releaseQueued = false;
    handOver();
}
