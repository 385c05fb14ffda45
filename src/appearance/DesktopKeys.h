#pragma once

// Keys the desktop gives every control: Shift+F10 opens the context menu of
// the control that has the focus, as the menu key does (the control gets a
// context menu event from the keyboard and shows the menu of its current
// item, or its own); Return and Enter press the focused button as Space
// does, unless it is the default button of a dialog, which takes them itself;
// Ctrl+Tab and Ctrl+Shift+Tab take the focus on from any control, a one-line
// field too, to the next one and back to the one before.

#include <optional>

class QKeyEvent;

namespace DesktopKeys {

// Follows the keys of the whole program; safe to call again.
void install();

// Which way a key leaves a control: true for Ctrl+Tab (on), false for
// Ctrl+Shift+Tab (back), nothing for other keys.
std::optional<bool> tabOut(const QKeyEvent &key);

} // namespace DesktopKeys
