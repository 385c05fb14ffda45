/*
 * Keeps two things apart: the zone asked for, which clearZone empties at once, and the zone last
 * drawn, which stays until the fade is over. Showing or clearing a zone only sets a target
 * opacity; the animation then drives m_opacity, each step asks for a repaint, and the widget hides
 * itself when a fade ends with no zone set.
 */
#include "panes/PaneDropPreview.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

PaneDropPreview::PaneDropPreview(QWidget *parent)
    : QWidget(parent)
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    // A fade to 1 ends here as well, so the zone decides: it is set after fading in, and empty
    // after fading out.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_zone)
            hide();
    });
    hide();
}

void PaneDropPreview::showZone(PaneDropZone zone, const QRectF &rect)
{
    const bool changed = m_zone != zone || m_rect != rect;
    m_zone = zone;
    m_shownZone = zone;
    m_rect = rect;
    if (!isVisible()) {
        QWidget::show();
        raise();
    }
    // Needed when the zone moves at full opacity: fadeTo then returns early and no animation step
    // would repaint.
    if (changed)
        update();
    fadeTo(1);
}

void PaneDropPreview::clearZone()
{
    if (!m_zone)
        return;
    m_zone.reset();
    fadeTo(0);
}

// Does nothing if a running fade already heads for this opacity or a resting one has reached it,
// so repeated calls during a drag don't restart the animation. Otherwise it starts from the
// current opacity: cleared at 0.4 while fading in, it goes from 0.4 to 0 without a jump.
void PaneDropPreview::fadeTo(qreal opacity)
{
    if (m_fade->state() == QAbstractAnimation::Running && m_fade->endValue().toReal() == opacity)
        return;
    if (m_fade->state() != QAbstractAnimation::Running && m_opacity == opacity)
        return;
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void PaneDropPreview::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0 || m_rect.isEmpty())
        return;
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    // A zone of 400 by 300 gives a box of 384 by 284; one 16 points wide or less leaves nothing to
    // draw.
    const QRectF box = m_rect.adjusted(margin, margin, -margin, -margin);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    QColor tint = palette.accent;
    tint.setAlphaF(0.12f);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(1, 1, -1, -1), 14, 14);
    painter.fillPath(shape, tint);
    QColor edge = palette.accent;
    edge.setAlphaF(0.7f);
    QPen dashed(edge, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a pen of 2 these are 7 points drawn and 5 left
    // open.
    dashed.setDashPattern({7.0 / 2, 5.0 / 2});
    painter.strokePath(shape, dashed);

    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    const QString text = PaneDropZones::label(m_shownZone);
    const QFontMetricsF metrics(font);
    const qreal symbolSide = 14;
    // Side margin, symbol, gap, text and side margin; the symbol and text rectangles below repeat
    // these numbers and must change with them.
    const QSizeF labelSize(14 + symbolSide + 6 + metrics.horizontalAdvance(text) + 14,
                           8 + qMax(symbolSide, metrics.height()) + 8);
    QRectF label(QPointF(), labelSize);
    label.moveCenter(box.center());
    QPainterPath capsule;
    capsule.addRoundedRect(label, label.height() / 2, label.height() / 2);
    painter.fillPath(capsule, palette.accent);
    Icons::paint(
            painter,
            QRectF(label.left() + 14, label.center().y() - symbolSide / 2, symbolSide, symbolSide),
            PaneDropZones::symbol(m_shownZone), Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(label.left() + 14 + symbolSide + 6, label.top(),
                            metrics.horizontalAdvance(text) + 2, label.height()),
                     Qt::AlignVCenter, text);
}
