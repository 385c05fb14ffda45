#pragma once

// Shift+F10 opens the context menu of the control that has the focus, as
// the menu key does: the control gets a context menu event from the
// keyboard and shows the menu of its current item, or its own.

namespace ContextMenuKey {

// Follows the keys of the whole program; safe to call again.
void install();

} // namespace ContextMenuKey
