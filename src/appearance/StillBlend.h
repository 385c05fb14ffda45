#pragma once

// An opaque picture with one colour laid over it, written in a single pass
// over the pixels. Drawing the picture and then filling the colour over it
// reads and writes every pixel twice; a fade that does so on each step of a
// large page pays for both passes on every frame.

#include <QRgb>

class QColor;
class QImage;
class QPainter;
class QPoint;
class QRect;

namespace StillBlend {

// The picture's formats that can be blended: 32-bit pixels with the alpha
// byte on top (an opaque picture reads the same in either).
bool blendable(const QImage &image);

// Writes picture's pixels in source, with color over them at its own alpha,
// into target from at onwards: the pixels QPainter leaves when it draws the
// picture and fills the colour over it. Both images must be blendable and
// the rectangles lie inside them; the picture must be opaque.
void blend(const QImage &picture, const QRect &source, const QColor &color, QImage &target,
           const QPoint &at);

// Draws picture at the painter's origin with color over it, as drawImage and
// fillRect would, writing straight into the image the painter paints on and
// only inside the region it may paint. Returns false, having drawn nothing,
// where that is not possible (another kind of device, a transform other than
// a move and the picture's own pixel ratio, a picture not blendable).
bool paint(QPainter &painter, const QImage &picture, const QColor &color);

} // namespace StillBlend
