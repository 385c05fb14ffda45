#pragma once

// The pictures the fades draw their targets into, kept a while for the next
// fades, and the window's pixels they copy from.

#include <QImage>

class QPainter;
class QRect;
class QRegion;
class QWidget;

namespace FadePictures {

// A picture of pixels at pixelRatio, in the format the fades draw into: one
// kept of that size, else a new one, whose memory the system hands over at
// once unless ready is false (a picture drawn a part at a time readies the
// rows of each part as it draws it, with readyRows()).
QImage take(const QSize &pixels, qreal pixelRatio, bool ready = true);
// Keeps picture for the next fade of its size.
void keep(QImage picture);
// The memory of the pictures kept, which go once no fade has taken or left
// one for a while (four seconds unless told).
qsizetype keptBytes();
void keepFor(int milliseconds);
// Lets the pictures kept go now, ahead of a picture of another size.
void letKeptGo();
// Has the system hand over the memory of the rows of picture that area (in
// points from the picture's top left corner) covers.
void readyRows(QImage &picture, const QRect &area);

// The pixels of the window painter draws into, from a widget's paint event;
// null when it draws into a picture of the widget (QWidget::render).
const QImage *paintedPixels(const QPainter &painter);
// The pixels widget's window shows, as its last paint left them: null while
// it is not shown, and for a window the desktop shows through, whose pixels
// the platform clears before each paint.
const QImage *shownPixels(const QWidget *widget);
// Copies region (in widget's points) of the window's pixels into picture,
// whose pixels lie one for one on the window's from widget's top left
// corner, at a whole pixel ratio; false, copying nothing, where they do not.
bool copyOneForOne(QImage &picture, const QWidget *widget, const QImage &window,
                   const QRegion &region);

} // namespace FadePictures
