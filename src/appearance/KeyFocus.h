#pragma once

// The keyboard focus made visible. The control that takes the keys wears a
// ring in the palette's accent once the keyboard is used, and loses it at the
// next click, as the desktop shows it. Controls that draw themselves call
// paint() where their shape is; every other control gets the ring from a thin
// frame laid around it, which install() sets up for the whole program.

#include <QRectF>

class QPainter;
class QWidget;
struct Palette;

namespace KeyFocus {

// The ring's width and its gap outside a control's edge.
inline constexpr qreal ringWidth = 2;
inline constexpr qreal ringGap = 1;
// How far the ring's colour stands out from what it is drawn over, at least.
inline constexpr qreal ringContrast = 3;

// Whether the widget shows its ring now: it has the focus and the keyboard
// was used since the last click.
bool shows(const QWidget *widget);
// Whether the keyboard was used since the last click.
bool visible();
void setVisible(bool visible);

// Draws the ring along the inside of area, its corners rounded by radius.
// Drawn over a control's own opaque fill (under) that the accent does not
// stand out from, a button filled with it, the ring takes the ink that
// reads on that fill, a little within it.
void paint(QPainter &painter, const QRectF &area, qreal radius, const Palette &palette,
           const QColor &under = QColor());

// The widget marks its focus itself: a view rings its current item, a text
// shows its caret. The frame leaves it alone.
void marksItself(QWidget *widget);
bool marksItselfSet(const QWidget *widget);
// The rounding of the widget's own corners, which the frame laid around it
// follows at its distance; 6 when not set.
void setRadius(QWidget *widget, qreal radius);

// A control the keys have no use for, such as an arrow that scrolls a row
// whose controls the keys reach one by one: it never takes the focus.
void setPointerOnly(QWidget *widget);
bool isPointerOnly(const QWidget *widget);

// Follows the keyboard and the focus for the whole program, scrolls the
// control the keys come to into view and moves the keys on from a control
// that is hidden or of no size; safe to call again.
void install();
// The frame laid around the focused control, while one is shown.
QWidget *frame();

} // namespace KeyFocus
