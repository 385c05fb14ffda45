#pragma once

// What assistive tools are told of controls that the stock accessibility
// does not describe. A control drawn on a plain widget tells what it is; a
// widget given the role of a button is pressed by a reader as by the Return
// key, which the widget must take. A button given the role of a tab or of an
// item of a list is selected while it is checked, and tells readers when
// that changes. A drop-down list given the role of a combo box is named by
// its accessible name (its label) rather than its choice, which it tells as
// its value. A button that opens a popover window (a
// popup of controls, not a menu) holds that window as its child while it is
// open, where readers find it, and says whether it is open.

#include <QAccessible>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace AccessibleRoles {

void set(QWidget *widget, QAccessible::Role role);
// The widget, given a role, folds what lies below it: readers hear whether
// it is expanded, and when that changes.
void setExpanded(QWidget *widget, bool expanded);
// The button opens a popover; set before readers first ask of the button.
// popover is the one it opens now (none before the first), and is set again
// when another opening makes a new one.
void setPopover(QAbstractButton *opener, QWidget *popover);
// The small buttons of a field's actions are named after their actions and
// left to the pointer: the keys edit the field itself. Call once the field
// has its actions.
void nameFieldButtons(QLineEdit *field);

} // namespace AccessibleRoles
