#pragma once

// Under a clip of any shape but a rectangle, Qt's raster engine blends a
// picture or a fill span by span, and hands a tall one to its thread pool
// and waits for it; within one rectangle it copies a picture at once. A
// widget's exposed region often has several rectangles (it leaves out its
// opaque children), so a large picture is laid once per rectangle, under a
// clip of that rectangle alone.

#include <functional>

class QPainter;
class QRegion;

namespace PlainClips {

// Calls draw once for each rectangle of exposed (in the painter's
// coordinates), with the painter clipped to that rectangle.
void each(QPainter &painter, const QRegion &exposed, const std::function<void()> &draw);

// The same over the region the painter's device is painting (a widget's
// exposed region); once, as it is, when that is one rectangle or none, the
// painter has a clip of its own or draws at a fractional pixel ratio.
void each(QPainter &painter, const std::function<void()> &draw);

} // namespace PlainClips
