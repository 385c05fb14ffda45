#include "appearance/PopoverFrame.h"

#include "appearance/ShadowPieces.h"
#include "appearance/Theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#define PLUMORA_ASKS_X 1
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// The popover's shadow, drawn once per theme and laid round any size.
ShadowPieces &shadowFor(bool dark)
{
    const auto paint = [](bool onDark) {
        return [onDark](QPainter &painter, const QRectF &shape) {
            // Rings of faint black, wider and fainter outwards, a little lower.
            const int reach = PopoverFrame::shadowReach;
            const int alpha = onDark ? 30 : 12;
            painter.setPen(Qt::NoPen);
            for (int ring = reach; ring > 0; --ring) {
                painter.setBrush(QColor(0, 0, 0, alpha * (reach - ring + 1) / reach));
                const QRectF band = shape.translated(0, PopoverFrame::shadowDrop)
                                            .adjusted(-ring, -ring, ring, ring);
                painter.drawRoundedRect(band, PopoverFrame::radius + ring,
                                        PopoverFrame::radius + ring);
            }
        };
    };
    static ShadowPieces light(PopoverFrame::shadowReach + PopoverFrame::shadowDrop,
                              PopoverFrame::radius, paint(false));
    static ShadowPieces darker(PopoverFrame::shadowReach + PopoverFrame::shadowDrop,
                               PopoverFrame::radius, paint(true));
    return dark ? darker : light;
}

#ifdef PLUMORA_ASKS_X
// Whether a compositing manager runs on the X display: it owns the
// selection _NET_WM_CM_S<n> of screen n.
bool xCompositorRuns()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen is the number after the display's dot, 0 without one.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, true, quint16(name.size()), name.constData()),
            nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#endif

} // namespace

bool PopoverFrame::desktopBlends()
{
    const QString platform = QGuiApplication::platformName();
    // A Wayland desktop is its own compositor.
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef PLUMORA_ASKS_X
    if (platform == QLatin1String("xcb"))
        return xCompositorRuns();
#endif
    return false;
}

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
    m_column->setSpacing(0);
    setBlended(desktopBlends());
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

void PopoverFrame::setBlended(bool blended)
{
    m_blended = blended;
    // Blended, the pixels outside the outline are left clear; cut to its
    // shape, it draws every pixel it shows.
    setAttribute(Qt::WA_TranslucentBackground, blended);
    setAttribute(Qt::WA_NoSystemBackground);
    setSide(m_placement.side);
}

QMargins PopoverFrame::shadowRoom() const
{
    return m_blended ? QMargins(shadowReach, shadowReach, shadowReach, shadowReach + shadowDrop)
                     : QMargins();
}

void PopoverFrame::setSide(Side side)
{
    m_placement.side = side;
    // The arrow's room and the shadow's lie outside the panel, and the
    // panel's square corners stay within the rounded hairline.
    const QMargins shadow = shadowRoom();
    m_column->setContentsMargins(shadow.left() + inset,
                                 shadow.top() + (side == Side::Below ? arrowHeight : 0) + inset,
                                 shadow.right() + inset,
                                 shadow.bottom() + (side == Side::Above ? arrowHeight : 0) + inset);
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
    // The body and its arrow are placed; a shadow lies around them.
    const QSize body = size().shrunkBy(shadowRoom());
    m_placement = place(body, anchorRect, room, preferred);
    if (m_placement.side != preferred) {
        setSide(m_placement.side);
        m_placement = place(body, anchorRect, room, m_placement.side);
    }
    setGeometry(m_placement.rect.marginsAdded(shadowRoom()));
    show();
}

QPainterPath PopoverFrame::outline(const QRectF &within, qreal in) const
{
    const bool below = m_placement.side == Side::Below;
    const QRectF inner = within.adjusted(in, in, -in, -in);
    const QRectF body = inner.adjusted(0, below ? arrowHeight : 0, 0, below ? 0 : -arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, radius - in, radius - in);
    QPainterPath arrow;
    const qreal x = within.left() + m_placement.arrowX;
    const qreal edge = below ? body.top() : body.bottom();
    const qreal tip = below ? inner.top() : inner.bottom();
    arrow.moveTo(x - arrowHalfWidth + in, edge + (below ? 1 : -1));
    arrow.lineTo(x, tip);
    arrow.lineTo(x + arrowHalfWidth - in, edge + (below ? 1 : -1));
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopoverFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Unblended, the window under shows outside the rounded body and the
    // arrow by a cut, whole pixels only.
    if (m_blended)
        clearMask();
    else
        setMask(QRegion(outline(QRectF(rect()).adjusted(0, 0, 1, 1)).toFillPolygon().toPolygon()));
}

void PopoverFrame::mousePressEvent(QMouseEvent *event)
{
    // A click on the shadow is a click outside.
    if (m_blended && !outline(QRectF(outlineRect())).contains(event->position())) {
        close();
        return;
    }
    QFrame::mousePressEvent(event);
}

void PopoverFrame::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    const QColor fill = m_fill.isValid() ? m_fill : palette.card;
    // A hairline a little darker than the divider parts the popover from
    // the paper beneath, whatever colour both are.
    const QColor edge = palette.isDark ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 60);
    QPainter painter(this);
    if (!m_blended) {
        // Every pixel of the cut is drawn opaque: a pixel the outline only
        // crosses would show whatever the window held there. The hairline
        // lies on the cut, the body smooth within it.
        painter.fillRect(rect(), rgbColor(Palette::mix(fill.rgb(), edge.rgb(), edge.alphaF())));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline(QRectF(rect()), 1), fill);
        return;
    }
    const QRect outlined = outlineRect();
    const bool below = side() == Side::Below;
    const QRect body = outlined.adjusted(0, below ? arrowHeight : 0, 0, below ? 0 : -arrowHeight);
    if (ShadowPieces &shadow = shadowFor(palette.isDark); shadow.fits(body))
        shadow.paint(painter, body, devicePixelRatioF());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(QRectF(outlined).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

bool PopoverFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Close)
        close();
    return QFrame::eventFilter(watched, event);
}
