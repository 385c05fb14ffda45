#include "appearance/BandedFill.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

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

void BandedFill::inBands(QPainter &painter, const QRectF &rect, const std::function<void()> &draw)
{
    // Bands of whole logical units at a whole scale, from a whole device row:
    // a row is never split between two bands. (At a scale such as 1.5 the
    // engine clips an antialiased edge a little differently, so the shape
    // is drawn whole.)
    const QTransform &device = painter.deviceTransform();
    const qreal scale = device.m22();
    const qreal step = std::floor(bandDeviceRows / std::max<qreal>(1e-9, std::abs(scale)));
    const auto whole = [](qreal value) {
        return std::abs(value - std::round(value)) < 1e-6;
    };
    if (step < 1 || rect.height() <= step || device.type() > QTransform::TxScale || !whole(scale)
        || !whole(step * scale) || !whole(device.map(rect.topLeft()).y())) {
        draw();
        return;
    }
    for (qreal top = rect.top(); top < rect.bottom(); top += step) {
        painter.save();
        painter.setClipRect(
                QRectF(rect.left(), top, rect.width(), std::min(step, rect.bottom() - top)),
                Qt::IntersectClip);
        draw();
        painter.restore();
    }
}
