// The one entry point of the benchmark program: a core application first, so
// that timers, file watchers and the like behave as in the program.
#include "support/RunBenchmarks.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
