#pragma once

class QWidget;

// Tells whoever started the program the moment its main window first stands
// painted with nothing left to do, the end of the wait a user sees at start,
// and then the moment the work put off until then is done too: what the
// window prepares ahead while it already answers input. It speaks only when
// PLUMORA_READY_FD names a file descriptor open for writing, on which it
// writes two lines and which it then closes:
//
//   ready_ns=<CLOCK_MONOTONIC> thread_cpu_ms=<> process_cpu_ms=<> peak_rss_kb=<>
//   idle_ns=<CLOCK_MONOTONIC> thread_cpu_ms=<> process_cpu_ms=<> longest_ms=<>
//
// The processor times count from the process's start, before the heap's
// restart on huge pages included: the interface thread's and all threads'.
// The second line comes once the interface thread has stood quiet for a
// second (no turn of its event loop worked a millisecond), and tells when
// its last such turn ended and the longest turn since the first line: the
// longest a key or a click waited while the window prepared ahead.
namespace ReadySignal {

// Watches the window, when the environment asks for the report.
void watch(QWidget *window);

} // namespace ReadySignal
