/*
 * Draws a toolbar button by hand in place of the style's own look. setSymbol prepares an icon for
 * the plain and for the checked state, and paintEvent picks one and lays out icon, words and
 * chevron from left to right. sizeHint adds up the same constants, so a change of spacing in one
 * has to be made in the other.
 */
#include "app/ToolbarButton.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padding = 10;
constexpr int gap = 6;
constexpr int chevronGap = 5;
constexpr int chevronSize = 8;

} // namespace

ToolbarButton::ToolbarButton(const QString &text, QWidget *parent)
    : QToolButton(parent)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    setFont(Typography::system(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    KeyFocus::marksItself(this);
}

void ToolbarButton::setSymbol(const QString &symbol, const QColor &ink, const QColor &accent)
{
    // The separators keep symbol and colours apart in the key. A built key is not empty, so the
    // first call gets past the comparison.
    const QString key = symbol + QLatin1Char('@') + QString::number(ink.rgba64(), 16)
                        + QLatin1Char('/') + QString::number(accent.rgba64(), 16);
    if (key == m_symbolKey)
        return;
    m_symbolKey = key;
    setIcon(Icons::icon(symbol, ink));
    m_checkedIcon = ink == accent ? icon() : Icons::icon(symbol, accent);
    update();
}

QSize ToolbarButton::sizeHint() const
{
    // With an icon 16 wide, words 50 wide and a menu this gives 20 + 16 + 6 + 50 + 5 + 8 = 105;
    // without the icon its gap goes too, leaving 83.
    int width = 2 * padding;
    if (!icon().isNull())
        width += iconSize().width();
    if (!text().isEmpty())
        width += (icon().isNull() ? 0 : gap) + fontMetrics().horizontalAdvance(text());
    if (menu())
        width += chevronGap + chevronSize;
    return {width, faceHeight};
}

void ToolbarButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool checked = isCheckable() && isChecked();
    // One fill at most is painted: checked outranks pressed, and pressed outranks the pointer.
    QColor fill = Qt::transparent;
    if (checked)
        fill = Contrast::withAlpha(palette.accent, palette.isDark ? 0.2 : 0.14);
    else if (isDown())
        fill = Contrast::withAlpha(palette.text, 0.12);
    else if (underMouse() && isEnabled())
        fill = Contrast::withAlpha(palette.text, 0.07);
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(face, radius, radius);
        painter.fillPath(shape, fill);
    }

    // This ink is for the words alone. The icon's colours were fixed in setSymbol, which has to be
    // called again when the palette changes.
    const QColor ink = !isEnabled() ? Contrast::withAlpha(palette.secondary, 0.6)
                       : checked    ? palette.accent
                                    : palette.text;
    int x = padding;
    if (!icon().isNull()) {
        // Before setSymbol has run there is no checked icon, so an icon set by other means is
        // shown in both states.
        const QIcon &shown = checked && !m_checkedIcon.isNull() ? m_checkedIcon : icon();
        const QSize size = iconSize();
        const QPixmap picture = shown.pixmap(size, devicePixelRatioF(),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(QPointF(x, (height() - size.height()) / 2.0), picture);
        x += size.width() + gap;
    }
    if (!text().isEmpty()) {
        painter.setPen(ink);
        painter.setFont(font());
        const int textWidth = fontMetrics().horizontalAdvance(text());
        painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
        x += textWidth;
    }
    if (menu()) {
        const QPixmap chevron = Icons::pixmap(QStringLiteral("chevron.down"),
                                              checked ? palette.accent : palette.secondary,
                                              chevronSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x + chevronGap, (height() - chevronSize) / 2.0), chevron);
    }
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, face, radius, palette);
}
