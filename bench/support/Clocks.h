#pragma once

#include <QtGlobal>

#include <ctime>

// The clocks the benchmarks read, in milliseconds (or nanoseconds): the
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

inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace Clocks
