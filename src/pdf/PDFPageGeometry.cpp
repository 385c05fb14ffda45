#include "pdf/PDFPageGeometry.h"

QSizeF PDFPageGeometry::displaySize() const
{
    const QSizeF size = box.size();
    return rotation % 180 == 0 ? size : size.transposed();
}

QTransform PDFPageGeometry::toDisplay() const
{
    // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
    const qreal left = box.left();
    const qreal right = box.right();
    const qreal low = box.top(); // the smallest y
    const qreal high = box.bottom(); // the largest y
    switch (rotation) {
    case 90:
        return QTransform(0, 1, 1, 0, -low, -left);
    case 180:
        return QTransform(-1, 0, 0, 1, right, -low);
    case 270:
        return QTransform(0, -1, -1, 0, high, right);
    default:
        return QTransform(1, 0, 0, -1, -left, high);
    }
}

QRectF PDFPageGeometry::displayRect(const QRectF &pageRect) const
{
    return toDisplay().mapRect(pageRect.normalized());
}

QRectF PDFPageGeometry::pageRect(const QRectF &displayRect) const
{
    return fromDisplay().mapRect(displayRect.normalized());
}

PDFPageGeometry PDFPageGeometry::upright() const
{
    return {QRectF(box.topLeft(), displaySize()), 0};
}

QTransform PDFPageGeometry::toUpright() const
{
    return toDisplay() * upright().fromDisplay();
}

int PDFPageGeometry::normalizedRotation(long long degrees)
{
    if (degrees % 90 != 0)
        return 0;
    const long long turned = ((degrees % 360) + 360) % 360;
    return int(turned);
}
