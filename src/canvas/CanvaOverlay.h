#pragma once

// The marks the editor lays over the sheet, in view points so they keep
// their size at every zoom: the outline of each selected element, the end,
// bend and resize handles of a single selection, the rings around the
// shapes a connector end is about to bind to, and the marquee.

#include <QColor>
#include <QRectF>

class CanvaSession;
class QPainter;

namespace CanvaOverlay {

// The editor's accent, 0x6965DB.
QColor accent(double opacity = 1);
// Paints the overlay of what shows within area, in view points.
void paint(QPainter &painter, const CanvaSession &session, const QRectF &area);

} // namespace CanvaOverlay
