#pragma once

class QWidget;

// Tells whoever started the program the moment its main window first stands
// painted with nothing left to do, the end of the wait a user sees at start.
// It speaks only when PLUMORA_READY_FD names a file descriptor open for
// writing, on which it writes one line and which it then closes:
//
//   ready_ns=<CLOCK_MONOTONIC> thread_cpu_ms=<> process_cpu_ms=<> peak_rss_kb=<>
//
// The processor times count from the process's start, before the heap's
// restart on huge pages included: the interface thread's and all threads'.
namespace ReadySignal {

// Watches the window, when the environment asks for the report.
void watch(QWidget *window);

} // namespace ReadySignal
