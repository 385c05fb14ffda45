/*
 * Keeps one pixmap of the source between frames: draw() takes it when it is null or the source's
 * size differs, while retake() and sourceChanged() only empty it.
 */
#include "PictureFade.h"

#include <QPainter>

#include <algorithm>

PictureFade::PictureFade(QObject *parent)
    : QGraphicsEffect(parent)
{ }

void PictureFade::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void PictureFade::retake()
{
    m_picture = QPixmap();
    update();
}

void PictureFade::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    // Taken in the widget's own coordinates, the picture stays right while
    // the widget moves.
    const QSizeF size = sourceBoundingRect(Qt::LogicalCoordinates).size();
    if (m_picture.isNull() || size != m_pictureSize) {
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_offset, QGraphicsEffect::NoPad);
        m_pictureSize = size;
    }
    painter->save();
    // Multiplied into the opacity the painter already has, not put in its place: a painter at 0.5
    // lays a fade of 0.5 at 0.25.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->drawPixmap(m_offset, m_picture);
    painter->restore();
}

void PictureFade::sourceChanged(ChangeFlags)
{
    m_picture = QPixmap();
}
