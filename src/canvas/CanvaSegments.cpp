#include "canvas/CanvaSegments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Enough pieces that a cubic strays at most tolerance from its chords: the
// deviation of n equal pieces is bounded by 3/4 of the largest second
// difference of the control points over n².
int piecesFor(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance)
{
    const QPointF a = p0 - 2 * p1 + p2;
    const QPointF b = p1 - 2 * p2 + p3;
    const double d = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
    const double n = std::ceil(std::sqrt(0.75 * d / tolerance));
    return int(std::clamp(n, 1.0, 64.0));
}

QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// The parameter range [t0, t1] of the segment that lies where all of the
// half-planes n·p ≤ d hold (Cyrus–Beck), or none.
std::optional<std::pair<double, double>> insideConvex(const QLineF &line,
                                                      const std::array<QPointF, 4> &normals,
                                                      const std::array<double, 4> &limits)
{
    double t0 = 0, t1 = 1;
    const QPointF start = line.p1();
    const QPointF along = line.p2() - line.p1();
    for (size_t i = 0; i < normals.size(); ++i) {
        const double denominator = QPointF::dotProduct(normals[i], along);
        const double numerator = limits[i] - QPointF::dotProduct(normals[i], start);
        if (denominator == 0) {
            if (numerator < 0)
                return std::nullopt;
            continue;
        }
        const double t = numerator / denominator;
        if (denominator > 0)
            t1 = std::min(t1, t);
        else
            t0 = std::max(t0, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{t0, t1};
}

std::optional<std::pair<double, double>> insideEllipse(const QLineF &line, const QRectF &bounds)
{
    const double rx = bounds.width() / 2, ry = bounds.height() / 2;
    if (rx <= 0 || ry <= 0)
        return std::nullopt;
    // In the ellipse's own unit circle.
    const QPointF c = bounds.center();
    const QPointF p((line.x1() - c.x()) / rx, (line.y1() - c.y()) / ry);
    const QPointF d(line.dx() / rx, line.dy() / ry);
    const double a = QPointF::dotProduct(d, d);
    const double b = 2 * QPointF::dotProduct(p, d);
    const double k = QPointF::dotProduct(p, p) - 1;
    if (a == 0)
        return k <= 0 ? std::optional(std::pair{0.0, 1.0}) : std::nullopt;
    const double discriminant = b * b - 4 * a * k;
    if (discriminant <= 0)
        return std::nullopt;
    const double root = std::sqrt(discriminant);
    const double t0 = std::max((-b - root) / (2 * a), 0.0);
    const double t1 = std::min((-b + root) / (2 * a), 1.0);
    if (t0 >= t1)
        return std::nullopt;
    return std::pair{t0, t1};
}

} // namespace

namespace CanvaSegments {

QList<QLineF> flatten(const QPainterPath &path, double tolerance)
{
    QList<QLineF> segments;
    segments.reserve(path.elementCount() * 2);
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            current = point;
            break;
        case QPainterPath::LineToElement:
            segments.append(QLineF(current, point));
            current = point;
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            const int pieces = piecesFor(current, point, c2, end, tolerance);
            QPointF previous = current;
            for (int piece = 1; piece <= pieces; ++piece) {
                const QPointF next =
                        piece == pieces ? end
                                        : cubicAt(current, point, c2, end, double(piece) / pieces);
                segments.append(QLineF(previous, next));
                previous = next;
            }
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return segments;
}

QList<QLineF> clip(const QList<QLineF> &segments, Outline outline, const QRectF &bounds)
{
    std::array<QPointF, 4> normals;
    std::array<double, 4> limits{};
    if (outline == Outline::Rectangle) {
        normals = {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)};
        limits = {-bounds.left(), bounds.right(), -bounds.top(), bounds.bottom()};
    } else if (outline == Outline::Diamond) {
        // |x − cx| / hw + |y − cy| / hh ≤ 1, as four half-planes.
        const QPointF c = bounds.center();
        const double hw = bounds.width() / 2, hh = bounds.height() / 2;
        for (int i = 0; i < 4; ++i) {
            const QPointF n((i & 1) ? hh : -hh, (i & 2) ? hw : -hw);
            normals[i] = n;
            limits[i] = QPointF::dotProduct(n, c) + hw * hh;
        }
    }
    QList<QLineF> inside;
    inside.reserve(segments.size());
    for (const QLineF &line : segments) {
        const auto range = outline == Outline::Ellipse ? insideEllipse(line, bounds)
                                                       : insideConvex(line, normals, limits);
        if (range && range->first < range->second)
            inside.append(QLineF(line.pointAt(range->first), line.pointAt(range->second)));
    }
    return inside;
}

} // namespace CanvaSegments
