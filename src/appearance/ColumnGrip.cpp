/*
 * Mouse drags and arrow keys on a strip laid over the rule become width signals; the column itself
 * is not resized here. The strip is a sibling of the rule, and an event filter on the rule reruns
 * follow(), which copies its place and visibility. A press stores the pointer's x and the column's
 * width, from which moves and the release compute; a key starts from the column's current width.
 */
#include "appearance/ColumnGrip.h"

#include "appearance/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColumnGrip::ColumnGrip(QWidget *rule, QWidget *column)
    : QWidget(rule->parentWidget())
    , m_rule(rule)
    , m_column(column)
{
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Larghezza dell'elenco delle note"));
    setToolTip(tr("Trascina per allargare l'elenco delle note"));
    rule->installEventFilter(this);
    follow();
}

void ColumnGrip::follow()
{
    if (!m_rule)
        return;
    setVisible(m_rule->isVisible());
    const QRect edge = m_rule->geometry();
    // A rule 1 wide at x = 200 gives a grip 9 wide from x = 196.
    setGeometry(edge.left() - reach, edge.top(), edge.width() + 2 * reach, edge.height());
    raise();
}

bool ColumnGrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rule) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ColumnGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_column) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // Global, since the grip moves with the rule during a drag and local positions would shift
    // under the pointer.
    m_pressX = int(event->globalPosition().x());
    m_pressWidth = m_column->width();
}

void ColumnGrip::mouseMoveEvent(QMouseEvent *event)
{
    // Counted from the press, not the last move, so errors don't add up: pressed at 500 with width
    // 240, a pointer at 530 asks for 270. Nothing limits the result here; it can be negative.
    if (m_dragging)
        Q_EMIT widthRequested(m_pressWidth + int(event->globalPosition().x()) - m_pressX);
}

void ColumnGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    Q_EMIT widthChosen(m_pressWidth + int(event->globalPosition().x()) - m_pressX);
}

void ColumnGrip::keyPressEvent(QKeyEvent *event)
{
    if (!m_column || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT widthChosen(m_column->width() + (event->key() == Qt::Key_Left ? -keyStep : keyStep));
}

void ColumnGrip::paintEvent(QPaintEvent *)
{
    // Clear but for a bar in the accent while it has the keyboard's focus.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.fillRect(QRect(reach - 1, 0, 3, height()), PaletteEnvironment::of(this).accent);
}
