#pragma once

// A shape whose rows repeat between a top and a bottom that differ, such as
// a rounded card with its border: drawn once at a small height and laid at
// any height from copies of that picture (its top, its middle rows as often
// as needed, its bottom). A change of height costs nothing, and a tall shape
// is laid without filling a path over hundreds of rows: Qt's raster engine
// hands such fills to its thread pool and waits for it, which costs the
// interface thread more than the drawing, while a copy of a kept picture of
// fewer rows is blended on the spot.

#include <QPixmap>
#include <QRect>

#include <functional>

class QPainter;

class RepeatedRows
{
public:
    // Draws the whole shape into a rectangle of the painter.
    using Draw = std::function<void(QPainter &painter, const QRectF &rect)>;

    // How many repeated rows the picture keeps; a copy stays under the rows
    // Qt fills on its thread pool.
    static constexpr int middleRows = 40;

    // edge: the rows at the top and at the bottom that differ from the
    // middle ones.
    explicit RepeatedRows(int edge);

    // Paints the part of the shape in rect that lies in exposed. The
    // picture is drawn again when the width or the pixel ratio changed
    // since the last paint, or after forget(). A shape too low to have
    // repeated rows, or at a fractional pixel ratio, is drawn as it is.
    void paint(QPainter &painter, const QRect &rect, const QRect &exposed, qreal pixelRatio,
               const Draw &draw);
    // Draws the picture for a shape of the width ahead of its first paint,
    // unless it is drawn already.
    void prepare(int width, qreal pixelRatio, const Draw &draw);
    // The shape's look changed: the next paint draws the picture again.
    void forget() { m_picture = QPixmap(); }
    // How many times the picture was drawn (for tests).
    int drawings() const { return m_drawings; }

private:
    void lay(QPainter &painter, const QRect &target, int sourceTop, const QRect &exposed) const;

    int m_edge;
    int m_width = 0;
    qreal m_pixelRatio = 0;
    QPixmap m_picture;
    int m_drawings = 0;
};
