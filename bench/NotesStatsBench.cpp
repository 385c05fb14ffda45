// The dashboard's statistics over the whole library, as the worker thread
// computes them after a change.

#include "StatsLibrary.h"
#include "store/NotesStats.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace {

void NotesStatsCompute(benchmark::State &state)
{
    const Library library = StatsLibrary::make(int(state.range(0)));
    const StatsContext context{StatsLibrary::now, QTimeZone("Europe/Rome"),
                               QLocale(QLocale::Italian, QLocale::Italy)};
    for (auto _ : state) {
        NotesStats stats = NotesStats::compute(library, context);
        benchmark::DoNotOptimize(stats);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(NotesStatsCompute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
