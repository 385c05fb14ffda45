#pragma once

// Tab and Shift+Tab move through a window's controls in the order a reader
// meets them: the parts of a window top to bottom, parts side by side left
// to right, and within each part the same way down to the controls. The
// order is worked out from where the widgets lie when the key is pressed,
// so controls made later (chips, cards, rows of buttons) fall into place.

#include <QList>

class QWidget;

namespace ReadingOrder {

// The controls under root (root excluded) that Tab may reach, shown or not,
// in reading order.
QList<QWidget *> controls(const QWidget *root);
// Every shown widget under root (root excluded), in reading order.
QList<QWidget *> shownWidgets(const QWidget *root);
// The first control under root that takes the focus now, in reading order.
QWidget *firstShown(const QWidget *root);
// Moves the focus that came under root onto a widget that is no stop of Tab
// there (a scrolling area that holds controls) on to root's first control.
void settleFocus(QWidget *root);
// Moves the focus to the next (or the one before) shown control under
// scope, round from the last to the first: Tab and Shift+Tab in a panel laid
// over a page stay in the panel. False when scope has no such control.
bool moveWithin(QWidget *scope, bool forward);
// Links the focus chain of the window's controls in reading order.
void apply(QWidget *window);
// Orders the chain before each Tab and Shift+Tab of the program, and puts
// the focus on the first control of a popover that opens without one; safe
// to call again.
void install();

} // namespace ReadingOrder
