#pragma once

#include <QColor>

// How well text reads on a fill, by the relative luminance of the two
// colours (1:1 for equal colours, 21:1 for black on white).
namespace Contrast {

// Text on a coloured fill should read at this ratio or better.
inline constexpr qreal legible = 4.5;

// The dark ink used where white would not read.
inline constexpr QRgb darkInk = 0xFF000000;

qreal luminance(const QColor &color);
qreal ratio(const QColor &a, const QColor &b);

// White on a deep fill, the dark ink on a light one: whichever reads
// better on an opaque fill.
QColor inkOn(const QColor &fill);

// The ink, kept where it reads at legible on an opaque fill, else darkened
// (on a light fill) or lightened (on a dark one) no more than it takes.
QColor readable(const QColor &ink, const QColor &fill);

// A translucent colour laid over an opaque one.
QColor over(const QColor &top, const QColor &beneath);

// The colour with its opacity set to alpha (0 … 1).
inline QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The colour with its opacity scaled by factor (0 … 1): a translucent colour
// stays as much more translucent.
inline QColor faded(QColor color, qreal factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

} // namespace Contrast
