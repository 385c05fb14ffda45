/*
 * Colours are compared by the WCAG formula: channels are made linear, weighted into a luminance
 * from 0 to 1, and two luminances give a ratio. inkOn() and readable() choose text colours by that
 * ratio, and readable() mixes its candidates with over().
 */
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
    // White wins as soon as it is legible, even where black scores higher: at a fill luminance of
    // 0.18 white has 4.57, black 4.6.
    if (ratio(white, fill) >= legible)
        return white;
    return ratio(dark, fill) > ratio(white, fill) ? dark : white;
}

QColor readable(const QColor &ink, const QColor &fill)
{
    if (ratio(ink, fill) >= legible)
        return ink;
    // At 0.18 both black and white pass 4.5, so the last step, pure black or white, reads on any
    // opaque fill.
    QColor toward = luminance(fill) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // Mixed toward black or white a step at a time: the first that reads.
    QColor mixed = ink;
    for (int step = 1; step <= 20 && ratio(mixed, fill) < legible; ++step) {
        // Each step mixes from the original ink, so step 5 is 25% toward the end colour.
        toward.setAlphaF(float(step / 20.0));
        mixed = over(toward, ink);
    }
    return mixed;
}

QColor over(const QColor &top, const QColor &beneath)
{
    const qreal alpha = top.alphaF();
    const QColor a = top.toRgb();
    const QColor b = beneath.toRgb();
    return QColor::fromRgbF(float(a.redF() * alpha + b.redF() * (1 - alpha)),
                            float(a.greenF() * alpha + b.greenF() * (1 - alpha)),
                            float(a.blueF() * alpha + b.blueF() * (1 - alpha)));
}

} // namespace Contrast
