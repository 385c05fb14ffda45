#pragma once

// Qt's raster engine hands a blended fill of 96 rows or more to its thread
// pool and waits for it, and waking the pool costs this thread more than the
// fill itself. A large translucent fill is therefore made in bands of fewer
// rows, each filled on this thread: the pixels are the same.

#include <functional>

class QColor;
class QPainter;
class QRectF;

namespace BandedFill {

// Fills rect with color as QPainter::fillRect does.
void fillRect(QPainter &painter, const QRectF &rect, const QColor &color);

// Runs draw once for each band of rect (whole pixels, such as a widget's
// rectangle), the painter clipped to the band: a tall shape drawn by draw
// is filled a band at a time, with the same pixels.
void inBands(QPainter &painter, const QRectF &rect, const std::function<void()> &draw);

} // namespace BandedFill
