#pragma once

// The pixels of a window as its backing store holds them. A widget that
// lies over others can read what was just drawn beneath it in the same
// paint, and an animation whose steps are made of kept pictures alone can
// write its steps straight into the window, without the widgets beneath
// being drawn again for each one.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <functional>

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
// ancestors leave in view.
QRegion inView(const QWidget *widget);

// The widgets that lie over widget (later children of it or of one of its
// ancestors, shown and drawn, within its rectangle), in the order they are
// drawn.
QList<QWidget *> widgetsOver(const QWidget *widget);

// The widgets lying over one widget, for drawing over it again and again:
// the window leaves what an opaque one hides, and a see-through one is
// kept as a picture until it is drawn anew.
class Overlays
{
public:
    explicit Overlays(const QWidget *under);

    // Looks again at what lies over the widget, keeping the pictures of
    // the widgets still in the same place.
    void refresh();
    // The part of the widget's rectangle that opaque widgets hide.
    QRegion hidden() const;
    // Whether one of the widgets over it lets what lies beneath show.
    bool anySeeThrough() const;
    // Drops the pictures of the widgets over region, just drawn anew.
    void forget(const QRegion &region);
    // Draws the see-through widgets with painter, in the widget's
    // coordinates, as the window draws them over it.
    void draw(QPainter &painter);

private:
    struct Over
    {
        QPointer<QWidget> widget;
        QRect place;
        bool opaque = false;
        QImage look;
    };

    const QWidget *m_under;
    QList<Over> m_over;
};

// Copies the pixels of region (widget's own coordinates) from the window's
// image into picture, which holds widget's rectangle at the window's pixel
// ratio and format. Returns false where the window is no image or picture
// does not fit.
bool copyInto(const QWidget *widget, const QRegion &region, QImage &picture);

// Draws into the window over region (widget's own coordinates) and shows
// the result at once: draw is given the window's pixels and widget's place
// in them. Returns false and draws nothing while widget is hidden or its
// window is not on screen.
using Drawing = std::function<void(QImage &pixels, const QPoint &offset)>;
bool drawOver(QWidget *widget, const QRegion &region, const Drawing &draw);

// Begins painter on the window's pixels given to a drawing, in widget's
// coordinates and within region.
void beginOver(QPainter &painter, QImage &pixels, const QPoint &offset, const QRegion &region);

} // namespace WindowPixels
