#include "appearance/RepeatedRows.h"

#include <QPainter>

#include <cmath>

RepeatedRows::RepeatedRows(int edge)
    : m_edge(edge)
{ }

void RepeatedRows::paint(QPainter &painter, const QRect &rect, const QRect &exposed,
                         qreal pixelRatio, const Draw &draw)
{
    const QRect shown = rect & exposed;
    if (shown.isEmpty())
        return;
    if (rect.height() <= 2 * m_edge || pixelRatio != std::round(pixelRatio)) {
        painter.save();
        painter.setClipRect(shown, Qt::IntersectClip);
        draw(painter, QRectF(rect));
        painter.restore();
        return;
    }
    prepare(rect.width(), pixelRatio, draw);
    const int bottomTop = rect.bottom() + 1 - m_edge;
    lay(painter, QRect(rect.left(), rect.top(), rect.width(), m_edge), 0, exposed);
    for (int top = rect.top() + m_edge; top < bottomTop; top += middleRows) {
        const int rows = std::min(middleRows, bottomTop - top);
        lay(painter, QRect(rect.left(), top, rect.width(), rows), m_edge, exposed);
    }
    lay(painter, QRect(rect.left(), bottomTop, rect.width(), m_edge), m_edge + middleRows, exposed);
}

void RepeatedRows::prepare(int width, qreal pixelRatio, const Draw &draw)
{
    if (!m_picture.isNull() && m_width == width && m_pixelRatio == pixelRatio)
        return;
    if (width <= 0)
        return; // laid out with no width yet: a picture of no pixels cannot be drawn on
    const QSize size(width, 2 * m_edge + middleRows);
    m_picture = QPixmap(size * pixelRatio);
    m_picture.setDevicePixelRatio(pixelRatio);
    m_picture.fill(Qt::transparent);
    QPainter picture(&m_picture);
    draw(picture, QRectF(QPointF(), size));
    picture.end();
    m_width = width;
    m_pixelRatio = pixelRatio;
    ++m_drawings;
}

// Copies the picture's rows from sourceTop on into the part of target that
// is exposed, pixel for pixel.
void RepeatedRows::lay(QPainter &painter, const QRect &target, int sourceTop,
                       const QRect &exposed) const
{
    const QRect part = target & exposed;
    if (part.isEmpty())
        return;
    const qreal ratio = m_pixelRatio;
    const QRectF source((part.left() - target.left()) * ratio,
                        (sourceTop + part.top() - target.top()) * ratio, part.width() * ratio,
                        part.height() * ratio);
    painter.drawPixmap(QRectF(part), m_picture, source);
}
