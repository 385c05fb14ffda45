#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line asks for, once the application the
// caller made exists; the exit status of the program.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
