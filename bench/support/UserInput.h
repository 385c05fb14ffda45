#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// Input as a user gives it: pointer and keys go to the program's windows
// through the platform's path for input events, so shortcuts, popups, modal
// windows, hovering and the focus all take their part as they do on a desktop.
namespace UserInput {

// Moves the pointer over the widget, to at (its centre when null).
void hover(QWidget *widget, QPoint at = {});
// Presses and lets go of a button there, the pointer moved there first.
void click(QWidget *widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {});
// A key pressed and let go, to the window of the widget given, which passes
// it to its focused widget or its shortcuts.
void key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// A character typed, to the focused widget of the widget's window.
void type(QWidget *window, QChar character);

// The popup menu on screen, if one is.
QMenu *shownMenu();
// The menu's entry with the text (without its "&" marks), if it has one.
QAction *entry(QMenu *menu, const QString &text);
// Clicks the entry; false when the menu has none with that text.
bool clickEntry(QMenu *menu, const QString &text);
// Clicks the entry that holds a submenu and waits for it; null when none.
QMenu *openSubmenu(QMenu *menu, const QString &text);
// The button with the text (or accessible name) in the widget's children.
QAbstractButton *button(QWidget *within, const QString &text);
// The question on screen, in a window of its own or a sheet of its window.
QWidget *shownQuestion();

} // namespace UserInput
