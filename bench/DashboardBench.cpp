// The dashboard page on a library of 10,000 notes: the work the interface
// thread does after one edit (taking the snapshot, then refilling and
// repainting the page), without the computation, which runs on the worker.

#include "StatsLibrary.h"
#include "appearance/Theme.h"
#include "dashboard/DashboardView.h"
#include "platform/Clock.h"
#include "platform/Clocks.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {

using Clocks::threadCpuNs;

void DashboardUpdateAfterEdit(benchmark::State &state)
{
    QTemporaryDir dir;
    Settings settings(std::make_unique<MemorySettingsBackend>());
    // The store keeps a clock of its own that stands still, so its saves
    // stay out of the figures; the page's clock lets the coalescing pass.
    ManualClock storeClock(StatsLibrary::now);
    ManualClock clock(StatsLibrary::now);
    Store store(settings, storeClock, dir.path());
    const Library library = StatsLibrary::make(int(state.range(0)));
    store.setSections(library.sections);
    store.setFolders(library.folders);
    store.setNotes(library.notes);
    store.setTrash(library.trash);

    DashboardView view(store, clock, QTimeZone("Europe/Rome"),
                       QLocale(QLocale::Italian, QLocale::Italy), [](const QUuid &) {});
    PaletteEnvironment::set(&view, Palette::qLight());
    view.resize(1200, 2400);
    view.show();
    // Time on the wall and on the interface thread's own clock, which leaves
    // out the moments a busy machine runs other threads instead.
    struct Spent
    {
        qint64 wallNs = 0;
        qint64 threadNs = 0;
    };
    const auto runOnce = [&] {
        const int before = view.feed().computations();
        Spent spent;
        QElapsedTimer wall;
        qint64 thread = threadCpuNs();
        wall.start();
        clock.advance(StatsFeed::coalesceMs); // takes the snapshot, hands it to the worker
        spent.wallNs = wall.nsecsElapsed();
        spent.threadNs = threadCpuNs() - thread;
        view.feed().waitForWorker();
        thread = threadCpuNs();
        wall.restart();
        while (view.feed().computations() == before)
            QCoreApplication::processEvents(); // the result, the refill and the repaint
        QCoreApplication::processEvents();
        spent.wallNs += wall.nsecsElapsed();
        spent.threadNs += threadCpuNs() - thread;
        return spent;
    };
    runOnce();

    const QUuid edited = library.notes.at(library.notes.size() / 2).id;
    int edit = 0;
    std::vector<qint64> wallTimes;
    std::vector<qint64> threadTimes;
    for (auto _ : state) {
        store.update(edited, true, [&](Note &note) {
            note.setBody(note.body() + QStringLiteral(" parola%1").arg(++edit));
        });
        const Spent spent = runOnce();
        wallTimes.push_back(spent.wallNs);
        threadTimes.push_back(spent.threadNs);
        state.SetIterationTime(double(spent.wallNs) / 1e9);
    }
    const auto percentile = [](std::vector<qint64> times, double fraction) {
        if (times.empty())
            return 0.0;
        std::sort(times.begin(), times.end());
        return double(times[size_t(fraction * double(times.size() - 1))]) / 1e6;
    };
    state.counters["wall_p95_ms"] = percentile(wallTimes, 0.95);
    state.counters["wall_max_ms"] = percentile(wallTimes, 1.0);
    state.counters["thread_p50_ms"] = percentile(threadTimes, 0.5);
    state.counters["thread_p95_ms"] = percentile(threadTimes, 0.95);
    state.counters["thread_max_ms"] = percentile(threadTimes, 1.0);
}

} // namespace

BENCHMARK(DashboardUpdateAfterEdit)
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
