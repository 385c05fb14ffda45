#pragma once

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

// A soft shadow drawn once around a small shape and laid around a shape of
// any size in pieces: the corners as drawn, the sides repeated along the
// shape's edges, where the shadow does not change. The middle is left out:
// whatever casts the shadow covers it. Drawing it costs a few copies, not a
// shadow as large as the shape, at every size the shape takes.
//
// Every piece is copied at its own size: a stretched or tall blend would go
// to Qt's raster thread pool.
class ShadowPieces
{
public:
    // Draws the whole shadow of a shape, as a painter antialiasing is given it.
    using Paint = std::function<void(QPainter &painter, const QRectF &shape)>;

    // reach: how far the shadow goes beyond the shape; inset: how far into
    // the shape its corners curve.
    ShadowPieces(int reach, int inset, Paint paint);

    // Whether the shape is large enough to have sides between its corners.
    bool fits(const QRect &shape) const;
    // Lays the shadow of a shape that fits around it; painter's units are
    // the shape's points, pixelRatio the pixels per point it draws into.
    void paint(QPainter &painter, const QRect &shape, qreal pixelRatio);
    // Draws the pieces ahead of the first paint, unless they are drawn
    // already at that pixel ratio.
    void prepare(qreal pixelRatio);
    // The middle the pieces leave out of a shape.
    QRect middle(const QRect &shape) const;

private:
    struct Pictures
    {
        qreal pixelRatio = 0;
        QImage small; // the shadow around the small shape
        QImage top, bottom, left, right; // its middle line, repeated
    };

    int corner() const { return m_reach + m_inset; }
    int smallSize() const { return 2 * m_inset + 1 + 2 * m_reach; }
    const Pictures &picturesFor(qreal pixelRatio);
    QImage side(const QImage &small, const QRect &source, QSize logical, qreal pixelRatio) const;
    static void tile(QPainter &painter, const QRect &target, const QImage &piece, qreal pixelRatio);

    int m_reach;
    int m_inset;
    Paint m_paint;
    Pictures m_pictures; // at the last pixel ratio asked for
};
