#pragma once

// Where an item dragged over the detail area lands: on one of its four edges,
// which opens or turns the split so the item stands on that side, or in the
// middle, which opens it in the pane under the pointer.

#include <QRectF>
#include <QSizeF>
#include <QString>

enum class PaneDropZone { Left, Right, Top, Bottom, Center };

namespace PaneDropZones {

// The share of the area, measured from an edge, that still counts as that
// edge.
inline constexpr double edgeReach = 0.28;

// The zone under a point of an area of the given size, its origin at the
// area's top-left corner. The nearest edge wins, ties going to the first of
// left, right, top, bottom; farther than edgeReach from every edge is the
// centre. A side of 1 point or less is not scaled.
PaneDropZone at(QPointF point, QSizeF size);

// What the preview says for the zone, and its symbol.
QString label(PaneDropZone zone);
QString symbol(PaneDropZone zone);

// The half of the area an edge zone previews; the centre previews the whole
// area (the area narrows it to the pane under the pointer).
QRectF previewRect(PaneDropZone zone, QSizeF size);

} // namespace PaneDropZones
