/*
 * Paints the editor's sheet of paper and the backdrop it lies on. SheetBackdrop::paint() lays a
 * vertical gradient and then the card's shadows; SheetCard draws the paper, a notepad's margin and
 * a thin border. The costly parts are kept between paints: the gradient as a narrow strip, the
 * shadows as pieces shared by all backdrops, and the card's shape in m_rows. Each kept drawing
 * depends on the look it was made with, so whatever changes the look must also renew it. The
 * prepare functions can fill these stores ahead of a paint.
 */
#include "editor/EditorSheet.h"

#include "appearance/PaperViews.h"
#include "appearance/PlainClips.h"
#include "appearance/ShadowPieces.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

// The top and bottom colours of the gradient. Both move the background towards the same target,
// the bottom one further (0.22 against 0.12).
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
    // About one ring per pixel of radius, but at least two: a radius of 30 gives 30 rings, one of
    // 1.5 gives 2.
    const int steps = std::max(2, int(std::ceil(radius)));
    // Read before the loop, which overwrites the colour's alpha for each ring.
    const qreal alpha = colour.alphaF();
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const qreal spread = radius * i / steps;
        const qreal weight = 1.0 - qreal(i - 1) / steps;
        // The rings overlap, so their alphas add up towards the card. For radius 1.5 and alpha
        // 0.45, the outer ring has spread 1.5, weight 0.5 and alpha 0.1125; the inner one has
        // spread 0.75, weight 1 and alpha 0.45.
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
// size in pieces; the card covers the middle.
ShadowPieces &shadowPieces(bool dark)
{
    // The furthest shadow is the dark one below the card: radius 30 plus offset 12 is 42, which
    // fits in 44. A larger radius or offset in paintShadows() needs a larger reach here.
    constexpr int reach = 44; // how far the shadows reach beyond the card
    constexpr int inset = 40; // how far into it their corners curve
    const auto pieces = [](bool dark) {
        return ShadowPieces(reach, inset, [dark](QPainter &painter, const QRectF &card) {
            SheetBackdrop::paintShadows(painter, card, dark);
        });
    };
    // Both sets are constructed at the first call and live until the program ends, so the
    // reference returned stays valid.
    static ShadowPieces light = pieces(false);
    static ShadowPieces darkPieces = pieces(true);
    return dark ? darkPieces : light;
}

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
    // The kept rows were drawn with the old colours, paper and margin; without this the card would
    // go on showing them.
    m_rows.forget();
    update();
}

// The paper decides first, then the surroundings: dark paper gets a faint white line, light paper
// a black one, stronger on a dark base (0.35) than on a light one (0.10).
QColor SheetCard::borderColor() const
{
    if (m_paperPalette.isDark)
        return QColor::fromRgbF(1, 1, 1, 0.12f);
    return QColor::fromRgbF(0, 0, 0, m_base.isDark ? 0.35f : 0.10f);
}

// The part of the card that is plain opaque paper, without the border and the corner squares;
// translucent paper has none. Two overlapping bands form a cross: were the corner 10 on a card of
// 400 by 300, one would span x 1 to 398 and y 10 to 289, the other x 10 to 389 and y 1 to 298.
QRegion SheetCard::paperRegion() const
{
    if (m_paperPalette.paper.alpha() != 255)
        return {};
    const int corner = int(std::ceil(cornerRadius));
    return QRegion(rect().adjusted(1, corner, -1, -corner))
            .united(rect().adjusted(corner, 1, -corner, -1));
}

// Meant for areas inside paperRegion(): it draws neither the border nor the rounded corners, so an
// area that touches them would differ from the card's own painting.
void SheetCard::paintPaper(QPainter &painter, const QRect &area) const
{
    // What drawShape() draws there: the paper, and a notepad's margin.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, m_paperPalette.paper);
    // The margin is placed by the whole card, not by the area, so pieces painted separately line
    // up.
    if (m_paper == PaperStyle::Notepad)
        PaperMargin::paint(painter, QRectF(rect()), m_marginX);
    painter.restore();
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

// Draws a complete card into the area given. The area need not be the widget's rectangle, so
// nothing here may rely on rect().
void SheetCard::drawShape(QPainter &painter, const QRectF &area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_paperPalette.paper);
    if (m_paper == PaperStyle::Notepad) {
        painter.save();
        // Keeps the margin from running out past the rounded corners. The inner restore() lifts
        // the clip again before the border is drawn.
        painter.setClipPath(shape, Qt::IntersectClip);
        PaperMargin::paint(painter, area, m_marginX);
        painter.restore();
    }
    // Half a pixel in, so the 1-wide border stays inside the area; the radius shrinks by the same
    // half to keep its curve parallel to the paper's edge.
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
    shadowPieces(dark).prepare(pixelRatio);
}

void SheetBackdrop::prepareStrip(int height, const Palette &base, qreal pixelRatio)
{
    const auto [top, bottom] = editorBackdrop(base);
    const Look look{height, top, bottom, pixelRatio};
    if (m_look == look)
        return;
    // Stored before the height check, so a repeated call with no height returns early too.
    m_look = look;
    if (height <= 0) { // laid out with no height yet: nothing to draw on
        m_strip = QImage();
        return;
    }
    const bool opaque = top.alpha() == 255 && bottom.alpha() == 255;
    // Sized in device pixels: a height of 800 at a ratio of 1.5 makes 1200 rows. Opaque colours
    // get a format without alpha, so laying the strip needs no blending.
    m_strip = QImage(QSize(stripWidth, height) * pixelRatio,
                     opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_strip.setDevicePixelRatio(pixelRatio);
    QPainter strip(&m_strip);
    // A new QImage holds uninitialised pixels, so the gradient must replace them rather than blend
    // with them.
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
        // Rounds the left edge down to a multiple of the strip's width, below zero as well, where
        // % gives a negative remainder. Were the strip 64 wide, a left edge of 130 would start at
        // 128 and one of -10 at -64.
        const int first = bounds.left() - ((bounds.left() % stripWidth) + stripWidth) % stripWidth;
        for (int x = first; x <= bounds.right(); x += stripWidth)
            painter.drawImage(QPoint(x, 0), m_strip);
    });
    if (card.isEmpty())
        return;
    if (ShadowPieces &pieces = shadowPieces(base.isDark); pieces.fits(card)) {
        PlainClips::each(painter, exposed, [&] { pieces.paint(painter, card, pixelRatio); });
        return;
    }
    // A card the pieces do not fit gets its shadows drawn directly, ring by ring, which costs more
    // at each paint.
    painter.save();
    painter.setClipRegion(exposed);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadows(painter, QRectF(card), base.isDark);
    painter.restore();
}
