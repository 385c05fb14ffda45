#pragma once

// The small square pictures that stand for a colour or a paper in menus.

#include <QPixmap>
#include <QRectF>

#include <functional>

class QPainter;

namespace Swatch {

// The picture's side, in points.
inline constexpr qreal side = 16;
// The square its drawing fills, leaving room for an outline.
inline constexpr QRectF area{1, 1, 14, 14};

// A transparent picture drawn by paint, in points, at the device pixel ratio.
QPixmap image(const std::function<void(QPainter &)> &paint, qreal devicePixelRatio);

} // namespace Swatch
