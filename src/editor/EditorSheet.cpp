#include "editor/EditorSheet.h"

#include "appearance/PaperViews.h"
#include "appearance/PlainClips.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

std::pair<QColor, QColor> editorBackdrop(const Palette &base)
{
    const quint32 background = base.raw[2];
    const quint32 target = base.isDark ? 0x000000 : 0x8A7F70;
    return {rgbColor(Palette::mix(background, target, 0.12)),
            rgbColor(Palette::mix(background, target, 0.22))};
}

namespace {

// A soft shadow: the rounded shape drawn in growing, fading rings.
void paintShadow(QPainter &painter, const QRectF &card, QColor colour, qreal radius, QPointF offset)
{
    const int steps = std::max(2, int(std::ceil(radius)));
    const qreal alpha = colour.alphaF();
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const qreal spread = radius * i / steps;
        const qreal weight = 1.0 - qreal(i - 1) / steps;
        colour.setAlphaF(float(alpha * weight * weight / steps * 2));
        painter.setBrush(colour);
        const QRectF ring = card.translated(offset).adjusted(-spread, -spread, spread, spread);
        painter.drawRoundedRect(ring, SheetCard::cornerRadius + spread,
                                SheetCard::cornerRadius + spread);
    }
}

} // namespace

void SheetBackdrop::paintShadows(QPainter &painter, const QRectF &card, bool dark)
{
    if (dark) {
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.70f), 30, {0, 12});
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.45f), 1.5, {0, 1});
    } else {
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.14f), 22, {0, 12});
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.07f), 1.5, {0, 1});
    }
}

namespace {

// The shadows drawn once around a small card and laid around a card of any
// size in pieces: the corners as drawn, the sides repeated along the card's
// edges, where the shadows do not change. The card covers the middle.
// Every piece is copied at its own size: a stretched or tall blend would go
// to Qt's raster thread pool.
class ShadowPieces
{
public:
    // How far the shadows reach beyond the card, and how far into it their
    // corners curve.
    static constexpr int reach = 44;
    static constexpr int inset = 40;

    static bool fits(const QRect &card)
    {
        return card.width() > 2 * inset + 1 && card.height() > 2 * inset + 1;
    }

    static void paint(QPainter &painter, const QRect &card, bool dark, qreal pixelRatio)
    {
        const Pictures &pictures = picturesFor(dark, pixelRatio);
        const int left = card.left() - reach;
        const int top = card.top() - reach;
        const int right = card.right() + 1 + reach; // past the last column
        const int bottom = card.bottom() + 1 + reach;
        const QRect middle(left + corner, top + corner, card.width() - 2 * inset,
                           card.height() - 2 * inset);
        const auto cornerAt = [&](int x, int y, int sourceX, int sourceY) {
            painter.drawImage(QPointF(x, y), pictures.small,
                              QRectF(sourceX * pixelRatio, sourceY * pixelRatio,
                                     corner * pixelRatio, corner * pixelRatio));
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

    // Draws the pictures of a look ahead of its first paint.
    static void prepare(bool dark, qreal pixelRatio) { picturesFor(dark, pixelRatio); }

private:
    static constexpr int corner = reach + inset;
    static constexpr int size = 2 * inset + 1 + 2 * reach; // of the small picture
    static constexpr int repeats = 64; // rows or columns of a side's picture

    struct Pictures
    {
        QImage small; // the shadows around the small card
        QImage top, bottom, left, right; // its middle line, repeated
    };

    // The pictures of the last look asked for.
    static const Pictures &picturesFor(bool dark, qreal pixelRatio)
    {
        static std::optional<std::pair<bool, qreal>> lastLook;
        static Pictures drawn;
        if (lastLook != std::pair(dark, pixelRatio)) {
            drawn.small = draw(dark, pixelRatio);
            drawn.top = side(drawn.small, {corner, 0, 1, corner}, {repeats, corner}, pixelRatio);
            drawn.bottom = side(drawn.small, {corner, size - corner, 1, corner}, {repeats, corner},
                                pixelRatio);
            drawn.left = side(drawn.small, {0, corner, corner, 1}, {corner, repeats}, pixelRatio);
            drawn.right = side(drawn.small, {size - corner, corner, corner, 1}, {corner, repeats},
                               pixelRatio);
            lastLook = std::pair(dark, pixelRatio);
        }
        return drawn;
    }

    static QImage draw(bool dark, qreal pixelRatio)
    {
        QImage image(QSize(size, size) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        SheetBackdrop::paintShadows(painter, QRectF(reach, reach, 2 * inset + 1, 2 * inset + 1),
                                    dark);
        return image;
    }

    // The line of the small picture at source (logical, one pixel thin),
    // repeated over a picture of the logical size.
    static QImage side(const QImage &small, const QRect &source, QSize logical, qreal pixelRatio)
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
    static void tile(QPainter &painter, const QRect &target, const QImage &piece, qreal pixelRatio)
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
};

} // namespace

// ---------------------------------------------------------------------------
// Card

SheetCard::SheetCard(QWidget *parent)
    : QWidget(parent)
    , m_rows(int(std::ceil(cornerRadius)))
{ }

void SheetCard::setLook(const Palette &base, const Palette &paperPalette, PaperStyle paper,
                        qreal marginX)
{
    if (m_base == base && m_paperPalette == paperPalette && m_paper == paper
        && m_marginX == marginX)
        return;
    m_base = base;
    m_paperPalette = paperPalette;
    m_paper = paper;
    m_marginX = marginX;
    m_rows.forget();
    update();
}

QColor SheetCard::borderColor() const
{
    if (m_paperPalette.isDark)
        return QColor::fromRgbF(1, 1, 1, 0.12f);
    return QColor::fromRgbF(0, 0, 0, m_base.isDark ? 0.35f : 0.10f);
}

void SheetCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_rows.paint(painter, rect(), event->rect(), devicePixelRatioF(),
                 [this](QPainter &on, const QRectF &area) { drawShape(on, area); });
}

void SheetCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A card laid out while hidden draws its kept rows then, not at its
    // first paint.
    if (!isVisible())
        m_rows.prepare(width(), devicePixelRatioF(),
                       [this](QPainter &on, const QRectF &area) { drawShape(on, area); });
}

void SheetCard::drawShape(QPainter &painter, const QRectF &area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_paperPalette.paper);
    if (m_paper == PaperStyle::Notepad) {
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        PaperMargin::paint(painter, area, m_marginX);
        painter.restore();
    }
    QPainterPath inner;
    inner.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                         cornerRadius - 0.5);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
    painter.restore();
}

// ---------------------------------------------------------------------------
// Backdrop

void SheetBackdrop::prepare(bool dark, qreal pixelRatio)
{
    ShadowPieces::prepare(dark, pixelRatio);
}

void SheetBackdrop::prepareStrip(int height, const Palette &base, qreal pixelRatio)
{
    const auto [top, bottom] = editorBackdrop(base);
    const Look look{height, top, bottom, pixelRatio};
    if (m_look == look)
        return;
    m_look = look;
    if (height <= 0) { // laid out with no height yet: nothing to draw on
        m_strip = QImage();
        return;
    }
    const bool opaque = top.alpha() == 255 && bottom.alpha() == 255;
    m_strip = QImage(QSize(stripWidth, height) * pixelRatio,
                     opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_strip.setDevicePixelRatio(pixelRatio);
    QPainter strip(&m_strip);
    strip.setCompositionMode(QPainter::CompositionMode_Source);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    strip.fillRect(QRect(0, 0, stripWidth, height), gradient);
}

void SheetBackdrop::paint(QPainter &painter, const QRegion &exposed, QSize size, const QRect &card,
                          const Palette &base, qreal pixelRatio)
{
    // The gradient runs down: a strip of it is drawn once per height and look
    // and laid across the width, each copy a plain one.
    prepareStrip(size.height(), base, pixelRatio);
    const QRect bounds = exposed.boundingRect();
    PlainClips::each(painter, exposed, [&] {
        const int first = bounds.left() - ((bounds.left() % stripWidth) + stripWidth) % stripWidth;
        for (int x = first; x <= bounds.right(); x += stripWidth)
            painter.drawImage(QPoint(x, 0), m_strip);
    });
    if (ShadowPieces::fits(card)) {
        PlainClips::each(painter, exposed,
                         [&] { ShadowPieces::paint(painter, card, base.isDark, pixelRatio); });
        return;
    }
    painter.save();
    painter.setClipRegion(exposed);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadows(painter, QRectF(card), base.isDark);
    painter.restore();
}
