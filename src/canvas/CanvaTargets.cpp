/*
 * Maps points between the sheet and the view, and finds which element, resize handle or connector
 * target lies at a given point. Lookups by id run from the front of the element list, so the first
 * match wins, while lookups by position run from the back, so the topmost match wins. Tolerances
 * given in view points are divided by the zoom before they are compared on the sheet. After shapes
 * move, rebind() goes over the same list and pulls the bound connector ends back to their
 * outlines.
 */
#include "canvas/CanvaTargets.h"

#include "canvas/CanvaRender.h"

#include <QLineF>

#include <cmath>

namespace {

// An offset of exactly this size still passes; only a larger one is reset.
constexpr double maxOffset = 1e6;

} // namespace

CanvaViewport CanvaViewport::validated(const CanvaDoc &doc)
{
    CanvaViewport view = of(doc);
    // The finite check comes first because NaN fails both range comparisons and would slip
    // through. A bad zoom is replaced, not clamped: 0.05 becomes 1 rather than 0.1. A zoom of 0
    // would make world() and sheetUnits() divide by zero.
    if (!std::isfinite(view.zoom) || view.zoom < minZoom || view.zoom > maxZoom)
        view.zoom = 1;
    // Each offset is judged by itself, so a bad x does not reset a good y.
    for (double *offset : {&view.offsetX, &view.offsetY}) {
        if (!std::isfinite(*offset) || std::abs(*offset) > maxOffset)
            *offset = 0;
    }
    return view;
}

// The inverse of screen(): with zoom 2 and offsetX 100, view x 300 gives sheet x 100, and screen()
// turns 100 back into 300. The zoom must not be 0.
QPointF CanvaViewport::world(QPointF view) const
{
    return {(view.x() - offsetX) / zoom, (view.y() - offsetY) / zoom};
}

QPointF CanvaViewport::screen(QPointF sheet) const
{
    return {sheet.x() * zoom + offsetX, sheet.y() * zoom + offsetY};
}

QRectF CanvaViewport::screenRect(const QRectF &sheet) const
{
    // Only the corner takes the offset; width and height are lengths and just scale.
    return {sheet.x() * zoom + offsetX, sheet.y() * zoom + offsetY, sheet.width() * zoom,
            sheet.height() * zoom};
}

namespace CanvaTargets {

qsizetype indexOf(const QList<CanvaElement> &elements, const QUuid &id)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].id == id)
            return i;
    }
    return -1;
}

// The pointer leads into the list itself, so it must not be kept across a change of the list.
const CanvaElement *find(const QList<CanvaElement> &elements, const QUuid &id)
{
    const qsizetype index = indexOf(elements, id);
    return index < 0 ? nullptr : &elements[index];
}

void replace(QList<CanvaElement> &elements, const CanvaElement &element)
{
    const qsizetype index = indexOf(elements, element.id);
    if (index >= 0 && elements[index] != element)
        elements[index] = element;
}

void replaceAll(QList<CanvaElement> &elements, const QList<CanvaElement> &changed)
{
    // Up to three changes are looked up by scanning the list for each. From four on, one index of
    // positions is built, so the work grows with the sum of both sizes instead of their product.
    // If changed holds an id twice, the later entry wins on both paths.
    if (changed.size() < 4) {
        for (const CanvaElement &element : changed)
            replace(elements, element);
        return;
    }
    QHash<QUuid, qsizetype> positions;
    positions.reserve(elements.size());
    // The first element of an id wins, as replace() finds it.
    for (qsizetype i = elements.size() - 1; i >= 0; --i)
        positions.insert(elements[i].id, i);
    for (const CanvaElement &element : changed) {
        const auto found = positions.constFind(element.id);
        if (found != positions.constEnd())
            elements[*found] = element;
    }
}

std::optional<std::pair<QPointF, QPointF>> endpoints(const CanvaElement &element)
{
    if (!element.isConnector() || element.points.size() < 2)
        return std::nullopt;
    // Points are stored relative to the element's position: for an element at (100, 50), a last
    // point of (30, -20) lies at (130, 30) on the sheet.
    const QPointF origin(element.x, element.y);
    return std::pair{origin + QPointF(element.points.first().x, element.points.first().y),
                     origin + QPointF(element.points.last().x, element.points.last().y)};
}

std::optional<QUuid> topHit(const QList<CanvaElement> &elements, QPointF sheet,
                            const CanvaViewport &view)
{
    // At zoom 2 the 6 view points become 3 sheet units.
    const double tol = view.sheetUnits(hitTolerance);
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        if (CanvaRender::hit(elements[i], sheet, tol))
            return elements[i].id;
    }
    return std::nullopt;
}

std::array<QRectF, 4> handleRects(const QRectF &frame)
{
    const double half = handleSize / 2;
    const auto square = [half](QPointF corner) {
        return QRectF(corner.x() - half, corner.y() - half, handleSize, handleSize);
    };
    return {square(frame.topLeft()), square(frame.topRight()), square(frame.bottomLeft()),
            square(frame.bottomRight())};
}

std::optional<CanvaHandle> handleAt(QPointF view, const QRectF &frame)
{
    // Must keep the order of handleRects(), because the index of the square picks the handle.
    static constexpr std::array<CanvaHandle, 4> order{CanvaHandle::TopLeft, CanvaHandle::TopRight,
                                                      CanvaHandle::BottomLeft,
                                                      CanvaHandle::BottomRight};
    const std::array<QRectF, 4> squares = handleRects(frame);
    for (size_t i = 0; i < squares.size(); ++i) {
        // Half of 9 plus 6 makes each handle reach 10.5 view points from its corner. On a small
        // frame the grown squares overlap, and the earlier one in the order wins.
        const QRectF grown = squares[i].adjusted(-handleGrab, -handleGrab, handleGrab, handleGrab);
        // Edges count as inside, as a point on the border of a square does.
        if (view.x() >= grown.left() && view.x() <= grown.right() && view.y() >= grown.top()
            && view.y() <= grown.bottom())
            return order[i];
    }
    return std::nullopt;
}

// rebind() indexes just these kinds, so a binding to an element of another kind is cleared there
// as if the shape were gone.
bool isBindable(CanvaElement::Kind kind)
{
    using Kind = CanvaElement::Kind;
    return kind == Kind::Rectangle || kind == Kind::Diamond || kind == Kind::Ellipse
           || kind == Kind::Text;
}

std::optional<QUuid> bindTarget(const QList<CanvaElement> &elements, QPointF sheet,
                                const QUuid &excluding, const CanvaViewport &view)
{
    const double margin = view.sheetUnits(bindMargin);
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        const CanvaElement &element = elements[i];
        if (element.id == excluding || !isBindable(element.kind))
            continue;
        // The test uses the grown bounds, not the outline, so a point in the empty corner beside
        // an ellipse binds too.
        const QRectF grown = element.bounds().adjusted(-margin, -margin, margin, margin);
        if (sheet.x() >= grown.left() && sheet.x() <= grown.right() && sheet.y() >= grown.top()
            && sheet.y() <= grown.bottom())
            return element.id;
    }
    return std::nullopt;
}

void rebind(QList<CanvaElement> &elements)
{
    // Holds positions rather than pointers, since writing a connector below may detach the list
    // and move its elements.
    QHash<QUuid, qsizetype> shapes;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (isBindable(elements[i].kind) && !shapes.contains(elements[i].id))
            shapes.insert(elements[i].id, i);
    }
    // Takes the binding by reference to the connector's copy. Clearing it there makes the copy
    // differ from the original, which is what gets it written back.
    const auto shapeOf = [&](std::optional<QUuid> &binding) -> const CanvaElement * {
        if (!binding)
            return nullptr;
        const auto found = shapes.constFind(*binding);
        if (found == shapes.constEnd()) {
            binding.reset();
            return nullptr;
        }
        return &elements.at(*found);
    };
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const CanvaElement &current = elements.at(i);
        if (!current.isConnector() || (!current.startBinding && !current.endBinding)
            || current.points.size() < 2)
            continue;
        CanvaElement connector = current;
        const CanvaElement *start = shapeOf(connector.startBinding);
        const CanvaElement *end = shapeOf(connector.endBinding);
        // The checks above on kind and point count guarantee that endpoints() has a value here.
        const auto [p0, pn] = *endpoints(connector);
        // Each end aims at the centre of the other end's shape, or at the other end's old point if
        // that is unbound. Both use the old points, so the order of the two computations does not
        // matter.
        const QPointF newStart =
                start ? start->borderPoint(end ? end->bounds().center() : pn, bindGap) : p0;
        const QPointF newEnd =
                end ? end->borderPoint(start ? start->bounds().center() : p0, bindGap) : pn;
        connector.x = newStart.x();
        connector.y = newStart.y();
        // The start becomes the element's origin: ends at (10, 20) and (40, 60) give the points
        // (0, 0) and (30, 40).
        connector.points = {{0, 0}, {newEnd.x() - newStart.x(), newEnd.y() - newStart.y()}};
        // The write comes last, because current, start and end all refer into the list.
        if (connector != current)
            elements[i] = std::move(connector);
    }
}

} // namespace CanvaTargets
