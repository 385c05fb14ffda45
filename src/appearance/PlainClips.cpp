/*
 * Runs a drawing callback once per rectangle of a region; the overload given no region reads it
 * from the paint engine and passes it on to the other.
 */
#include "appearance/PlainClips.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>

void PlainClips::each(QPainter &painter, const QRegion &exposed, const std::function<void()> &draw)
{
    for (const QRect &rect : exposed) {
        painter.save();
        // A clip the caller set is narrowed, never widened.
        painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        draw();
        painter.restore();
    }
}

void PlainClips::each(QPainter &painter, const std::function<void()> &draw)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QRegion exposed = engine ? engine->systemClip() : QRegion();
    const QTransform device = painter.deviceTransform();
    // Whole pixels only: rectangles met at a fraction of a pixel would be
    // blended twice along their edge.
    const bool whole = device.type() <= QTransform::TxScale && device.m11() == device.m22()
                       && device.m11() == std::round(device.m11());
    if (exposed.rectCount() <= 1 || painter.hasClipping() || !whole) {
        draw();
        return;
    }
    // The system clip is in device pixels: at a ratio of 2, x 20 becomes 10. Odd edges round
    // outwards, and gathering them in a region merges any overlap, so nothing is blended twice.
    const QTransform toPainter = device.inverted();
    QRegion mapped;
    for (const QRect &rect : exposed)
        mapped += toPainter.mapRect(QRectF(rect)).toAlignedRect();
    each(painter, mapped, draw);
}
