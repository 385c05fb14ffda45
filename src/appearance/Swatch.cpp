#include "appearance/Swatch.h"

#include "appearance/Icons.h"

QPixmap Swatch::image(const std::function<void(QPainter &)> &paint, qreal devicePixelRatio)
{
    return Icons::painted(side, devicePixelRatio, paint);
}
