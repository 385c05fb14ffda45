#include "editor/EditorSheet.h"

#include "appearance/PaperViews.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

std::pair<QColor, QColor> editorBackdrop(const Palette &base)
{
    const quint32 background = base.raw[2];
    const quint32 target = base.isDark ? 0x000000 : 0x8A7F70;
    return {rgbColor(Palette::mix(background, target, 0.12)),
            rgbColor(Palette::mix(background, target, 0.22))};
}

namespace {

QPixmap blankPicture(QSize size, qreal pixelRatio)
{
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

// Draws the exposed part of a picture drawn at the widget's size.
void drawExposed(QPainter &painter, const QRect &exposed, const QPixmap &picture)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                        exposed.height() * ratio);
    painter.drawPixmap(QRectF(exposed), picture, source);
}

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

// The last picture drawn for a look. Editors come and go with the note
// shown, mostly at the same size and in the same colours: the next one takes
// its pictures from the one before instead of drawing them again.
template<class Look>
struct LastSheetPicture
{
    std::optional<Look> look;
    QPixmap picture;

    const QPixmap &of(const Look &wanted, const std::function<QPixmap()> &draw)
    {
        if (look != wanted) {
            picture = draw();
            look = wanted;
        }
        return picture;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Card

SheetCard::SheetCard(QWidget *parent)
    : QWidget(parent)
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
    m_picture = QPixmap();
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
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.size() != size() * ratio
        || m_picture.devicePixelRatio() != ratio) {
        static LastSheetPicture<Look> last;
        m_picture = last.of({size(), ratio, m_base, m_paperPalette, m_paper, m_marginX}, [&] {
            QPixmap drawn = blankPicture(size(), ratio);
            QPainter picture(&drawn);
            drawPicture(picture);
            return drawn;
        });
    }
    QPainter painter(this);
    drawExposed(painter, event->rect(), m_picture);
}

void SheetCard::drawPicture(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_paperPalette.paper);
    if (m_paper == PaperStyle::Notepad) {
        painter.save();
        painter.setClipPath(shape);
        PaperMargin::paint(painter, area, m_marginX);
        painter.restore();
    }
    QPainterPath inner;
    inner.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                         cornerRadius - 0.5);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
}

// ---------------------------------------------------------------------------
// Backdrop

void SheetBackdrop::paint(QPainter &painter, const QRect &exposed, QSize size, const QRect &card,
                          const Palette &base, qreal pixelRatio)
{
    const auto [top, bottom] = editorBackdrop(base);
    const Look look{size, card, top, bottom, base.isDark, pixelRatio};
    if (m_look != look) {
        static LastSheetPicture<Look> last;
        m_look = look;
        m_picture = last.of(look, [&] { return draw(look); });
    }
    drawExposed(painter, exposed, m_picture);
}

QPixmap SheetBackdrop::draw(const Look &look)
{
    QPixmap drawn = blankPicture(look.size, look.pixelRatio);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, look.size.height());
    gradient.setColorAt(0, look.top);
    gradient.setColorAt(1, look.bottom);
    painter.fillRect(QRect(QPoint(), look.size), gradient);

    const QRectF card = QRectF(look.card);
    if (look.dark) {
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.70f), 30, {0, 12});
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.45f), 1.5, {0, 1});
    } else {
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.14f), 22, {0, 12});
        paintShadow(painter, card, QColor::fromRgbF(0, 0, 0, 0.07f), 1.5, {0, 1});
    }
    painter.end();
    return drawn;
}
