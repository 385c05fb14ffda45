#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

// Pictures of widgets (QWidget::grab, a window's pixels) hold as many pixels
// per point as the screen: a test reads them at points of the widget's own
// coordinates, whatever the pixel ratio it runs at.
namespace Pixels {

// The colour the picture shows at point, the pixel at its top left corner;
// no colour outside the picture.
inline QColor at(const QImage &picture, const QPoint &point)
{
    const qreal ratio = picture.devicePixelRatio();
    const QPoint pixel(int(point.x() * ratio), int(point.y() * ratio));
    return picture.rect().contains(pixel) ? picture.pixelColor(pixel) : QColor();
}

inline QColor at(const QImage &picture, int x, int y)
{
    return at(picture, QPoint(x, y));
}

} // namespace Pixels
