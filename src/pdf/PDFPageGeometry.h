#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// Where a page's own coordinates (points, y growing upwards, as stored in the
// file) fall on the page as shown: the visible box, turned by the page's
// rotation, with the origin at its top-left corner and y growing downwards.
// The reader lays pages out, renders and hit-tests in the shown space and
// stores annotations in the page's own space.
struct PDFPageGeometry
{
    QRectF box{0, 0, 612, 792}; // the visible box in page space; top() is its lowest y
    int rotation = 0; // 0, 90, 180 or 270, clockwise

    // Size of the page as shown, in points.
    QSizeF displaySize() const;
    // Page space to shown space.
    QTransform toDisplay() const;
    QTransform fromDisplay() const { return toDisplay().inverted(); }

    QPointF display(const QPointF &pagePoint) const { return toDisplay().map(pagePoint); }
    QPointF page(const QPointF &displayPoint) const { return fromDisplay().map(displayPoint); }
    QRectF displayRect(const QRectF &pageRect) const;
    QRectF pageRect(const QRectF &displayRect) const;

    // The page as it shows, taken for a page of no rotation: its box turned
    // as the rotation turns it. What runs along its x axis reads across the
    // shown page.
    PDFPageGeometry upright() const;
    // Page space to the upright page's space; fromUpright() is the way back.
    QTransform toUpright() const;
    QTransform fromUpright() const { return toUpright().inverted(); }

    // A rotation value of a file, which may be negative or beyond a turn,
    // as one of the four quarter turns; anything else counts as none.
    static int normalizedRotation(long long degrees);

    bool operator==(const PDFPageGeometry &) const = default;
};
