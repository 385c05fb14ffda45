#include "appearance/ShadowPieces.h"

#include <QPainter>

namespace {

// Rows or columns of a side's picture.
constexpr int repeats = 64;

} // namespace

ShadowPieces::ShadowPieces(int reach, int inset, Paint paint)
    : m_reach(reach)
    , m_inset(inset)
    , m_paint(std::move(paint))
{ }

bool ShadowPieces::fits(const QRect &shape) const
{
    return shape.width() > 2 * m_inset + 1 && shape.height() > 2 * m_inset + 1;
}

QRect ShadowPieces::middle(const QRect &shape) const
{
    return shape.adjusted(m_inset, m_inset, -m_inset, -m_inset);
}

void ShadowPieces::prepare(qreal pixelRatio)
{
    picturesFor(pixelRatio);
}

void ShadowPieces::paint(QPainter &painter, const QRect &shape, qreal pixelRatio)
{
    const Pictures &pictures = picturesFor(pixelRatio);
    const int corner = this->corner();
    const int size = smallSize();
    const int left = shape.left() - m_reach;
    const int top = shape.top() - m_reach;
    const int right = shape.right() + 1 + m_reach; // past the last column
    const int bottom = shape.bottom() + 1 + m_reach;
    const QRect middle = this->middle(shape);
    const auto cornerAt = [&](int x, int y, int sourceX, int sourceY) {
        painter.drawImage(QPointF(x, y), pictures.small,
                          QRectF(sourceX * pixelRatio, sourceY * pixelRatio, corner * pixelRatio,
                                 corner * pixelRatio));
    };
    cornerAt(left, top, 0, 0);
    cornerAt(right - corner, top, size - corner, 0);
    cornerAt(left, bottom - corner, 0, size - corner);
    cornerAt(right - corner, bottom - corner, size - corner, size - corner);
    tile(painter, {middle.left(), top, middle.width(), corner}, pictures.top, pixelRatio);
    tile(painter, {middle.left(), bottom - corner, middle.width(), corner}, pictures.bottom,
         pixelRatio);
    tile(painter, {left, middle.top(), corner, middle.height()}, pictures.left, pixelRatio);
    tile(painter, {right - corner, middle.top(), corner, middle.height()}, pictures.right,
         pixelRatio);
}

const ShadowPieces::Pictures &ShadowPieces::picturesFor(qreal pixelRatio)
{
    if (m_pictures.pixelRatio == pixelRatio)
        return m_pictures;
    const int corner = this->corner();
    const int size = smallSize();
    QImage small(QSize(size, size) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    small.setDevicePixelRatio(pixelRatio);
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(m_reach, m_reach, 2 * m_inset + 1, 2 * m_inset + 1));
    }
    m_pictures.top = side(small, {corner, 0, 1, corner}, {repeats, corner}, pixelRatio);
    m_pictures.bottom =
            side(small, {corner, size - corner, 1, corner}, {repeats, corner}, pixelRatio);
    m_pictures.left = side(small, {0, corner, corner, 1}, {corner, repeats}, pixelRatio);
    m_pictures.right =
            side(small, {size - corner, corner, corner, 1}, {corner, repeats}, pixelRatio);
    m_pictures.small = std::move(small);
    m_pictures.pixelRatio = pixelRatio;
    return m_pictures;
}

// The line of the small picture at source (logical, one pixel thin),
// repeated over a picture of the logical size.
QImage ShadowPieces::side(const QImage &small, const QRect &source, QSize logical,
                          qreal pixelRatio) const
{
    QImage image(logical * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF pixels(source.x() * pixelRatio, source.y() * pixelRatio,
                        source.width() * pixelRatio, source.height() * pixelRatio);
    painter.drawImage(QRectF(QPointF(), logical), small, pixels);
    return image;
}

// Copies of piece across target, the last ones cut to fit.
void ShadowPieces::tile(QPainter &painter, const QRect &target, const QImage &piece,
                        qreal pixelRatio)
{
    if (target.isEmpty())
        return;
    const QSize pieceSize = piece.deviceIndependentSize().toSize();
    for (int y = target.top(); y <= target.bottom(); y += pieceSize.height()) {
        for (int x = target.left(); x <= target.right(); x += pieceSize.width()) {
            const int width = std::min(pieceSize.width(), target.right() + 1 - x);
            const int height = std::min(pieceSize.height(), target.bottom() + 1 - y);
            painter.drawImage(QPointF(x, y), piece,
                              QRectF(0, 0, width * pixelRatio, height * pixelRatio));
        }
    }
}
