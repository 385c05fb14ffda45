#include "platform/StartTimes.h"

#include "platform/Clocks.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

namespace {

struct Step
{
    const char *name = nullptr;
    qint64 wallNs = 0;
    double threadCpuMs = 0;
};

constexpr int maxSteps = 32;

struct Steps
{
    const bool wanted = qEnvironmentVariableIsSet("PLUMORA_START_TIMES");
    std::array<Step, maxSteps> noted;
    std::atomic<int> count = 0;
    std::atomic<bool> printed = false;
};

Steps &steps()
{
    static Steps steps;
    return steps;
}

} // namespace

void StartTimes::note(const char *step)
{
    Steps &all = steps();
    if (!all.wanted || all.printed)
        return;
    const int index = all.count++;
    if (index < maxSteps)
        all.noted[size_t(index)] = {step, Clocks::ns(CLOCK_MONOTONIC), Clocks::threadCpuMs()};
}

void StartTimes::print()
{
    Steps &all = steps();
    if (!all.wanted || all.printed.exchange(true))
        return;
    const int count = std::min(all.count.load(), maxSteps);
    std::array<Step, maxSteps> noted = all.noted;
    std::sort(noted.begin(), noted.begin() + count,
              [](const Step &a, const Step &b) { return a.wallNs < b.wallNs; });
    const qint64 first = count > 0 ? noted.front().wallNs : 0;
    for (int index = 0; index < count; ++index) {
        const Step &step = noted[size_t(index)];
        std::fprintf(stderr, "start %-24s %8.1f ms   thread cpu %7.1f ms\n", step.name,
                     double(step.wallNs - first) / 1e6, step.threadCpuMs);
    }
}
