#pragma once

// The geometry the editor shares between its pointer handling, its overlay
// and its text input: the mapping between sheet units and view points, the
// lookups of one element of a drawing, what lies under the pointer, the
// resize handles, and where connector ends bind.
//
// View points have their origin at the board's top left, y downward:
// view = sheet × zoom + offset. A tolerance of n view points is n ÷ zoom
// sheet units, so it looks the same at every zoom.

#include "canvas/CanvaModel.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>

// The pan and zoom of a drawing as the board shows it.
struct CanvaViewport
{
    static constexpr double minZoom = 0.1;
    static constexpr double maxZoom = 8;

    double offsetX = 0;
    double offsetY = 0;
    double zoom = 1;

    static CanvaViewport of(const CanvaDoc &doc) { return {doc.offsetX, doc.offsetY, doc.zoom}; }
    // The view of a drawing as read from a file, made safe to divide by: a
    // zoom that is not finite or lies outside minZoom … maxZoom becomes 1,
    // an offset that is not finite or beyond a million points becomes 0.
    static CanvaViewport validated(const CanvaDoc &doc);

    QPointF world(QPointF view) const;
    QPointF screen(QPointF sheet) const;
    QRectF screenRect(const QRectF &sheet) const;
    // n view points in sheet units.
    double sheetUnits(double viewPoints) const { return viewPoints / zoom; }
};

enum class CanvaHandle { TopLeft, TopRight, BottomLeft, BottomRight };

namespace CanvaTargets {

// View points within which the pointer takes an element, a connector end or
// a bend handle, grows a resize handle, and binds a connector end.
inline constexpr double hitTolerance = 6;
inline constexpr double endGrab = 11;
inline constexpr double handleSize = 9;
inline constexpr double handleGrab = 6;
inline constexpr double bindMargin = 12;
// How far outside a shape's outline a bound end sits, in sheet units.
inline constexpr double bindGap = 6;
// How far the selection frame lies outside an element's bounds, in view points.
inline constexpr double framePadding = 6;

qsizetype indexOf(const QList<CanvaElement> &elements, const QUuid &id);
const CanvaElement *find(const QList<CanvaElement> &elements, const QUuid &id);
// Overwrites the element with the same id in place; nothing when there is none.
void replace(QList<CanvaElement> &elements, const CanvaElement &element);
// Overwrites every element of changed that the list holds, finding them by
// one index of the list; positions and the others stay.
void replaceAll(QList<CanvaElement> &elements, const QList<CanvaElement> &changed);
// The first and last point of a connector with two points or more.
std::optional<std::pair<QPointF, QPointF>> endpoints(const CanvaElement &element);

// The topmost element hit within hitTolerance view points of a sheet point.
std::optional<QUuid> topHit(const QList<CanvaElement> &elements, QPointF sheet,
                            const CanvaViewport &view);
// The four handle squares of a frame: top left, top right, bottom left,
// bottom right, each handleSize wide and centred on its corner.
std::array<QRectF, 4> handleRects(const QRectF &frame);
// The handle whose square, grown by handleGrab, holds the view point.
std::optional<CanvaHandle> handleAt(QPointF view, const QRectF &frame);

// Whether elements of the kind take connector ends.
bool isBindable(CanvaElement::Kind kind);
// The topmost bindable element, other than the connector itself, whose
// bounds grown by bindMargin view points hold the sheet point.
std::optional<QUuid> bindTarget(const QList<CanvaElement> &elements, QPointF sheet,
                                const QUuid &excluding, const CanvaViewport &view);
// Places every bound connector end bindGap outside its shape's outline, on
// the line toward the other end's anchor, and clears bindings to shapes that
// are gone. Only connectors that change are written.
void rebind(QList<CanvaElement> &elements);

} // namespace CanvaTargets
