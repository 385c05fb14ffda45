/*
 * Maps a pointer position to a drop zone and a zone to its label, symbol and preview rectangle.
 * The functions keep no state, and sizes and points share one coordinate system with its origin at
 * the top left. In the three lookups the centre leaves the switch and takes the final return.
 */
#include "panes/PaneDropZone.h"

#include <QCoreApplication>

#include <array>

namespace PaneDropZones {

PaneDropZone at(QPointF point, QSizeF size)
{
    // Both coordinates become shares of the area: (40, 30) in 400 by 200 gives 0.1 and 0.15, so
    // left is nearest. The test on the side also keeps a zero size from dividing.
    const double nx = size.width() <= 1 ? point.x() : point.x() / size.width();
    const double ny = size.height() <= 1 ? point.y() : point.y() / size.height();
    const std::array<std::pair<PaneDropZone, double>, 4> edges{{
            {PaneDropZone::Left, nx},
            {PaneDropZone::Right, 1 - nx},
            {PaneDropZone::Top, ny},
            {PaneDropZone::Bottom, 1 - ny},
    }};
    auto nearest = edges.front();
    for (const auto &edge : edges) {
        // Strictly less, so on a tie the earlier entry stays; the order of the array is the order
        // of preference.
        if (edge.second < nearest.second)
            nearest = edge;
    }
    // A share of exactly edgeReach still counts as the edge. The middle of the area is 0.5 from
    // all four edges and gives the centre.
    return nearest.second > edgeReach ? PaneDropZone::Center : nearest.first;
}

QString label(PaneDropZone zone)
{
    switch (zone) {
    case PaneDropZone::Left:
        return QCoreApplication::translate("PaneDropZone", "Apri a sinistra");
    case PaneDropZone::Right:
        return QCoreApplication::translate("PaneDropZone", "Apri a destra");
    case PaneDropZone::Top:
        return QCoreApplication::translate("PaneDropZone", "Apri sopra");
    case PaneDropZone::Bottom:
        return QCoreApplication::translate("PaneDropZone", "Apri sotto");
    case PaneDropZone::Center:
        break;
    }
    return QCoreApplication::translate("PaneDropZone", "Apri qui");
}

QString symbol(PaneDropZone zone)
{
    switch (zone) {
    case PaneDropZone::Left:
    case PaneDropZone::Right:
        return QStringLiteral("rectangle.split.2x1");
    case PaneDropZone::Top:
    case PaneDropZone::Bottom:
        return QStringLiteral("rectangle.split.1x2");
    case PaneDropZone::Center:
        break;
    }
    return QStringLiteral("square");
}

// For 400 by 200, the right zone gives x 200, width 200 and the full height; the bottom zone gives
// y 100, height 100 and the full width.
QRectF previewRect(PaneDropZone zone, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    switch (zone) {
    case PaneDropZone::Left:
        return {0, 0, w / 2, h};
    case PaneDropZone::Right:
        return {w / 2, 0, w / 2, h};
    case PaneDropZone::Top:
        return {0, 0, w, h / 2};
    case PaneDropZone::Bottom:
        return {0, h / 2, w, h / 2};
    case PaneDropZone::Center:
        break;
    }
    return {0, 0, w, h};
}

} // namespace PaneDropZones
