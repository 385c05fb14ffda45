#pragma once

#include <QObject>

#include <memory>

// Tells what each user action costs the interface thread, for timing the
// program on a desktop as a user starts and drives it, beside the
// whole-program benchmark's figures. It speaks only when
// PLUMORA_ACTION_REPORT names a file, to which it appends one line per action:
//
//   input=<Ctrl+1|click|right-click|move|wheel|…> inputs=<n> cpu_ms=<>
//   frame_ms=<> longest_ms=<> longest_wall_ms=<> wall_ms=<> target=<…>
//
// (one line). An action begins with the user's input (a key, a button, the
// wheel or the mouse moved over the program's windows) and lasts until the
// program stands idle again: no animation runs and the thread has done no
// work worth two milliseconds for 700 ms (PLUMORA_QUIET_MS), input arriving
// meanwhile counted in (inputs, the keys and buttons pressed). The figures
// are the benchmark's: the interface thread's processor time in all, until
// the window had painted once, and its longest stretch of work without
// returning to its event loop; longest_wall_ms is that stretch's wall time,
// wall_ms the time from the input to the last work. target names what the
// first press landed on: the row of a list, a button's text, or the widget's
// accessible name or type; for a key, the control that had the keys (the
// current row of a list, else its accessible name, text or type).
namespace ActionReport {

// Watches the interface thread when the environment asks for the report,
// until the watch returned is deleted; nothing when it does not. Once the
// application object exists, before any animation runs.
std::unique_ptr<QObject> watch();

} // namespace ActionReport
