#pragma once

// Built paths as straight segments, which a painter draws many times faster
// than curves: the renderer keeps both and draws the segments while a sheet
// unit spans at most a few pixels.

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QRectF>

namespace CanvaSegments {

// The path's lines and curves as segments; no point of a curve lies
// farther than tolerance from them.
QList<QLineF> flatten(const QPainterPath &path, double tolerance);

enum class Outline { Rectangle, Diamond, Ellipse };
// The parts of the segments that lie inside the outline of that kind
// inscribed in bounds, cut exactly where they cross it.
QList<QLineF> clip(const QList<QLineF> &segments, Outline outline, const QRectF &bounds);

} // namespace CanvaSegments
