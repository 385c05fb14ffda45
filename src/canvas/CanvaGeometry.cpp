// The geometry of one element: bounds, the curve of a bent connector,
// border points, rescaling and normalising.

#include "canvas/CanvaModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Points are stored as offsets from the element's x and y, so moving an element leaves its points
// untouched.
QPointF absolute(const CanvaElement &element, const CanvaPoint &point)
{
    return {element.x + point.x, element.y + point.y};
}

// The list must not be empty, as first() has nothing to return then. A single point gives a box of
// no size.
QRectF boxOf(const QList<QPointF> &points)
{
    double minX = points.first().x(), maxX = minX;
    double minY = points.first().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

// A quadratic Bézier: t = 0 gives a, t = 1 gives b, and c pulls the curve without lying on it.
QPointF CanvaCurve::at(double t) const
{
    const double u = 1 - t;
    return a * (u * u) + c * (2 * t * u) + b * (t * t);
}

QRectF CanvaElement::bounds() const
{
    // A negative w or h is turned round: x = 10 with w = -4 gives a left edge of 6 and a width of
    // 4.
    if (!isPointBased())
        return QRectF(std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h));
    // The box spans 17 samples of the curve, so it follows the bulge closely rather than exactly.
    if (curve())
        return boxOf(curveSamples(16));
    if (points.isEmpty())
        return QRectF(x, y, 0, 0);
    double minX = points.first().x, maxX = minX;
    double minY = points.first().y, maxY = minY;
    for (const CanvaPoint &p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return QRectF(x + minX, y + minY, maxX - minX, maxY - minY);
}

std::optional<CanvaCurve> CanvaElement::curve() const
{
    // A bend of half a unit or less counts as straight.
    if (!isConnector() || !bend || std::abs(*bend) <= 0.5 || points.size() < 2)
        return std::nullopt;
    const QPointF a = absolute(*this, points.first());
    const QPointF b = absolute(*this, points.last());
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    // Written as a negation so that a NaN length is turned away too; the length is divided by
    // below.
    if (!(length > 1))
        return std::nullopt;
    // From (0, 0) to (100, 0) with a bend of 10 the control point is (50, 20), and the curve
    // passes through (50, 10).
    const QPointF middle = (a + b) / 2;
    // Twice the bend puts the curve's own middle at the bend's distance.
    const QPointF control(middle.x() - 2 * *bend * dy / length,
                          middle.y() + 2 * *bend * dx / length);
    return CanvaCurve{a, control, b};
}

QList<QPointF> CanvaElement::curveSamples(int n) const
{
    QList<QPointF> samples;
    if (const std::optional<CanvaCurve> shape = curve()) {
        // At least one step, as i is divided by n.
        n = std::max(n, 1);
        samples.reserve(n + 1);
        for (int i = 0; i <= n; ++i)
            samples.append(i == 0 ? shape->a : i == n ? shape->b : shape->at(double(i) / n));
        return samples;
    }
    // Without a curve the element's own points are returned, and n plays no part.
    samples.reserve(points.size());
    for (const CanvaPoint &point : points)
        samples.append(absolute(*this, point));
    return samples;
}

std::optional<QPointF> CanvaElement::midHandle() const
{
    if (!isConnector() || points.size() < 2)
        return std::nullopt;
    // These weights are those of at(0.5), so the handle sits on the curve itself.
    if (const std::optional<CanvaCurve> shape = curve())
        return shape->a * 0.25 + shape->c * 0.5 + shape->b * 0.25;
    return (absolute(*this, points.first()) + absolute(*this, points.last())) / 2;
}

// Follows the ray from the centre towards the given point to the outline, then goes gap units
// further along it.
QPointF CanvaElement::borderPoint(QPointF toward, double gap) const
{
    const QRectF box = bounds();
    const QPointF centre = box.center();
    const double dx = toward.x() - centre.x();
    const double dy = toward.y() - centre.y();
    const double length = std::hypot(dx, dy);
    if (length <= 0.001)
        return centre;
    // A flat box keeps half a unit each way, so nothing below divides by zero.
    const double hw = std::max(box.width() / 2, 0.5);
    const double hh = std::max(box.height() / 2, 0.5);
    double scale = 0;
    switch (kind) {
    case Kind::Diamond:
        // With hw = 20, hh = 10 and a direction of (20, 10) the scale is 1/2, which meets the edge
        // at (10, 5) from the centre.
        scale = 1 / (std::abs(dx) / hw + std::abs(dy) / hh);
        break;
    case Kind::Ellipse:
        scale = 1 / std::sqrt((dx / hw) * (dx / hw) + (dy / hh) * (dy / hh));
        break;
    // The side reached first wins: with hw = 20, hh = 10 and a direction of (40, 5) the limits are
    // 0.5 and 2, so the ray leaves through the right side.
    default: {
        std::optional<double> limit;
        if (std::abs(dx) > 0.001)
            limit = hw / std::abs(dx);
        if (std::abs(dy) > 0.001)
            limit = std::min(limit.value_or(hh / std::abs(dy)), hh / std::abs(dy));
        if (!limit)
            return centre;
        scale = *limit;
        break;
    }
    }
    return QPointF(centre.x() + scale * dx + gap * dx / length,
                   centre.y() + scale * dy + gap * dy / length);
}

void CanvaElement::map(const QRectF &from, const QRectF &to)
{
    // A source without width or height, such as that of a level line, has no ratio to take, so
    // that axis is only moved.
    const double sx = from.width() > 0.01 ? to.width() / from.width() : 1;
    const double sy = from.height() > 0.01 ? to.height() / from.height() : 1;
    const auto mapped = [&](QPointF q) {
        return QPointF(to.left() + sx * (q.x() - from.left()),
                       to.top() + sy * (q.y() - from.top()));
    };
    switch (kind) {
    case Kind::Text: {
        const QPointF corner = mapped(bounds().topLeft());
        x = corner.x();
        y = corner.y();
        // Only the vertical scale changes the font size, which a resize never takes below 8.
        if (std::abs(sy - 1) > 0.001)
            fontSize = std::max(sy * fontSize, 8.0);
        break;
    }
    case Kind::Rectangle:
    case Kind::Diamond:
    case Kind::Ellipse: {
        const QRectF box = bounds();
        const QPointF corner = mapped(box.topLeft());
        x = corner.x();
        y = corner.y();
        w = sx * box.width();
        h = sy * box.height();
        break;
    }
    case Kind::Arrow:
    case Kind::Line:
    case Kind::Pencil: {
        // All points are placed before x and y change, since absolute() reads both. The first
        // point then becomes the new origin, at offset (0, 0).
        QList<QPointF> moved;
        moved.reserve(points.size());
        for (const CanvaPoint &point : std::as_const(points))
            moved.append(mapped(absolute(*this, point)));
        const QPointF origin = moved.isEmpty() ? mapped(QPointF(x, y)) : moved.first();
        x = origin.x();
        y = origin.y();
        for (qsizetype i = 0; i < moved.size(); ++i)
            points[i] = CanvaPoint{moved[i].x() - origin.x(), moved[i].y() - origin.y()};
        // The bend is a distance, so it takes the mean of both scales: 10 under 2 and 1 becomes
        // 15.
        if (bend)
            bend = *bend * (sx + sy) / 2;
        break;
    }
    }
}

void CanvaElement::normalize()
{
    if (isPointBased())
        return;
    const QRectF box = bounds();
    x = box.x();
    y = box.y();
    w = box.width();
    h = box.height();
}

std::optional<double> CanvaElement::defaultBend(const CanvaElement &element)
{
    if (element.points.size() < 2)
        return std::nullopt;
    const CanvaPoint first = element.points.first();
    const CanvaPoint last = element.points.last();
    const double distance = std::hypot(last.x - first.x, last.y - first.y);
    // Beyond 4 units the result is above 0.88, which clears the 0.5 that curve() asks for.
    if (distance > 4)
        return 0.22 * distance;
    return std::nullopt;
}
