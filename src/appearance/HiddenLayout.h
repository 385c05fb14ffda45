#pragma once

// Lays out a hidden widget ahead of its showing.

class QWidget;

namespace HiddenLayout {

// Gives a hidden widget, and each widget in it not hidden of its own, the
// move and resize events and the layout that showing it would give them at
// their sizes now: shown later at the same size, it finds them done. A
// widget shown is left as it is.
void settle(QWidget *widget);

} // namespace HiddenLayout
