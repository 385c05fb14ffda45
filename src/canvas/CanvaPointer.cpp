// The pointer's state machine: what a press starts, given the tool and what
// lies under the pointer, what each move does, and how the release ends it.

#include "canvas/CanvaSession.h"

#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaRender.h"
#include "platform/Clock.h"

#include <QLineF>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

using namespace CanvaTargets;
using namespace CanvaGesture;
using Kind = CanvaElement::Kind;

namespace {

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The vector with its angle snapped to the nearest 15 degrees; halfway goes
// away from zero.
QPointF snapped(QPointF d)
{
    // Only the angle is rounded, the length stays. The vector (100, 20) lies at about 11.3
    // degrees, goes to 15 and becomes roughly (98.5, 26.4).
    const double step = std::numbers::pi / 12;
    const double r = std::hypot(d.x(), d.y());
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    return {r * std::cos(angle), r * std::sin(angle)};
}

// Gives a kind only for the tools that draw an element by dragging. begin() deals with the hand,
// selection, text and eraser tools before it asks, and starts nothing when the result is empty.
std::optional<Kind> kindOf(CanvaTool tool)
{
    switch (tool) {
    case CanvaTool::Rectangle:
        return Kind::Rectangle;
    case CanvaTool::Diamond:
        return Kind::Diamond;
    case CanvaTool::Ellipse:
        return Kind::Ellipse;
    case CanvaTool::Arrow:
        return Kind::Arrow;
    case CanvaTool::Line:
        return Kind::Line;
    case CanvaTool::Pencil:
        return Kind::Pencil;
    default:
        return std::nullopt;
    }
}

// Together with isTop() this splits a corner into two independent edges. BottomLeft is left but
// not top, so the left and bottom edges move while the right and top ones stay.
bool isLeft(CanvaHandle handle)
{
    return handle == CanvaHandle::TopLeft || handle == CanvaHandle::BottomLeft;
}

bool isTop(CanvaHandle handle)
{
    return handle == CanvaHandle::TopLeft || handle == CanvaHandle::TopRight;
}

// Touching edges count as inside, but an inner rectangle that reaches out on one side does not.
bool holds(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right()
           && inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
}

} // namespace

// The first call of a drag opens the gesture at the place of the press, then applies the current
// location in the same call. Later calls find m_interaction set and only apply the move. If
// begin() starts nothing, change() must not run, as it dereferences m_interaction.
void CanvaSession::dragChanged(QPointF startLocation, QPointF location, bool shift)
{
    if (!m_interaction)
        begin(viewport().world(startLocation), startLocation, shift);
    if (m_interaction)
        change(location, location - startLocation, shift);
    Q_EMIT changed();
}

void CanvaSession::begin(QPointF sheet, QPointF screenStart, bool shift)
{
    // Comes before the copy below, so that whatever it writes to the elements is not counted as a
    // change made by this gesture.
    commitText();
    // dragEnded() compares the elements with this copy to decide whether the content changed.
    m_pressElements = m_doc.elements;
    switch (m_tool) {
    case CanvaTool::Hand:
        m_interaction = Panning{{m_doc.offsetX, m_doc.offsetY}};
        return;
    case CanvaTool::Select:
        beginSelect(sheet, screenStart, shift);
        return;
    case CanvaTool::Text:
        // Only the place of the press is noted here. change() does nothing for this gesture, and
        // dragEnded() opens or creates the text.
        m_interaction = TapText{sheet};
        return;
    case CanvaTool::Eraser:
        // The step has to be open before erase() runs, because the press itself can already remove
        // elements.
        beginStep();
        m_interaction = Erasing{};
        erase(sheet);
        return;
    default:
        break;
    }
    const std::optional<Kind> kind = kindOf(m_tool);
    if (!kind)
        return;
    beginStep();
    m_selection.clear();
    CanvaElement element;
    element.id = newId();
    element.kind = *kind;
    element.x = sheet.x();
    element.y = sheet.y();
    // Points are relative to the element's x and y. A connector needs both ends from the start,
    // here on the same spot, while a pencil stroke grows from one point.
    if (element.isConnector())
        element.points = {{0, 0}, {0, 0}};
    else if (*kind == Kind::Pencil)
        element.points = {{0, 0}};
    // The upper bound is exclusive, so the seed lies between 1 and 1000000 and is never 0.
    element.seed = QRandomGenerator::global()->bounded(1, 1000001);
    m_style.applyTo(element);
    // Has to follow applyTo(), so that a fill taken from the style does not stay on a connector or
    // a pencil stroke.
    if (element.isPointBased())
        element.fill.reset();
    m_doc.elements.append(element);
    // The element is already in the document, so the gesture keeps just its id. Each move looks it
    // up again and must cope with not finding it.
    m_interaction = Creating{element.id, sheet};
}

// Tries the targets in a fixed order: the ends of a single selected connector, its middle handle,
// the corners of the selection frame, then the topmost element, and at last the empty sheet. The
// handles come first so they can be grabbed even where another element lies over them.
void CanvaSession::beginSelect(QPointF sheet, QPointF screenStart, bool shift)
{
    const CanvaViewport view = viewport();
    const CanvaElement *single =
            m_selection.size() == 1 ? find(m_doc.elements, *m_selection.constBegin()) : nullptr;
    if (single) {
        if (const auto ends = endpoints(*single)) {
            for (const bool start : {true, false}) {
                const QPointF end = start ? ends->first : ends->second;
                // Measured on the screen, so the handle is as easy to grab at any zoom. The start
                // is tested first and wins when both ends are within reach.
                if (distance(view.screen(end), screenStart) < endGrab) {
                    beginStep();
                    m_interaction = Endpoint{single->id, start};
                    return;
                }
            }
        }
        if (const auto mid = single->midHandle();
            mid && distance(view.screen(*mid), screenStart) < endGrab) {
            beginStep();
            m_interaction = Bending{single->id};
            return;
        }
        if (const auto frame = singleSelectionScreenRect()) {
            if (const auto handle = handleAt(screenStart, *frame)) {
                beginStep();
                // The corner follows the pointer from where it was grabbed,
                // so a press that does not move resizes nothing.
                const QRectF bounds = single->bounds();
                const QPointF corner(isLeft(*handle) ? bounds.left() : bounds.right(),
                                     isTop(*handle) ? bounds.top() : bounds.bottom());
                // If the corner is at (100, 50) and the press at (103, 52), the stored grab is
                // (-3, -2), which change() adds to the pointer's place to get the corner back.
                m_interaction = Resizing{*handle, bounds, {{single->id, *single}}, corner - sheet};
                return;
            }
        }
    }
    if (const std::optional<QUuid> hit = topHit(m_doc.elements, sheet, view)) {
        if (shift) {
            // Shift toggles the element: remove() returns false when it was not selected, and then
            // it is added. After a toggle off, the drag moves whatever is still selected.
            if (!m_selection.remove(*hit))
                m_selection.insert(*hit);
        } else if (!m_selection.contains(*hit)) {
            // Reached only for an unselected element. Pressing one that is already selected keeps
            // the whole selection, so several elements can be dragged together.
            m_selection = {*hit};
        }
        beginStep();
        Moving moving{sheet, {}, false};
        for (const CanvaElement &element : std::as_const(m_doc.elements)) {
            if (m_selection.contains(element.id))
                moving.originals.insert(element.id, element);
        }
        m_interaction = std::move(moving);
        return;
    }
    m_interaction = Marquee{sheet, sheet};
}

void CanvaSession::change(QPointF location, QPointF translation, bool shift)
{
    const QPointF point = viewport().world(location);
    if (auto *panning = std::get_if<Panning>(&*m_interaction)) {
        // The translation is the whole way since the press, in screen units, so it is added to the
        // offset at the press and not to the current one, which would count earlier moves again.
        m_doc.offsetX = panning->start.x() + translation.x();
        m_doc.offsetY = panning->start.y() + translation.y();
    } else if (auto *moving = std::get_if<Moving>(&*m_interaction)) {
        changeMoving(*moving, point);
    } else if (auto *resizing = std::get_if<Resizing>(&*m_interaction)) {
        const QRectF b = resizing->bounds;
        const bool left = isLeft(resizing->handle);
        const bool top = isTop(resizing->handle);
        const QPointF corner = point + resizing->grab;
        // The edge opposite the handle stays put, even when the pointer crosses it. With a left
        // handle and bounds from 100 to 300, a corner at 120 gives x 120 and width 180, while a
        // corner at 350 gives x 300 - minResize and width minResize.
        const double x = left ? std::min(b.right() - minResize, corner.x()) : b.left();
        const double y = top ? std::min(b.bottom() - minResize, corner.y()) : b.top();
        const double w = std::max(left ? b.right() - corner.x() : corner.x() - b.left(), minResize);
        const double h = std::max(top ? b.bottom() - corner.y() : corner.y() - b.top(), minResize);
        const QRectF target(x, y, w, h);
        QList<CanvaElement> mapped;
        // Every move maps the elements as they were at the press, so rounding does not add up and
        // shrinking to the minimum loses no shape.
        for (const CanvaElement &original : std::as_const(resizing->originals)) {
            CanvaElement copy = original;
            copy.map(b, target);
            mapped.append(copy);
        }
        replaceAll(m_doc.elements, mapped);
        rebind(m_doc.elements);
    } else if (auto *marquee = std::get_if<Marquee>(&*m_interaction)) {
        marquee->current = point;
        // Normalized because the drag may go left or up. The selection is then built anew at every
        // move, so elements drop out again when the area shrinks.
        const QRectF area = QRectF(marquee->start, point).normalized();
        m_selection.clear();
        for (const CanvaElement &element : std::as_const(m_doc.elements)) {
            if (holds(area, element.bounds()))
                m_selection.insert(element.id);
        }
    } else if (auto *creating = std::get_if<Creating>(&*m_interaction)) {
        changeCreating(*creating, point, shift);
    } else if (auto *bending = std::get_if<Bending>(&*m_interaction)) {
        changeBending(*bending, point);
    } else if (auto *endpoint = std::get_if<Endpoint>(&*m_interaction)) {
        changeEndpoint(*endpoint, point, shift);
    } else if (std::holds_alternative<Erasing>(*m_interaction)) {
        erase(point);
    }
}

void CanvaSession::changeMoving(Moving &moving, QPointF point)
{
    if (!moving.moved) {
        // The distance is taken in screen units: 3 sheet units count as 6 at zoom 2. Until the
        // limit is reached, moved stays false and dragEnded() treats the gesture as a click. Once
        // passed, the limit no longer applies, so elements can be dragged back to where they
        // began.
        if (distance(moving.start, point) * m_doc.zoom < moveDeadZone)
            return;
        // A connector moved without its shape lets go of it.
        for (CanvaElement &element : moving.originals) {
            if (!element.isConnector())
                continue;
            // A binding survives when its shape moves along. It is reset in the originals, not in
            // the copies, so that it stays reset in all later moves of this drag.
            if (element.startBinding && !moving.originals.contains(*element.startBinding))
                element.startBinding.reset();
            if (element.endBinding && !moving.originals.contains(*element.endBinding))
                element.endBinding.reset();
        }
        moving.moved = true;
    }
    // Counted from the press, so the first step that leaves the dead zone also covers the way made
    // inside it.
    const QPointF delta = point - moving.start;
    QList<CanvaElement> moved;
    moved.reserve(moving.originals.size());
    for (const CanvaElement &original : std::as_const(moving.originals)) {
        CanvaElement copy = original;
        copy.x += delta.x();
        copy.y += delta.y();
        moved.append(std::move(copy));
    }
    replaceAll(m_doc.elements, moved);
    rebind(m_doc.elements);
}

void CanvaSession::changeCreating(const Creating &creating, QPointF point, bool shift)
{
    const CanvaElement *current = find(m_doc.elements, creating.id);
    if (!current)
        return;
    CanvaElement element = *current;
    QPointF d = point - creating.start;
    switch (element.kind) {
    case Kind::Rectangle:
    case Kind::Diamond:
    case Kind::Ellipse:
        if (shift) {
            // The longer side wins and each direction keeps its sign: a drag of (30, -50) becomes
            // (50, -50).
            const double side = std::max(std::abs(d.x()), std::abs(d.y()));
            d = {std::copysign(side, d.x()), std::copysign(side, d.y())};
        }
        // Both can be negative while dragging left or up. endCreating() calls normalize() before
        // it reads the bounds.
        element.w = d.x();
        element.h = d.y();
        break;
    case Kind::Arrow:
    case Kind::Line: {
        if (shift)
            d = snapped(d);
        element.points = {{0, 0}, {d.x(), d.y()}};
        // The default bend is worked out from the element, so the new points must be set first.
        if (m_style.curved)
            element.bend = CanvaElement::defaultBend(element);
        m_bindHover.clear();
        const CanvaViewport view = viewport();
        // Marks the shapes near either end for the time of the drag only. The bindings themselves
        // are set in endCreating().
        for (const QPointF end : {creating.start, creating.start + d}) {
            if (const auto target = bindTarget(m_doc.elements, end, element.id, view))
                m_bindHover.append(*target);
        }
        break;
    }
    case Kind::Pencil: {
        const CanvaPoint next{d.x(), d.y()};
        // Points closer than pencilSpacing on the screen to the last one are dropped, and the
        // document is left as it is. Zooming in therefore records finer detail in sheet units.
        if (!element.points.isEmpty()
            && std::hypot(next.x - element.points.last().x, next.y - element.points.last().y)
                               * m_doc.zoom
                       < pencilSpacing)
            return;
        element.points.append(next);
        break;
    }
    case Kind::Text:
        break;
    }
    replace(m_doc.elements, element);
}

void CanvaSession::changeBending(const Bending &bending, QPointF point)
{
    const CanvaElement *current = find(m_doc.elements, bending.id);
    const auto ends = current ? endpoints(*current) : std::nullopt;
    if (!ends)
        return;
    const auto [a, b] = *ends;
    const double length = distance(a, b);
    // Guards the division below, and ends this close together give no steady direction to bend
    // from.
    if (length <= 1)
        return;
    const QPointF m = (a + b) / 2;
    // The signed distance of the pointer from the line through both ends, by the cross product.
    // With ends (0, 0) and (100, 0), the pointer at (70, 30) gives 30 and at (70, -30) gives -30,
    // so sliding along the line changes nothing.
    const double bend =
            ((b.x() - a.x()) * (point.y() - m.y()) - (b.y() - a.y()) * (point.x() - m.x()))
            / length;
    CanvaElement element = *current;
    if (std::abs(bend) * m_doc.zoom < straightBend)
        element.bend.reset();
    else
        element.bend = bend;
    replace(m_doc.elements, element);
}

void CanvaSession::changeEndpoint(const Endpoint &endpoint, QPointF point, bool shift)
{
    const CanvaElement *current = find(m_doc.elements, endpoint.id);
    const auto ends = current ? endpoints(*current) : std::nullopt;
    if (!ends)
        return;
    // Works on a copy whose dragged end is unbound at every move, so that it follows the pointer.
    // The other end keeps its binding, and endEndpoint() looks for a new shape at the release.
    CanvaElement element = *current;
    (endpoint.start ? element.startBinding : element.endBinding).reset();
    QPointF q = point;
    if (shift) {
        const QPointF fixed = endpoint.start ? ends->second : ends->first;
        q = fixed + snapped(point - fixed);
    }
    const QPointF start = endpoint.start ? q : ends->first;
    const QPointF end = endpoint.start ? ends->second : q;
    // The origin moves with the start, so the points must be made relative again. Dragging the
    // start to (10, 20) with the end at (100, 50) gives the points (0, 0) and (90, 30).
    element.x = start.x();
    element.y = start.y();
    element.points = {{0, 0}, {end.x() - start.x(), end.y() - start.y()}};
    replace(m_doc.elements, element);
    m_bindHover.clear();
    if (const auto target = bindTarget(m_doc.elements, q, endpoint.id, viewport()))
        m_bindHover.append(*target);
}

void CanvaSession::dragEnded(QPointF location, bool)
{
    const QPointF point = viewport().world(location);
    if (m_interaction) {
        if (const auto *moving = std::get_if<Moving>(&*m_interaction); moving && !moving->moved) {
            endClick(point, location);
        } else if (const auto *marquee = std::get_if<Marquee>(&*m_interaction)) {
            // A short marquee, measured on the screen, is taken as a click on the empty sheet. A
            // longer one needs nothing more, since change() has already set the selection.
            if (distance(marquee->start, point) * m_doc.zoom < clickDistance)
                endEmptyClick(*marquee, location);
        } else if (const auto *endpoint = std::get_if<Endpoint>(&*m_interaction)) {
            endEndpoint(*endpoint);
        } else if (const auto *tap = std::get_if<TapText>(&*m_interaction)) {
            const std::optional<QUuid> hit = topHit(m_doc.elements, tap->start, viewport());
            const CanvaElement *element = hit ? find(m_doc.elements, *hit) : nullptr;
            if (element && element->kind == Kind::Text)
                beginText(*hit);
            else
                newText(tap->start);
            if (!m_lockTool)
                m_tool = CanvaTool::Select;
        } else if (const auto *creating = std::get_if<Creating>(&*m_interaction)) {
            endCreating(*creating);
        }
    }
    // Comes after the branches above, because they hold references into the gesture that this
    // would destroy.
    m_interaction.reset();
    m_bindHover.clear();
    // The step taken at the press counts only when the gesture changed the
    // elements; a click or a pan changes the view at most, which is written
    // without a new change time.
    endStep();
    const bool changedContent = m_doc.elements != m_pressElements;
    m_pressElements.clear();
    save(changedContent);
    Q_EMIT changed();
}

bool CanvaSession::isWithinDoubleClick() const
{
    // The time is invalid before the first click and after m_lastTap is cleared, and then no click
    // counts as the second one.
    return m_lastTap.time.isValid() && m_lastTap.time.msecsTo(m_clock.now()) < doubleClickMs;
}

void CanvaSession::endClick(QPointF point, QPointF location)
{
    const std::optional<QUuid> hit = topHit(m_doc.elements, point, viewport());
    if (!hit)
        return;
    const CanvaElement *element = find(m_doc.elements, *hit);
    // A double click needs both clicks on the same element, and only a text opens. The test has to
    // come before m_lastTap is overwritten below, as it reads the previous click.
    if (isWithinDoubleClick() && m_lastTap.id == hit && element && element->kind == Kind::Text)
        beginText(*hit);
    m_lastTap = {m_clock.now(), hit, location};
}

void CanvaSession::endEmptyClick(const Marquee &marquee, QPointF location)
{
    // An empty id means that the previous click was on the empty sheet too. Clearing m_lastTap
    // afterwards makes a third quick click start a new pair instead of adding another text.
    if (isWithinDoubleClick() && !m_lastTap.id
        && distance(location, m_lastTap.point) < doubleClickDistance) {
        newText(marquee.start);
        m_lastTap = {};
    } else {
        m_lastTap = {m_clock.now(), std::nullopt, location};
    }
}

void CanvaSession::endCreating(const Creating &creating)
{
    const CanvaElement *current = find(m_doc.elements, creating.id);
    if (!current)
        return;
    CanvaElement element = *current;
    element.normalize();
    const QRectF b = element.bounds();
    // A stroke is kept however small it is, and the tool stays as it is, so the next stroke can
    // follow at once.
    if (element.kind == Kind::Pencil) {
        replace(m_doc.elements, element);
        rebind(m_doc.elements);
        m_selection.clear();
        return;
    }
    // Both sides must be too small on the screen, so a long horizontal line with height 0 is kept.
    if (b.width() * m_doc.zoom < minNewSize && b.height() * m_doc.zoom < minNewSize) {
        // A mere click draws nothing, so it leaves no step in the history.
        m_doc.elements.removeIf([&creating](const CanvaElement &e) { return e.id == creating.id; });
        return;
    }
    if (const auto ends = endpoints(element)) {
        const CanvaViewport view = viewport();
        element.startBinding = bindTarget(m_doc.elements, ends->first, element.id, view);
        element.endBinding = bindTarget(m_doc.elements, ends->second, element.id, view);
        // A connector does not bind both ends to one shape; the start keeps it here.
        if (element.startBinding && element.startBinding == element.endBinding)
            element.endBinding.reset();
    }
    replace(m_doc.elements, element);
    rebind(m_doc.elements);
    m_selection = {element.id};
    if (!m_lockTool)
        m_tool = CanvaTool::Select;
}

void CanvaSession::endEndpoint(const Endpoint &endpoint)
{
    const CanvaElement *current = find(m_doc.elements, endpoint.id);
    const auto ends = current ? endpoints(*current) : std::nullopt;
    if (!ends)
        return;
    CanvaElement element = *current;
    // Searches from where the end lies in the document, which is the snapped place if Shift was
    // held at the last move.
    std::optional<QUuid> target = bindTarget(
            m_doc.elements, endpoint.start ? ends->first : ends->second, endpoint.id, viewport());
    const std::optional<QUuid> &other = endpoint.start ? element.endBinding : element.startBinding;
    // If the fixed end is already bound to this shape, it keeps the binding and the dragged end
    // stays free.
    if (target && target == other)
        target.reset();
    (endpoint.start ? element.startBinding : element.endBinding) = target;
    replace(m_doc.elements, element);
    rebind(m_doc.elements);
}

void CanvaSession::erase(QPointF sheet)
{
    // Turns the tolerance from screen into sheet units, so the eraser reaches equally far on the
    // screen at any zoom.
    const double tol = viewport().sheetUnits(hitTolerance);
    // Removes all elements under the pointer at once, not just the topmost one.
    const qsizetype removed = m_doc.elements.removeIf(
            [&](const CanvaElement &element) { return CanvaRender::hit(element, sheet, tol); });
    if (removed == 0)
        return;
    // Runs after the removal, so that the selection is matched against the elements that are left.
    keepSelectionOfExisting();
    rebind(m_doc.elements);
}
