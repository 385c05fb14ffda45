// The one entry point of the benchmark program: a core application first, so
// that timers, file watchers and the like behave as in the program.
#include "support/FreshStart.h"
#include "support/RunBenchmarks.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // A child that times one start-up in a process of its own.
    if (const std::optional<int> status = FreshStart::runChildIfAsked(argc, argv))
        return *status;
    return runBenchmarks(argc, argv);
}
