#include "canvas/CanvaOverlay.h"

#include "canvas/CanvaSession.h"

#include <QPainter>
#include <QPainterPath>

using namespace CanvaTargets;

namespace CanvaOverlay {

QColor accent(double opacity)
{
    QColor colour(0x69, 0x65, 0xDB);
    colour.setAlphaF(float(opacity));
    return colour;
}

namespace {

QPen accentPen(double width, double opacity = 1)
{
    QPen pen(accent(opacity), width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawHandleCircle(QPainter &painter, QPointF centre, double diameter, const QColor &fill)
{
    painter.setPen(accentPen(1.5));
    painter.setBrush(fill);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace

void paint(QPainter &painter, const CanvaSession &session, const QRectF &area)
{
    const CanvaViewport view = session.viewport();
    const QList<CanvaElement> &elements = session.elements();
    const QSet<QUuid> &selection = session.selection();
    const std::optional<QUuid> editing = session.editingText();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(area, Qt::IntersectClip);

    // Outlines, dashed for a selection of several; those out of sight are
    // left out, the painter would only clip them away.
    const QRectF reach = area.adjusted(-2, -2, 2, 2);
    if (!selection.isEmpty()) {
        QPen outline = accentPen(1, 0.9);
        if (selection.size() > 1)
            outline.setDashPattern({4, 3});
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        for (const CanvaElement &element : elements) {
            if (!selection.contains(element.id) || element.id == editing)
                continue;
            const QRectF frame =
                    view.screenRect(element.bounds())
                            .adjusted(-framePadding, -framePadding, framePadding, framePadding);
            if (frame.intersects(reach))
                painter.drawRoundedRect(frame, 3, 3);
        }
    }

    // The handles of a single selection with the select tool.
    const CanvaElement *single = session.tool() == CanvaTool::Select && selection.size() == 1
                                         ? find(elements, *selection.constBegin())
                                         : nullptr;
    if (single) {
        if (const auto ends = endpoints(*single)) {
            drawHandleCircle(painter, view.screen(ends->first), 13,
                             single->startBinding ? accent() : QColor(Qt::white));
            drawHandleCircle(painter, view.screen(ends->second), 13,
                             single->endBinding ? accent() : QColor(Qt::white));
        }
        if (const auto mid = single->midHandle())
            drawHandleCircle(painter, view.screen(*mid), 12, Qt::white);
    }
    if (const auto frame = session.singleSelectionScreenRect()) {
        painter.setPen(accentPen(1.2));
        painter.setBrush(Qt::white);
        for (const QRectF &square : handleRects(*frame))
            painter.drawRoundedRect(square, 2, 2);
    }

    // The shapes a connector end would bind to.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(accentPen(4, 0.45));
    for (const QUuid &id : session.bindHover()) {
        if (const CanvaElement *target = find(elements, id))
            painter.drawRoundedRect(view.screenRect(target->bounds()).adjusted(-5, -5, 5, 5), 6, 6);
    }

    // The marquee.
    if (session.interaction()) {
        if (const auto *marquee = std::get_if<CanvaGesture::Marquee>(&*session.interaction())) {
            const QRectF area =
                    view.screenRect(QRectF(marquee->start, marquee->current).normalized());
            painter.fillRect(area, accent(0.08));
            painter.setPen(accentPen(1, 0.7));
            painter.drawRect(area);
        }
    }
    painter.restore();
}

} // namespace CanvaOverlay
