#pragma once

// Start-up measured as at a launch: each run opens the library in a process
// of its own, started from this program, so the heap and the memory it
// touches are as new as a freshly started application's. The child does one
// thing, times it with a steady clock and prints the figures on one line.

#include <QByteArray>
#include <QString>

#include <optional>

namespace FreshStart {

// What a child process is asked to do, named on its command line.
enum class Task { StoreStart, RapidJsonParse };

// Wall time, and the processor time the task's thread used (kernel time
// included), which a busy machine disturbs less.
struct Figures
{
    double milliseconds = 0; // the whole task
    double cpuMilliseconds = 0;
    // RapidJsonParse: the parse alone, without the read.
    double parseMilliseconds = 0;
    double parseCpuMilliseconds = 0;
};

// Runs the task in a new process on the library folder; nothing when the
// child failed.
std::optional<Figures> run(Task task, const QString &libraryFolder);

// In main, before the benchmarks: when this process is such a child, does the
// task and returns its exit status.
std::optional<int> runChildIfAsked(int argc, char **argv);

} // namespace FreshStart
