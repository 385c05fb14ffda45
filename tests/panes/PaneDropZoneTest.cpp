/*
 * Checks which drop zone a point falls in, and the label, symbol and preview rectangle of a zone.
 * Both tests run a table through the functions of PaneDropZones, which need no widget or store.
 */
#include "panes/PaneDropZone.h"

#include <gtest/gtest.h>

namespace {

// Turns a zone into a word for failure messages; a value outside the enumerators gives "?".
const char *name(PaneDropZone zone)
{
    switch (zone) {
    case PaneDropZone::Left:
        return "left";
    case PaneDropZone::Right:
        return "right";
    case PaneDropZone::Top:
        return "top";
    case PaneDropZone::Bottom:
        return "bottom";
    case PaneDropZone::Center:
        return "center";
    }
    return "?";
}

TEST(PaneDropZone, TheNearestEdgeWithinReachElseTheCentre)
{
    struct Case
    {
        QPointF point;
        QSizeF size;
        PaneDropZone zone;
    };
    // Distances are fractions of the side they run along: x 280 of 1000 is 0.28 from the left,
    // just within reach, and 281 is 0.281, so the centre. Ties go to left or right before top or
    // bottom: (100, 60) in 500×300 is 0.2 from both left and top. A height of 0 must not be
    // divided by, so there y counts as it is.
    const Case cases[] = {
            {{500, 300}, {1000, 600}, PaneDropZone::Center}, // every edge at 0.5
            {{280, 300}, {1000, 600}, PaneDropZone::Left}, // exactly 0.28 is still the edge
            {{281, 300}, {1000, 600}, PaneDropZone::Center},
            {{720, 300}, {1000, 600}, PaneDropZone::Right},
            {{500, 100}, {1000, 600}, PaneDropZone::Top},
            {{500, 590}, {1000, 600}, PaneDropZone::Bottom},
            {{100, 60}, {500, 300}, PaneDropZone::Left}, // left and top tie: left comes first
            {{400, 240}, {500, 300}, PaneDropZone::Right}, // right and bottom tie
            {{250, 60}, {500, 300}, PaneDropZone::Top},
            {{0, 0}, {500, 300}, PaneDropZone::Left},
            {{499, 299}, {500, 300}, PaneDropZone::Right},
            {{0.5, 300}, {1, 600}, PaneDropZone::Center}, // x unscaled: left 0.5
            {{0.2, 300}, {1, 600}, PaneDropZone::Left},
            {{300, 0.5}, {600, 0}, PaneDropZone::Center}, // y unscaled: top 0.5
            {{-40, 300}, {1000, 600}, PaneDropZone::Left}, // outside counts as nearest edge
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaneDropZones::at(c.point, c.size), c.zone)
                << "(" << c.point.x() << ", " << c.point.y() << ") in " << c.size.width() << "×"
                << c.size.height() << " gave " << name(PaneDropZones::at(c.point, c.size));
    }
}

TEST(PaneDropZone, EachZoneHasItsLabelSymbolAndPreview)
{
    struct Case
    {
        PaneDropZone zone;
        const char *label;
        const char *symbol;
        QRectF preview;
    };
    // Unequal sides, so a mix-up of width and height shows: halves are 400 wide or 250 high.
    const QSizeF size(800, 500);
    const Case cases[] = {
            {PaneDropZone::Left, "Apri a sinistra", "rectangle.split.2x1", {0, 0, 400, 500}},
            {PaneDropZone::Right, "Apri a destra", "rectangle.split.2x1", {400, 0, 400, 500}},
            {PaneDropZone::Top, "Apri sopra", "rectangle.split.1x2", {0, 0, 800, 250}},
            {PaneDropZone::Bottom, "Apri sotto", "rectangle.split.1x2", {0, 250, 800, 250}},
            {PaneDropZone::Center, "Apri qui", "square", {0, 0, 800, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(name(c.zone));
        EXPECT_EQ(PaneDropZones::label(c.zone), QString::fromUtf8(c.label));
        EXPECT_EQ(PaneDropZones::symbol(c.zone), QLatin1String(c.symbol));
        // An edge zone previews the half of the pane on its side, the centre the whole pane.
        EXPECT_EQ(PaneDropZones::previewRect(c.zone, size), c.preview);
    }
}

} // namespace
