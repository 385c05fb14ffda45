/*
 * Turns drawing elements into wobbly outlines, fills and hatching, paints them, and tests points
 * against them. draw() asks the cache for an element's entry; a missing or changed one goes
 * through build(), which caps the numbers, generates paths from a generator seeded by the element
 * and flattens them into segments. The entry is painted through drawPaths() or by copying its
 * stored picture, which is made once a scale repeats. One generator feeds outline and hatch in
 * turn, so the order and number of draws from it decide how an element looks. hit() uses neither
 * cache nor generator.
 */
#include "canvas/CanvaRender.h"

#include "canvas/CanvaSegments.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Odd, so adding it again and again takes a 64-bit state through every value before it repeats.
constexpr quint64 golden = 0x9E3779B97F4A7C15ULL;

// ----- Caps -----
constexpr double coordinateLimit = 1e6;
// Applied in capped() and again while drawing, because draw() hands on the element as it came, not
// the capped copy.
constexpr double strokeWidthLimit = 500;
constexpr double roughnessLimit = 20;
constexpr double fontSizeLimit = 2000;
constexpr qsizetype pointLimit = 50000;
// Curves become segments within this many sheet units; the segments are
// drawn while a sheet unit spans at most segmentScaleLimit device pixels.
constexpr double segmentTolerance = 0.12;
constexpr double segmentScaleLimit = 2.5;
// Hatch lines per angle; a wider shape gets wider gaps.
constexpr double hatchLineLimit = 4000;

double capCoordinate(double value)
{
    return std::clamp(value, -coordinateLimit, coordinateLimit);
}

// In radians, about 41 degrees; with y pointing down, the negative angle gives lines that rise to
// the right.
constexpr std::array<double, 1> hachureAngles{-0.72};
constexpr std::array<double, 2> crossHatchAngles{-0.72, 0.72};
constexpr std::array<double, 2> headSides{-1, 1};

bool canFill(CanvaElement::Kind kind)
{
    using Kind = CanvaElement::Kind;
    return kind == Kind::Rectangle || kind == Kind::Diamond || kind == Kind::Ellipse;
}

// Reached only for kinds that pass canFill(), so the default case stands for the rectangle.
CanvaSegments::Outline outlineOf(CanvaElement::Kind kind)
{
    switch (kind) {
    case CanvaElement::Kind::Diamond:
        return CanvaSegments::Outline::Diamond;
    case CanvaElement::Kind::Ellipse:
        return CanvaSegments::Outline::Ellipse;
    default:
        return CanvaSegments::Outline::Rectangle;
    }
}

// How many device pixels a sheet unit spans.
double deviceScale(const QPainter &painter)
{
    // The root of the area factor: a scale of 3 by 2 gives sqrt(6), about 2.45. The absolute value
    // keeps a mirrored transform from yielding the root of a negative number.
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

QList<QPointF> absolutePoints(const CanvaElement &element)
{
    QList<QPointF> points;
    points.reserve(element.points.size());
    for (const CanvaPoint &point : element.points)
        points.append(QPointF(element.x + point.x, element.y + point.y));
    return points;
}

// The four corners of a rectangle or the four tips of a diamond.
std::array<QPointF, 4> corners(const CanvaElement &element, const QRectF &box)
{
    // Both orders go round the shape, so neighbours in the array share an edge; build() and
    // basePath() rely on that.
    if (element.kind == CanvaElement::Kind::Diamond)
        return {QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())};
    return {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
}

// Appends the shaft, then for an arrow two barbs, to stroke. A curved element becomes one
// quadratic curve per pass; otherwise each pair of neighbouring points becomes a rough line.
void outlineArrowOrLine(const CanvaElement &element, CanvaRNG &rng, QPainterPath &stroke)
{
    const double r = element.roughness;
    const QList<QPointF> points = absolutePoints(element);
    const std::optional<CanvaCurve> curve = element.curve();
    if (curve) {
        const int passes = r > 0.01 ? 2 : 1;
        // The jitter grows with length up to a cap: at roughness 1, a span of 100 gives 2.2, and
        // from 180 on it stays at 3.
        const double off = r * std::min(0.01 * QLineF(curve->a, curve->b).length() + 1.2, 3.0);
        for (int pass = 0; pass < passes; ++pass) {
            // All six numbers are drawn before use: C++ leaves the evaluation order of function
            // arguments open, so drawing them inside the calls could change the look between
            // builds.
            std::array<double, 6> s{};
            for (double &value : s)
                value = rng.signedUnit();
            stroke.moveTo(curve->a + off * QPointF(s[0], s[1]));
            stroke.quadTo(curve->c + 1.6 * off * QPointF(s[4], s[5]),
                          curve->b + off * QPointF(s[2], s[3]));
        }
    } else {
        for (qsizetype i = 1; i < points.size(); ++i)
            CanvaRender::roughLine(points[i - 1], points[i], r, 2, rng, stroke);
    }
    // The barbs need a point before the tip to take their direction from, so fewer than two points
    // end here.
    if (element.kind != CanvaElement::Kind::Arrow || points.size() < 2)
        return;
    const QPointF tip = points.last();
    // On a curve the direction comes from a sample on the curve itself, so the head follows the
    // bend rather than the straight line between the end points.
    const QPointF from = curve ? element.curveSamples(20).at(18) : points.at(points.size() - 2);
    const double length = QLineF(from, tip).length();
    // With a stroke width of 2 the upper bound is 26: a length of 100 gives 35, cut to 26; 40
    // gives 14; 10 gives 3.5, raised to 8.
    const double head = std::min(std::max(0.35 * length, 8.0), 2 * element.strokeWidth + 22);
    // Points back from the tip along the shaft; each barb turns 0.45 radians, about 26 degrees, to
    // one side of it.
    const double base = std::atan2(tip.y() - from.y(), tip.x() - from.x()) + std::numbers::pi;
    for (double side : headSides) {
        const double angle = base - 0.45 * side;
        const QPointF end = tip + head * QPointF(std::cos(angle), std::sin(angle));
        CanvaRender::roughLine(tip, end, 0.6 * r, 2, rng, stroke);
    }
}

// Lays parallel lines across the box, each as long as its diagonal, so they cover it at either
// angle. They overshoot the shape; the caller clips them or draws them under a clip path.
QPainterPath hatchLines(const CanvaElement &element, const QRectF &box, CanvaRNG &rng)
{
    QPainterPath hatch;
    const bool cross = element.fillStyle == CanvaFill::CrossHatch;
    const double diagonal = std::hypot(box.width(), box.height());
    const double half = diagonal / 2;
    // The floor of 7 keeps the gap above zero for a zero stroke width, without which the loop
    // below would not end. Width 2 and diagonal 500 give a gap of 9 and 56 lines per angle.
    const double gap = std::max({4.5 * element.strokeWidth, 7.0, diagonal / hatchLineLimit});
    const QPointF middle = box.center();
    const auto draw = [&](double theta) {
        const QPointF along(std::cos(theta), std::sin(theta));
        const QPointF across(-std::sin(theta), std::cos(theta));
        for (int i = 0;; ++i) {
            const double t = -half + i * gap;
            if (t > half)
                break;
            const QPointF q = middle + t * across;
            CanvaRender::roughLine(q - half * along, q + half * along, 0.5 * element.roughness, 1,
                                   rng, hatch);
        }
    };
    if (cross) {
        for (double theta : crossHatchAngles)
            draw(theta);
    } else {
        for (double theta : hachureAngles)
            draw(theta);
    }
    return hatch;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (lengthSquared == 0)
        return QLineF(p, a).length();
    // Clamping keeps the nearest point on the segment: for a (0,0), b (10,0) and p (13,4), 1.3
    // becomes 1 and the distance is 5, measured to b.
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

} // namespace

// ----- Generator -----

CanvaRNG::CanvaRNG(qint64 seed)
    : state((quint64(seed) * golden) | 1)
{ }

quint64 CanvaRNG::next()
{
    // The state advances by a fixed step and the mixing works on a copy, so the scrambled value
    // does not feed back. Unsigned overflow wraps by definition, which keeps the sequence the same
    // on every platform.
    state += golden;
    quint64 z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double CanvaRNG::unit()
{
    // The last six decimal digits become the fraction: 1234567890 gives 0.56789.
    return double(next() % 1000000) / 1000000;
}

double CanvaRNG::signedUnit()
{
    // Runs from -1 to 0.999998; 1 itself is not reached.
    return unit() * 2 - 1;
}

// ----- Cache -----

namespace {

// Whether two values of an element differ in their place alone, within the
// range where the renderer draws elements as they are.
bool movedOnly(const CanvaElement &before, const CanvaElement &after)
{
    // Beyond this, capped() pins the coordinate, so shifting old paths would differ from a
    // rebuild: going from 999,990 to 1,000,020 moves the drawing by 10, not 30.
    constexpr double reach = 1'000'000;
    if (std::abs(before.x) >= reach || std::abs(before.y) >= reach || std::abs(after.x) >= reach
        || std::abs(after.y) >= reach)
        return false;
    // Comparing a relocated copy as a whole makes a change in any compared field other than x and
    // y force a rebuild.
    CanvaElement placed = before;
    placed.x = after.x;
    placed.y = after.y;
    return placed == after;
}

} // namespace

// Tries the cheapest way first: return an equal entry, shift one that only moved, rebuild a
// changed one in place, insert a new one.
const CanvaPathCache::Entry &CanvaPathCache::paths(const CanvaElement &element)
{
    const auto found = m_entries.find(element.id);
    if (found != m_entries.end() && found->element == element) {
        // Asked for again with the same value, the element counts as at rest, which lets draw()
        // replace a picture standing between pixels.
        found->moving = false;
        return *found;
    }
    // An element that only moved keeps its paths, moved along, and its
    // picture: a dragged selection costs no rebuild and no redraw.
    if (found != m_entries.end() && movedOnly(found->element, element)) {
        const QPointF by(element.x - found->element.x, element.y - found->element.y);
        // Everything in sheet coordinates has to shift together. The sprite is left alone: its own
        // recorded place tells draw() how far to move the picture.
        Entry &entry = *found;
        entry.stroke.translate(by);
        if (entry.hatch)
            entry.hatch->translate(by);
        if (entry.base)
            entry.base->translate(by);
        for (QLineF &line : entry.strokeSegments)
            line.translate(by);
        for (QLineF &line : entry.hatchSegments)
            line.translate(by);
        for (auto &glyphs : entry.glyphs)
            glyphs.first += by;
        // Stored after the offset is taken, so the next move is measured from here: x going 10,
        // 13, 15 shifts the paths by 3 and then by 2.
        entry.element = element;
        entry.moving = true;
        return entry;
    }
    Entry built = CanvaRender::build(element);
    if (found != m_entries.end()) {
        // A fresh entry has no picture, so the old one's pixels must leave the total before it is
        // overwritten, or the budget would shrink with each edit.
        m_spritePixels -= found->sprite.image.sizeInBytes() / 4;
        *found = std::move(built);
        return *found;
    }
    // At 4000 entries a further id clears the table, and its entry lives outside it; asking for
    // that id again builds it once more and inserts it.
    if (m_entries.size() + 1 > limit) {
        // Emptied at once rather than evicting one by one; the capacity stays.
        m_entries.clear();
        m_spritePixels = 0;
        m_overflow = std::move(built);
        return m_overflow;
    }
    return *m_entries.insert(element.id, std::move(built));
}

qint64 CanvaPathCache::spriteRoom(const Entry &entry) const
{
    // Told apart by address. No room means no picture, so the total counts only pictures held in
    // the table.
    if (&entry == &m_overflow)
        return 0;
    // The entry's present picture counts as free because a new one replaces it: with 23,500,000
    // used, 400,000 of them its own, the room is 900,000.
    return spritePixelBudget - m_spritePixels + entry.sprite.image.sizeInBytes() / 4;
}

// Gives the entry its picture when the budget allows.
void keepSprite(CanvaPathCache &cache, const CanvaPathCache::Entry &entry,
                CanvaPathCache::Sprite sprite)
{
    const qint64 before = entry.sprite.image.sizeInBytes() / 4;
    const qint64 after = sprite.image.sizeInBytes() / 4;
    if (after > cache.spriteRoom(entry))
        return;
    // Only the difference is booked: replacing 300,000 pixels by 500,000 adds 200,000.
    cache.m_spritePixels += after - before;
    entry.sprite = std::move(sprite);
}

// ----- Building -----

namespace CanvaRender {

CanvaElement capped(const CanvaElement &source)
{
    CanvaElement element = source;
    element.x = capCoordinate(element.x);
    element.y = capCoordinate(element.y);
    element.w = capCoordinate(element.w);
    element.h = capCoordinate(element.h);
    if (element.bend)
        element.bend = capCoordinate(*element.bend);
    element.strokeWidth = std::clamp(element.strokeWidth, 0.0, strokeWidthLimit);
    element.roughness = std::clamp(element.roughness, 0.0, roughnessLimit);
    element.opacity = std::clamp(element.opacity, 0.0, 1.0);
    element.fontSize = std::clamp(element.fontSize, 1.0, fontSizeLimit);
    if (element.points.size() > pointLimit) {
        // Every n-th point, and the last, keep the stroke's shape.
        const qsizetype stride = (element.points.size() + pointLimit - 1) / pointLimit;
        QList<CanvaPoint> kept;
        kept.reserve(pointLimit + 1);
        for (qsizetype i = 0; i < element.points.size(); i += stride)
            kept.append(element.points[i]);
        if (kept.last() != element.points.last())
            kept.append(element.points.last());
        element.points = kept;
    }
    for (CanvaPoint &point : element.points)
        point = CanvaPoint{capCoordinate(point.x), capCoordinate(point.y)};
    return element;
}

void roughLine(QPointF p1, QPointF p2, double r, int passes, CanvaRNG &rng, QPainterPath &into)
{
    const QPointF d = p2 - p1;
    const double length = std::hypot(d.x(), d.y());
    // Below half a unit the line stays straight, which also keeps the division for the normal away
    // from zero length. This path takes nothing from the generator and ignores passes.
    if (r <= 0.01 || length <= 0.5) {
        into.moveTo(p1);
        into.lineTo(p2);
        return;
    }
    // At roughness 1 and length 100 the ends stray by up to 2.4 on each axis and the middle bows
    // by up to 1.
    const double off = r * std::min(0.012 * length + 1.2, 3.4);
    const double bowMax = 0.01 * r * length;
    const QPointF normal(-d.y() / length, d.x() / length);
    const QPointF m1 = p1 + 0.35 * d;
    const QPointF m2 = p1 + 0.7 * d;
    for (int pass = 0; pass < passes; ++pass) {
        std::array<double, 9> s{};
        for (double &value : s)
            value = rng.signedUnit();
        const double bow = bowMax * s[0];
        into.moveTo(p1 + off * QPointF(s[1], s[2]));
        // Both control points shift by the same bow, so the line sags to one side, while their own
        // smaller jitter keeps passes from coinciding.
        into.cubicTo(m1 + bow * normal + 0.6 * off * QPointF(s[5], s[6]),
                     m2 + bow * normal + 0.6 * off * QPointF(s[7], s[8]),
                     p2 + off * QPointF(s[3], s[4]));
    }
}

QPainterPath smooth(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    if (points.size() == 1) {
        // A tiny line rather than a bare move, so that stroking it with a round cap leaves a dot.
        path.lineTo(points.first() + QPointF(0.1, 0));
        return path;
    }
    if (points.size() == 2) {
        path.lineTo(points[1]);
        return path;
    }
    // Inner points act as controls and the midpoints between them as joints, where the tangents
    // agree. For A, B, C, D the curve runs from A to the middle of BC, then to the middle of CD,
    // and a line ends it at D.
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    path.lineTo(points.last());
    return path;
}

void roughEllipse(const QRectF &bounds, double r, CanvaRNG &rng, QPainterPath &into)
{
    if (r <= 0.01) {
        into.addEllipse(bounds);
        return;
    }
    const QPointF centre = bounds.center();
    const double rx = bounds.width() / 2;
    const double ry = bounds.height() / 2;
    const double amp = r * std::min(0.03 * std::max(rx, ry) + 1, 4.0);
    for (int k = 1; k <= 2; ++k) {
        const double start = 2 * std::numbers::pi * rng.unit();
        // The loop below takes 20 steps of an eighteenth of this sweep, so the stroke runs past a
        // full turn, to between about 414 and 429 degrees, and its ends overlap as in a hand-drawn
        // ring.
        const double sweep = 2 * std::numbers::pi + (0.25 + 0.25 * rng.unit()) / 20 * 18;
        QList<QPointF> points;
        points.reserve(21);
        for (int i = 0; i <= 20; ++i) {
            const double angle = start + sweep * i / 18;
            // The second ring wobbles twice as much as the first: at roughness 1, up to 2.4
            // percent of the radius against 1.2.
            const double f = 1 + k * r * 0.012 * rng.signedUnit();
            const double px = centre.x() + rx * std::cos(angle) * f + 0.4 * amp * rng.signedUnit();
            const double py = centre.y() + ry * std::sin(angle) * f + 0.4 * amp * rng.signedUnit();
            points.append(QPointF(px, py));
        }
        into.addPath(smooth(points));
    }
}

// The exact shape without wobble, used to fill and to clip; it takes nothing from the generator.
QPainterPath basePath(const CanvaElement &element)
{
    QPainterPath path;
    const QRectF box = element.bounds();
    switch (element.kind) {
    case CanvaElement::Kind::Rectangle:
        path.addRect(box);
        break;
    case CanvaElement::Kind::Diamond: {
        const std::array<QPointF, 4> tips = corners(element, box);
        path.moveTo(tips[0]);
        for (int i = 1; i < 4; ++i)
            path.lineTo(tips[i]);
        path.closeSubpath();
        break;
    }
    case CanvaElement::Kind::Ellipse:
        path.addEllipse(box);
        break;
    default: {
        const QList<QPointF> points = absolutePoints(element);
        if (!points.isEmpty()) {
            path.moveTo(points.first());
            for (qsizetype i = 1; i < points.size(); ++i)
                path.lineTo(points[i]);
        }
        break;
    }
    }
    return path;
}

CanvaPathCache::Entry build(const CanvaElement &source)
{
    const CanvaElement element = capped(source);
    CanvaPathCache::Entry entry;
    // The uncapped value is kept because paths() compares it with what callers pass; a capped copy
    // would never match an out-of-range element, which would be rebuilt on each draw.
    entry.element = source;
    CanvaRNG rng(element.seed);
    const double r = element.roughness;
    const QRectF box = element.bounds();

    switch (element.kind) {
    case CanvaElement::Kind::Rectangle:
    case CanvaElement::Kind::Diamond: {
        const std::array<QPointF, 4> points = corners(element, box);
        for (int i = 0; i < 4; ++i)
            roughLine(points[i], points[(i + 1) % 4], r, 2, rng, entry.stroke);
        break;
    }
    case CanvaElement::Kind::Ellipse:
        roughEllipse(box, r, rng, entry.stroke);
        break;
    case CanvaElement::Kind::Arrow:
    case CanvaElement::Kind::Line:
        outlineArrowOrLine(element, rng, entry.stroke);
        break;
    case CanvaElement::Kind::Pencil:
        entry.stroke = smooth(absolutePoints(element));
        break;
    case CanvaElement::Kind::Text:
        break;
    }

    // The fill comes after the outline, so switching it on or changing its style leaves the
    // outline's random numbers, and thus its wobble, as they were.
    if (element.fill && canFill(element.kind) && box.width() > 1 && box.height() > 1) {
        entry.base = basePath(element);
        if (element.fillStyle == CanvaFill::Solid) {
            entry.solid = true;
        } else {
            entry.hatch = hatchLines(element, box, rng);
            // Flattened and cut once here, so that drawing the hatch needs no clip path at
            // ordinary zoom.
            entry.hatchSegments =
                    CanvaSegments::clip(CanvaSegments::flatten(*entry.hatch, segmentTolerance),
                                        outlineOf(element.kind), box);
        }
    }
    if (element.kind == CanvaElement::Kind::Text)
        entry.glyphs = CanvaText::layout(element);
    else
        entry.strokeSegments = CanvaSegments::flatten(entry.stroke, segmentTolerance);
    return entry;
}

// ----- Drawing -----

namespace {

void drawPaths(const CanvaElement &element, const CanvaPathCache::Entry &entry, QPainter &painter,
               bool dark)
{
    const double opacity = std::clamp(element.opacity, 0.0, 1.0);
    QColor ink = CanvaPalette::shown(element.stroke, dark);
    ink.setAlphaF(float(opacity));
    if (element.kind == CanvaElement::Kind::Text) {
        painter.setPen(ink);
        for (const auto &[origin, run] : entry.glyphs)
            painter.drawGlyphRun(origin, run);
        return;
    }
    // Straight segments overlap where they meet, which shows only through a
    // translucent stroke; and at a large zoom their corners would show.
    const bool segments = opacity >= 1 && deviceScale(painter) <= segmentScaleLimit;
    const double strokeWidth = std::clamp(element.strokeWidth, 0.0, strokeWidthLimit);
    if (element.fill && entry.base) {
        // The colour is looked up as for a light sheet even on a dark one; a solid fill is instead
        // toned down there, to alpha 0.6 at opacity 0.8.
        QColor fill = CanvaPalette::shown(*element.fill & 0xFFFFFF, false);
        if (entry.solid) {
            fill.setAlphaF(float((dark ? 0.75 : 1.0) * opacity));
            painter.fillPath(*entry.base, fill);
        }
        if (entry.hatch) {
            fill.setAlphaF(float(opacity));
            const double hatchWidth = std::max(0.6 * strokeWidth, 1.0);
            if (segments) {
                // Already cut to the shape: flat ends lie on its outline.
                painter.setPen(QPen(fill, hatchWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                painter.drawLines(entry.hatchSegments);
            } else {
                // The stored hatch path overshoots the shape, so it needs the clip; save and
                // restore keep that clip off the outline drawn next.
                painter.save();
                painter.setClipPath(*entry.base, Qt::IntersectClip);
                QPen pen(fill, hatchWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
                pen.setMiterLimit(10);
                painter.strokePath(*entry.hatch, pen);
                painter.restore();
            }
        }
    }
    const double width =
            element.kind == CanvaElement::Kind::Pencil ? 1.5 * strokeWidth : strokeWidth;
    // A dot of a pencil stroke keeps its round cap.
    if (segments && entry.strokeSegments.size() > 1) {
        painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLines(entry.strokeSegments);
        return;
    }
    QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(entry.stroke, pen);
}

// The device scale at which a sprite can stand in for the paths: a picture
// or a window, drawn at an unrotated, unsheared, uniform scale. The world
// transform is read, not the device transform: on a window the latter also
// holds where the widget sits in the window, which a drawing at the painter's
// own origin adds again.
std::optional<double> spriteScale(QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    // Transform types are ordered, so the comparison admits identity, translation and scaling, and
    // rejects rotation, shear and perspective.
    const QTransform t = painter.worldTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-9)
        return std::nullopt;
    // The world transform knows nothing of the screen's pixel ratio: zoom 1.5 on a ratio of 2
    // gives 3 device pixels per unit.
    return t.m11() * painter.device()->devicePixelRatio();
}

// The element's picture, when it takes at most room pixels.
std::optional<CanvaPathCache::Sprite> renderSprite(const CanvaElement &element,
                                                   const CanvaPathCache::Entry &entry, double scale,
                                                   qreal ratio, bool dark, qint64 room)
{
    QRectF extent = entry.stroke.controlPointRect();
    if (entry.base)
        extent |= entry.base->controlPointRect();
    for (const auto &[origin, run] : entry.glyphs)
        extent |= run.boundingRect().translated(origin);
    // A level straight line has an empty extent too, but its stroke is not empty, so it still gets
    // a picture; an element with nothing to show gets none.
    if (extent.isEmpty() && entry.stroke.isEmpty())
        return std::nullopt;
    // Leaves a margin for line width and caps, which the path's bounds do not include; a pencil
    // stroke reaches 0.75 of the stroke width to each side, before caps and smoothing.
    const double reach = 1.5 * std::clamp(element.strokeWidth, 0.0, strokeWidthLimit) + 2;
    extent.adjust(-reach, -reach, reach, reach);
    const QRect pixels(
            QPoint(int(std::floor(extent.left() * scale)), int(std::floor(extent.top() * scale))),
            QPoint(int(std::ceil(extent.right() * scale)),
                   int(std::ceil(extent.bottom() * scale))));
    const qint64 limit = element.isConnector() ? CanvaPathCache::connectorSpritePixelLimit
                                               : CanvaPathCache::spritePixelLimit;
    // Widened before multiplying: 50,000 by 50,000 would overflow an int.
    if (qint64(pixels.width()) * pixels.height() > std::min(limit, room))
        return std::nullopt;
    CanvaPathCache::Sprite sprite{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied),
                                  pixels.topLeft(), QPointF(element.x, element.y), scale, dark};
    if (sprite.image.isNull())
        return std::nullopt;
    sprite.image.fill(Qt::transparent);
    {
        QPainter painter(&sprite.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Set before the scale, so it counts in whole pixels and puts the picture's top left at
        // pixel 0, 0.
        painter.translate(-pixels.topLeft());
        painter.scale(scale, scale);
        drawPaths(element, entry, painter, dark);
    }
    // Set only after painting: the scale already contains the ratio, and a painter opened on an
    // image with a ratio would apply it a second time.
    sprite.image.setDevicePixelRatio(ratio);
    return sprite;
}

// Copies the picture, shifted by whole device pixels.
void blit(QPainter &painter, const CanvaPathCache::Sprite &sprite, QPoint shift = {})
{
    // Where the sheet origin lies, in device pixels from the painter's origin.
    const qreal ratio = sprite.image.devicePixelRatio();
    const QTransform t = painter.worldTransform();
    // Rounded to whole pixels so the copy is not resampled. With ratio 2, dx 10.25 and origin 7,
    // this gives 21 + 7 = 28, drawn at 14 in the painter's units.
    const QPoint at(qRound(t.dx() * ratio) + sprite.origin.x() + shift.x(),
                    qRound(t.dy() * ratio) + sprite.origin.y() + shift.y());
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(at) / ratio, sprite.image);
    painter.restore();
}

} // namespace

void draw(const CanvaElement &element, QPainter &painter, CanvaPathCache &cache, bool dark)
{
    const CanvaPathCache::Entry &entry = cache.paths(element);
    const std::optional<double> scale = spriteScale(painter);
    if (!scale) {
        drawPaths(element, entry, painter, dark);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatio();
    const CanvaPathCache::Sprite &kept = entry.sprite;
    if (!kept.image.isNull() && kept.scale == *scale && kept.dark == dark
        && kept.image.devicePixelRatio() == ratio) {
        // Moved by whole pixels, the picture is what drawing afresh gives.
        // Between pixels it stands at the nearest one while the element
        // moves, and is drawn afresh once the element rests.
        const QPointF shift = (QPointF(element.x, element.y) - kept.at) * *scale;
        const QPoint whole(qRound(shift.x()), qRound(shift.y()));
        const bool aligned =
                std::abs(shift.x() - whole.x()) < 1e-6 && std::abs(shift.y() - whole.y()) < 1e-6;
        if (aligned || entry.moving) {
            blit(painter, kept, whole);
            return;
        }
    }
    // A scale seen for the first time may be a step of a zoom that goes on:
    // the picture is made when the same scale comes again.
    const bool steady = entry.lastScale == *scale;
    entry.lastScale = *scale;
    std::optional<CanvaPathCache::Sprite> made;
    if (steady)
        made = renderSprite(element, entry, *scale, ratio, dark, cache.spriteRoom(entry));
    if (!made) {
        drawPaths(element, entry, painter, dark);
        return;
    }
    // Has to come before keepSprite(), which moves the picture out.
    blit(painter, *made);
    keepSprite(cache, entry, std::move(*made));
}

// ----- Hit test -----

bool hit(const CanvaElement &element, QPointF point, double tol)
{
    const QRectF box = element.bounds();
    const double m = tol + element.strokeWidth;
    // A cheap rejection for all kinds; the tests below only decide within the widened box.
    if (!box.adjusted(-m, -m, m, m).contains(point))
        return false;
    switch (element.kind) {
    case CanvaElement::Kind::Rectangle: {
        if (element.fill)
            return true;
        // Unfilled, only a band round the edge counts: with tol 5 and stroke width 2 it runs from
        // 7 outside to 5 inside. A box too small to have an inside hits everywhere.
        const QRectF inner = box.adjusted(tol, tol, -tol, -tol);
        if (inner.width() > 0 && inner.height() > 0)
            return !inner.contains(point);
        return true;
    }
    case CanvaElement::Kind::Diamond:
    case CanvaElement::Kind::Ellipse: {
        // At least half a unit, so a flat shape does not divide by zero.
        const double u = std::max(box.width() / 2, 0.5);
        const double v = std::max(box.height() / 2, 0.5);
        const double dx = point.x() - box.center().x();
        const double dy = point.y() - box.center().y();
        // Equals 1 on the outline, less inside and more outside, whatever the proportions.
        const double d = element.kind == CanvaElement::Kind::Diamond
                                 ? std::abs(dx) / u + std::abs(dy) / v
                                 : std::sqrt((dx / u) * (dx / u) + (dy / v) * (dy / v));
        const double s = std::min(u, v);
        if (element.fill)
            return d <= tol / s + 1;
        // Scaled back by the shorter half-axis, an estimate rather than the true distance: on a
        // 200 by 100 ellipse, a point 4 units beyond the long end counts as 2 away.
        return s * std::abs(d - 1) <= m;
    }
    case CanvaElement::Kind::Arrow:
    case CanvaElement::Kind::Line:
    case CanvaElement::Kind::Pencil: {
        // A curve is tested as a chain of short segments between its samples, other kinds between
        // their own points.
        const QList<QPointF> points =
                element.curve() ? element.curveSamples(24) : absolutePoints(element);
        if (points.isEmpty())
            return false;
        if (points.size() == 1)
            return QLineF(point, points.first()).length() <= m;
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (distanceToSegment(point, points[i - 1], points[i]) <= m)
                return true;
        }
        return false;
    }
    case CanvaElement::Kind::Text:
        return true;
    }
    return false;
}

} // namespace CanvaRender
