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

namespace {

// What an edit pays on the interface thread while the worker still reads a
// snapshot of the library: the store's list of notes is copied once.
void NotesListDetach(benchmark::State &state)
{
    const Library library = StatsLibrary::make(int(state.range(0)));
    for (auto _ : state) {
        QList<Note> shared = library.notes;
        shared.detach();
        benchmark::DoNotOptimize(shared);
    }
}

} // namespace

BENCHMARK(NotesListDetach)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
