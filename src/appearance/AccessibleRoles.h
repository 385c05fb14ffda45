#pragma once

// What assistive tools are told of controls that the stock accessibility
// does not describe. A control drawn on a plain widget tells what it is; a
// widget given the role of a button is pressed by a reader as by the Return
// key, which the widget must take. A button given the role of a tab is
// selected while it is checked. A button that opens a popover window (a
// popup of controls, not a menu) holds that window as its child while it is
// open, where readers find it, and says whether it is open.

#include <QAccessible>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace AccessibleRoles {

void set(QWidget *widget, QAccessible::Role role);
// The button opens a popover; set before readers first ask of the button.
// popover is the one it opens now (none before the first), and is set again
// when another opening makes a new one.
void setPopover(QAbstractButton *opener, QWidget *popover);
// The small buttons of a field's actions are named after their actions and
// left to the pointer: the keys edit the field itself. Call once the field
// has its actions.
void nameFieldButtons(QLineEdit *field);

} // namespace AccessibleRoles
