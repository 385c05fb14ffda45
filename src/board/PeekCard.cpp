#include "board/PeekCard.h"

#include "appearance/BandedFill.h"
#include "appearance/PaperViews.h"
#include "board/HomePeekPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PeekRule::PeekRule(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void PeekRule::paintEvent(QPaintEvent *)
{
    QColor line = PaletteEnvironment::of(this).divider;
    line.setAlphaF(0.55);
    QPainter painter(this);
    BandedFill::fillRect(painter, QRectF(rect()), line);
}

PeekCard::PeekCard(QWidget *parent)
    : QWidget(parent)
{
    // The background fills the card: the dimmed board and the shadow are not
    // painted beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRegion PeekCard::shape(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), 22, 22);
    return QRegion(path.toFillPolygon().toPolygon());
}

void PeekCard::resizeEvent(QResizeEvent *)
{
    setMask(shape(size()));
}

// Drawn in place each time. Its gradients over the whole card take a couple
// of milliseconds more than copying a picture of it would, once as the quick
// look opens; a picture kept for that held 4 MB all session.
void PeekCard::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    LayeredBackground::paintLayers(painter, QRectF(rect()), palette, palette.background);
    QColor border = palette.isDark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    border.setAlphaF(palette.isDark ? 0.1 : 0.08);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 21.5, 21.5);
}

PeekBackdrop::PeekBackdrop(HomePeekPanel *panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
{
    setAccessibleName(HomePeekPanel::tr("Sfondo dell'anteprima"));
}

void PeekBackdrop::prepare(int width)
{
    m_rows.prepare(width, devicePixelRatioF(), drawing());
}

void PeekBackdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A card at its least height no longer follows the panel's: the backdrop
    // is drawn as it is.
    if (height() - 40 < HomePeekPanel::minimumCardHeight) {
        HomePeekPanel::paintBackdrop(painter, QRectF(rect()), PaletteEnvironment::of(this).isDark);
        return;
    }
    m_rows.paint(painter, rect(), event->rect(), devicePixelRatioF(), drawing());
}

void PeekBackdrop::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->cardGeometry().contains(event->position().toPoint()))
        m_panel->close();
}

RepeatedRows::Draw PeekBackdrop::drawing()
{
    const bool dark = PaletteEnvironment::of(this).isDark;
    if (dark != m_dark) {
        m_dark = dark;
        m_rows.forget();
    }
    return [dark](QPainter &on, const QRectF &area) {
        HomePeekPanel::paintBackdrop(on, area, dark, 0);
    };
}
