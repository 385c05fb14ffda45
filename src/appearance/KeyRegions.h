#pragma once

// F6 and Shift+F6 take the focus from one main part of a window to the next
// and back, in reading order and round: the toolbar, the sidebar, the note
// list and the editor; on the board its header, panels and sections. A part
// with parts of its own marked inside gives way to them while they show.

#include <QList>

class QWidget;

namespace KeyRegions {

// Marks region as a main part of its window. entry, when given, takes the
// focus whenever the keys come to the part (the sidebar's list, the note's
// body); in a part without one the control that last had the focus in it
// does, or else its first control.
void mark(QWidget *region, QWidget *entry = nullptr);
// The parts shown now, in reading order.
QList<QWidget *> shown(const QWidget *window);
// Moves the focus to the next part, or back to the one before.
void cycle(QWidget *window, bool forward);
// Gives the focus to the part, or to the first part shown inside it, as F6
// does; false when it has no control to take it.
bool enter(QWidget *region);
// F6 and Shift+F6 in window cycle its parts.
void install(QWidget *window);

} // namespace KeyRegions
