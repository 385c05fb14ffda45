#pragma once

// A kept picture with a colour laid over it, written in one pass: each pixel
// is read once from the picture and written once where it goes, rather than
// copied there first and blended there after. The pixels are those of
// QPainter's fill of the colour over the picture.

#include <QPoint>

class QColor;
class QImage;
class QRect;

namespace StillBlend {

// Whether pictures of format can be blended here: 32-bit pixels with
// premultiplied or no alpha.
bool handles(const QImage &image);

// Writes into `into`, over rect (device pixels of picture), picture's pixels
// under color, rect's top left going to origin + rect's top left.
void blend(QImage &into, const QPoint &origin, const QImage &picture, const QRect &rect,
           const QColor &color);

} // namespace StillBlend
