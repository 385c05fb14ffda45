#include "appearance/Contrast.h"

#include <cmath>

namespace {

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

namespace Contrast {

qreal luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
           + 0.0722 * linear(rgb.blueF());
}

qreal ratio(const QColor &a, const QColor &b)
{
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor inkOn(const QColor &fill)
{
    const QColor white(Qt::white);
    const QColor dark = QColor::fromRgba(darkInk);
    if (ratio(white, fill) >= legible)
        return white;
    return ratio(dark, fill) > ratio(white, fill) ? dark : white;
}

} // namespace Contrast
