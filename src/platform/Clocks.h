#pragma once

#include <QtGlobal>

#include <ctime>

// The clocks that timings of the program read (its own reports of what the
// user waits for, and the benchmarks), in milliseconds or nanoseconds: the
// calling thread's processor time, which on a busy machine tells the work
// from the wait for a processor, and the wall clock.
namespace Clocks {

inline double ms(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double threadCpuMs()
{
    return ms(CLOCK_THREAD_CPUTIME_ID);
}

inline double wallMs()
{
    return ms(CLOCK_MONOTONIC);
}

inline qint64 ns(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline qint64 threadCpuNs()
{
    return ns(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace Clocks
