#pragma once

#include <QBackingStore>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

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

// The pixels window shows now, read from its backing store (at its pixel
// ratio); nothing where they are not an image in memory.
inline QImage ofWindow(const QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage *>(device)->copy();
}

// The largest difference of a colour channel between two pictures of one
// size, over rect (in points), or over the whole pictures.
inline int largestDifference(const QImage &a, const QImage &b, const QRect &rect = {})
{
    const qreal ratio = a.devicePixelRatio();
    const QRect pixels =
            rect.isNull() ? a.rect()
                          : QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio)
                                            .toAlignedRect()
                                    & a.rect();
    int largest = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace Pixels
