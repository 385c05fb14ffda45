#pragma once

// The pixels of a window as its backing store holds them. A widget that
// lies over others can read what was just drawn beneath it in the same
// paint, and an animation whose steps are made of kept pictures alone can
// write its steps straight into the window, without the widgets beneath
// being drawn again for each one.

#include <QPoint>
#include <QRegion>

#include <functional>

class QImage;
class QPainter;
class QWidget;

namespace WindowPixels {

// The backing store's image of widget's window, or null where the window's
// surface is not an image in memory.
QImage *of(const QWidget *widget);

// Whether painter, begun in widget's paint event, draws into the window's
// backing store rather than into a picture of widget (QWidget::render).
bool paintsIntoWindow(const QPainter &painter, const QWidget *widget);

// The part of widget's rectangle, in its own coordinates, that its
// ancestors leave in view and no other widget lies over, opaque or not.
QRegion unobscured(const QWidget *widget);

// Copies the pixels of region (widget's own coordinates) from the window's
// image into picture, which holds widget's rectangle at the window's pixel
// ratio and format. Returns false where the window is no image or picture
// does not fit.
bool copyInto(const QWidget *widget, const QRegion &region, QImage &picture);

// Draws into the window over region (widget's own coordinates, within
// unobscured(widget)) with draw, given a painter in widget's coordinates,
// and shows the result at once. Returns false and draws nothing while
// widget is hidden or its window is not on screen.
bool drawOver(QWidget *widget, const QRegion &region, const std::function<void(QPainter &)> &draw);

} // namespace WindowPixels
