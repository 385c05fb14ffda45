/*
 * Paints a tile by hand from its count, its on state and its hover state. The setters and the
 * enter and leave handlers store a state and ask for a repaint, and paintEvent reads them
 * together. sizeHint and paintEvent repeat the same paddings and share the title font, so a change
 * to one layout must be made in both.
 */
#include "sidebar/ToolTile.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont titleFont()
{
    return Typography::system(13, QFont::DemiBold);
}

QFont badgeFont()
{
    return Typography::system(8.5, QFont::Bold);
}

} // namespace

ToolTile::ToolTile(const QString &title, const QString &icon, quint32 color, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ToolTile::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    // Uses the same limit as the badge: at zero the description is emptied, so assistive tools
    // announce no count.
    setAccessibleDescription(count > 0 ? Counts::number(count) : QString());
    update();
}

void ToolTile::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QColor ToolTile::tileColor() const
{
    return rgbColor(m_color);
}

QSize ToolTile::sizeHint() const
{
    const qreal title = QFontMetricsF(titleFont()).horizontalAdvance(text());
    // Left padding, icon square, gap, title, right padding. A title 40.3 wide gives 87.3, rounded
    // up to 88 so the text is not cut; the height is 38.
    return {qCeil(8 + 24 + 7 + title + 8), 7 + 24 + 7};
}

void ToolTile::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void ToolTile::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void ToolTile::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    const QColor color = tileColor();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.2 outline, which keeps the stroke within the widget.
    const QRectF tile = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);

    QColor fill = palette.card;
    // The on state wins over hovering. An off tile shows the card colour unchanged under the
    // pointer and fainter otherwise.
    if (m_on) {
        fill = color;
        fill.setAlphaF(0.22);
    } else if (!m_hovering) {
        fill.setAlphaF(palette.isDark ? 0.55 : 0.7);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 11, 11);
    if (m_on) {
        QColor outline = color;
        outline.setAlphaF(0.7);
        painter.setPen(QPen(outline, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile, 11, 11);
    }

    const QRectF square(8, (height() - 24) / 2.0, 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(square, 7, 7);
    Icons::paint(painter, square.adjusted(5, 5, -5, -5), m_icon, Qt::white);

    painter.setFont(titleFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(square.right() + 7, 0, width() - square.right() - 7 - 8, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());

    if (m_count > 0) {
        const QString number = Counts::number(m_count);
        // The minimum equals the height, so a short number gets a circle: text 4 wide gives 13,
        // text 12 wide gives 18.
        const qreal width =
                std::max<qreal>(13, QFontMetricsF(badgeFont()).horizontalAdvance(number) + 6);
        // The right edge is fixed at 32 + 6 = 38, just before the title at 39, so wider numbers
        // grow leftwards over the icon. Painting it last keeps it on top.
        const QRectF badge(square.right() + 6 - width, square.top() - 5, width, 13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(badge, 6.5, 6.5);
        painter.setFont(badgeFont());
        painter.setPen(color);
        painter.drawText(badge, Qt::AlignCenter, number);
    }
}
