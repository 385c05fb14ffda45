#include "appearance/PopoverFrame.h"

#include "appearance/Theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

PopoverFrame::Placement PopoverFrame::place(QSize size, const QRect &anchor, const QRect &room,
                                            Side preferred)
{
    const int roomBelow = room.bottom() - anchor.bottom() - gap;
    const int roomAbove = anchor.top() - room.top() - gap;
    const auto fits = [&](Side side) {
        return (side == Side::Below ? roomBelow : roomAbove) >= size.height();
    };
    Side side = preferred;
    if (!fits(preferred)) {
        const Side other = preferred == Side::Below ? Side::Above : Side::Below;
        if (fits(other)
            || (other == Side::Below ? roomBelow : roomAbove)
                       > (preferred == Side::Below ? roomBelow : roomAbove))
            side = other;
    }
    Placement placed;
    placed.side = side;
    const int centre = anchor.left() + anchor.width() / 2;
    int left = centre - size.width() / 2;
    left = std::max(room.left(), std::min(left, room.right() + 1 - size.width()));
    int top = side == Side::Below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height();
    // Taller than the room on either side: it covers the anchor rather
    // than leave the window.
    top = std::max(room.top(), std::min(top, room.bottom() + 1 - size.height()));
    placed.rect = QRect(QPoint(left, top), size);
    const int least = radius + arrowHalfWidth;
    placed.arrowX = std::clamp(centre - left, least, std::max(least, size.width() - least));
    return placed;
}

PopoverFrame::PopoverFrame(QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_column(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoSystemBackground);
    m_column->setSpacing(0);
    setSide(Side::Below);
}

void PopoverFrame::setPanel(QWidget *panel)
{
    if (m_panel)
        m_panel->removeEventFilter(this);
    m_panel = panel;
    panel->setParent(this);
    m_column->addWidget(panel);
    panel->installEventFilter(this);
}

void PopoverFrame::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void PopoverFrame::setSide(Side side)
{
    m_placement.side = side;
    // The arrow's room lies outside the panel, and the panel's square
    // corners stay within the rounded hairline.
    m_column->setContentsMargins(inset, side == Side::Below ? arrowHeight + inset : inset, inset,
                                 side == Side::Above ? arrowHeight + inset : inset);
}

void PopoverFrame::popUp(QWidget *anchor, Side preferred)
{
    // A control dressed by a style sheet would dress the popover's own
    // controls too, drawing its fields in the program's colours whatever its
    // theme: the popover then hangs from the control's window, and goes with
    // the control all the same.
    const auto dressed = [](const QWidget *widget) {
        for (; widget; widget = widget->parentWidget()) {
            if (!widget->styleSheet().isEmpty())
                return true;
        }
        return false;
    };
    QWidget *owner = parentWidget();
    const bool undressed =
            owner && owner != anchor->window() && dressed(owner) && !dressed(anchor->window());
    if (undressed) {
        setParent(anchor->window(), windowFlags());
        connect(owner, &QObject::destroyed, this, [this] {
            hide();
            deleteLater();
        });
    }
    // The control's colours, unless the popover was given its own; a fill
    // alone changes only what is painted behind the panel.
    if (!testAttribute(Qt::WA_SetPalette))
        PaletteEnvironment::set(this, PaletteEnvironment::of(anchor));
    // The style sheet kept its palette from the controls it dressed: they
    // take the popover's again.
    if (undressed) {
        for (QWidget *child : findChildren<QWidget *>())
            child->setPalette(palette());
    }
    setSide(preferred);
    adjustSize();
    // A popover opened from another one stays inside the window under both.
    QWidget *window = anchor->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    // A little in from the window's edges.
    QRect room = window->geometry().adjusted(windowInset, windowInset, -windowInset, -windowInset);
    if (const QScreen *screen = anchor->screen())
        room = room.intersected(screen->availableGeometry());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    m_placement = place(size(), anchorRect, room, preferred);
    if (m_placement.side != preferred) {
        setSide(m_placement.side);
        m_placement = place(size(), anchorRect, room, m_placement.side);
    }
    setGeometry(m_placement.rect);
    show();
}

QPainterPath PopoverFrame::outline(const QRectF &within) const
{
    const bool below = m_placement.side == Side::Below;
    const QRectF body = within.adjusted(0, below ? arrowHeight : 0, 0, below ? 0 : -arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath arrow;
    const qreal x = within.left() + m_placement.arrowX;
    const qreal edge = below ? body.top() : body.bottom();
    const qreal tip = below ? within.top() : within.bottom();
    arrow.moveTo(x - arrowHalfWidth, edge + (below ? 1 : -1));
    arrow.lineTo(x, tip);
    arrow.lineTo(x + arrowHalfWidth, edge + (below ? 1 : -1));
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopoverFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Outside the rounded body and the arrow the window under shows.
    setMask(QRegion(outline(QRectF(rect()).adjusted(0, 0, 1, 1)).toFillPolygon().toPolygon()));
}

void PopoverFrame::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, m_fill.isValid() ? m_fill : palette.card);
    // A hairline a little darker than the divider parts the popover from
    // the paper beneath, whatever colour both are.
    const QColor edge = palette.isDark ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 60);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

bool PopoverFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Close)
        close();
    return QFrame::eventFilter(watched, event);
}
