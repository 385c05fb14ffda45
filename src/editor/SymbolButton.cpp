/*
 * Draws an icon button by hand from its symbol, its on state and a look fixed at construction. The
 * setters ask for a repaint when the picture changes, and paintEvent() applies the effects the
 * look allows.
 */
#include "editor/SymbolButton.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

SymbolButton::SymbolButton(const QString &symbol, const QString &help, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setHelp(help);
    setFixedSize(m_look.frame);
}

void SymbolButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setOn(bool on)
{
    // A button that can be on is checked while it is, for readers.
    setCheckable(true);
    // Comes before the early return: setOn(false) on a new button leaves m_on as it is, yet the
    // button is now checkable.
    setChecked(on);
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void SymbolButton::setHelp(const QString &help)
{
    setToolTip(help);
    setAccessibleName(help);
}

void SymbolButton::setDropMenu(QMenu *menu)
{
    // With the menu as context, the connection ends when the menu is deleted.
    connect(this, &QAbstractButton::clicked, menu,
            [this, menu] { menu->popup(mapToGlobal(QPoint(0, height()))); });
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_look.pressFades && isDown()) {
        painter.setOpacity(0.6);
        // Scaling works from the origin, so the centre is moved there and back and the button
        // shrinks in place.
        painter.translate(area.center());
        painter.scale(0.9, 0.9);
        painter.translate(-area.center());
    }
    if (m_look.dimWhenDisabled && !isEnabled())
        painter.setOpacity(painter.opacity() * 0.35);
    if (m_look.tintWhenOn && m_on) {
        QColor tint = palette.accent;
        tint.setAlphaF(0.14f);
        QPainterPath patch;
        patch.addRoundedRect(area, 7, 7);
        painter.fillPath(patch, tint);
    }
    const QColor colour = m_on ? palette.accent : palette.secondary;
    // At the default size of 12.5, a symbol enlarged while on gets 13.5, in a box of 15.5.
    const qreal side = m_look.symbolSize * (m_look.boldWhenOn && m_on ? 1.08 : 1.0);
    QRectF symbolRect(0, 0, side + 2, side + 2);
    symbolRect.moveCenter(area.center());
    Icons::paint(painter, symbolRect, m_symbol, colour);
}
