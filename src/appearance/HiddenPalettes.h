#pragma once

// The hidden parts of a window (the pages not shown, a closed panel) keep
// the colours they have while the window takes a new palette, and take the
// window's as they show. Left to Qt, a new palette would be worked out for
// every widget of every hidden page, and each would be told of it, work
// nobody sees; a part that shows later does that work then, for itself.

class QWidget;

namespace HiddenPalettes {

// Holds the palette of each hidden part of root that holds widgets of its
// own, until that part shows or its hold ends. Windows inside root (menus,
// popovers) are left out.
void holdWithin(QWidget *root);

// Whether widget holds its palette until it shows.
bool holds(const QWidget *widget);

// Ends widget's hold, if it has one: widget takes the palette of its place,
// with the colours set on it of its own (before the hold or during it), and
// the parts still hidden inside it hold theirs. A part ends its hold as it
// shows.
void release(QWidget *widget);

// Ends widget's hold, if it has one, without giving it a palette: the
// caller gives it one whole.
void forget(QWidget *widget);

} // namespace HiddenPalettes
