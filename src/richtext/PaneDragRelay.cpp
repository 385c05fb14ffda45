/*
 * Passes a drag on as a signal from one shared object, so senders and listeners need not know each
 * other.
 */
#include "richtext/PaneDragRelay.h"

PaneDragRelay &PaneDragRelay::instance()
{
    static PaneDragRelay relay;
    return relay;
}

void PaneDragRelay::relay(QWidget *window, const QString &phase, QPoint windowPoint,
                          const QString &item)
{
    Q_EMIT paneDrag(window, phase, windowPoint, item);
}
