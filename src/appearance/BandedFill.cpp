#include "appearance/BandedFill.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace {

// Under the engine's threshold of 96 rows with room for a rounded edge.
constexpr qreal bandDeviceRows = 64;

} // namespace

void BandedFill::fillRect(QPainter &painter, const QRectF &rect, const QColor &color)
{
    const qreal pixelRatio = std::max<qreal>(1, painter.device()->devicePixelRatioF());
    const qreal band = bandDeviceRows / pixelRatio;
    // An opaque colour is copied row by row without blending, a rect that is
    // not upright has no rows to band, and smoothed edges would be blended
    // twice where two bands meet inside a row.
    if (color.alpha() == 255 || !painter.transform().isAffine() || painter.transform().isRotating()
        || painter.testRenderHint(QPainter::Antialiasing) || rect.height() <= band) {
        painter.fillRect(rect, color);
        return;
    }
    // Each band ends where the next begins, at the same coordinate, so the
    // rounding to pixels neither skips nor repeats a row.
    const qreal scale = std::max<qreal>(1e-9, std::abs(painter.transform().m22()));
    const qreal step = band / scale;
    for (qreal top = rect.top(); top < rect.bottom(); top += step) {
        const qreal bottom = std::min(top + step, rect.bottom());
        painter.fillRect(QRectF(rect.left(), top, rect.width(), bottom - top), color);
    }
}
