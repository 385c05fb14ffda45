#pragma once

// Lets a thread that works in the background (the library's writer) give way
// to the interface thread when both want a core, so a long write never holds
// the window. On Linux the nice value is a thread's own; a thread given it
// keeps it for its life.
namespace BackgroundPriority {

// The nice value such a thread runs at: far enough below the interface
// thread's share of a core that a write rarely takes a turn from it, near
// enough that on a machine busy with other programs it still finishes in a
// few times its own processor time rather than waiting for idle cores.
constexpr int niceness = 10;

// Lowers the calling thread to niceness, never raising it: a thread the user
// or the system started lower stays where it is. True when the thread runs
// at niceness or lower.
bool lowerThisThread();

// The calling thread's nice value.
int thisThreadNiceness();

} // namespace BackgroundPriority
