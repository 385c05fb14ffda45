/*
 * Paints the bar and turns left-button mouse input into signals; it moves no pane itself. A press
 * stores the pointer's position, later moves report the whole distance from there rather than a
 * step, and the release ends the drag if one was reported. The stacked flag picks the axis for the
 * cursor, the drawing and the distance alike.
 */
#include "panes/PaneDivider.h"

#include "appearance/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PaneDivider::PaneDivider(QWidget *parent)
    : QWidget(parent)
{
    setToolTip(tr("Trascina per cambiare le misure · doppio clic: metà e metà"));
    setAccessibleName(tr("Divisore dei riquadri"));
    setStacked(false);
}

void PaneDivider::setStacked(bool stacked)
{
    m_stacked = stacked;
    setCursor(stacked ? Qt::SplitVCursor : Qt::SplitHCursor);
    update();
}

qreal PaneDivider::along(QPointF point) const
{
    return m_stacked ? point.y() : point.x();
}

void PaneDivider::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    const QRectF area = rect();
    const QPointF centre = area.center();
    if (m_stacked)
        painter.fillRect(QRectF(0, centre.y() - 0.5, area.width(), 1), palette.divider);
    else
        painter.fillRect(QRectF(centre.x() - 0.5, 0, 1, area.height()), palette.divider);
    QRectF grip(0, 0, m_stacked ? 36 : 4, m_stacked ? 4 : 36);
    grip.moveCenter(centre);
    QColor fill = palette.secondary;
    fill.setAlphaF(0.35f);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(grip, 2, 2);
    painter.fillPath(capsule, fill);
}

void PaneDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Taken in global coordinates, because the bar may shift under the pointer while the boundary
    // follows the drag, and local ones would shift with it.
    m_pressedAt = event->globalPosition();
    m_moved = false;
    event->accept();
}

void PaneDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt)
        return QWidget::mouseMoveEvent(event);
    const QPointF moved = event->globalPosition() - *m_pressedAt;
    // Less than a point on both axes still counts as a click: (0.6, 0.8) is dropped, (0, 1) starts
    // the drag. Once m_moved is set, smaller distances pass too, so the pointer can return to its
    // start.
    if (!m_moved && qMax(qAbs(moved.x()), qAbs(moved.y())) < 1)
        return;
    m_moved = true;
    Q_EMIT dragged(along(moved));
}

void PaneDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressedAt || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressedAt.reset();
    if (m_moved)
        Q_EMIT dragEnded();
    m_moved = false;
}

void PaneDivider::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press here instead of to mousePressEvent, so no start point is set and
    // the release after it emits no dragEnded.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}
