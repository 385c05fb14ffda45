#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

// The process's resident memory as the kernel counts it, for the benchmarks
// that report what an action holds at its peak; run such a benchmark in a
// process of its own.
namespace ResidentMemory {

// A field of /proc/self/status such as "VmRSS" or "VmHWM", in kB; -1 when
// it cannot be read.
inline qint64 statusKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Gives the heap's free memory back to the system, so that what follows
// counts only what it takes anew, and starts the peak ("VmHWM") again from
// the memory held then.
inline void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The largest peak of the child processes waited for so far, in kB.
inline qint64 childrenPeakKB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

} // namespace ResidentMemory
