// The note list over a library of 10,000 notes in "Tutte le note": building
// the column to its first picture, scrolling it from the first card to the
// last one page at a time (each step one frame), one filter change with its
// repaint, and a keystroke in a listed note with its repaint. The frame
// budget is 16 ms.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_notelist_bench

#include "BenchStore.h"
#include "LibraryGenerator.h"

#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int noteCount = 10000;

using Fixture = BenchStore;

Fixture &fixture()
{
    static Fixture instance(LibraryGenerator::make(noteCount));
    return instance;
}

std::unique_ptr<NoteListView> shownColumn(Fixture &f)
{
    auto view = std::make_unique<NoteListView>(*f.store, f.settings, NoteListServices{});
    view->resize(320, 900);
    view->show();
    paintNow(view.get());
    return view;
}

void buildColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        std::unique_ptr<NoteListView> view = shownColumn(f);
        state.PauseTiming();
        benchmark::DoNotOptimize(view->model()->rowCount());
        view.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(f.store->notes().size());
}

// One iteration is one page of scrolling and its repaint; the list runs
// from the top to the bottom and starts again.
void scrollEndToEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<NoteListView> view = shownColumn(f);
    QScrollBar *bar = view->list()->verticalScrollBar();
    int steps = 0;
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (bar->value() >= bar->maximum())
            next = 0;
        bar->setValue(next);
        paintNow(view->list()->viewport());
        ++steps;
    }
    state.counters["pages"] = double(bar->maximum()) / bar->pageStep();
    state.counters["steps"] = steps;
}

// The pinned filter switched on and off, each followed by its repaint.
void filterChange(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<NoteListView> view = shownColumn(f);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        NoteFilter filter;
        filter.pinned = on;
        f.store->setNoteFilter(filter);
        paintNow(view.get());
    }
    f.store->setNoteFilter({});
    state.counters["listed"] = double(view->model()->noteIDs().size());
}

// A character typed into the card on top of the list, with its repaint.
void keystroke(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<NoteListView> view = shownColumn(f);
    const QUuid id = view->model()->noteIDs().first();
    for (auto _ : state) {
        f.store->update(id, false,
                        [](Note &note) { note.setBody(note.body() + QLatin1Char('x')); });
        paintNow(view->list()->viewport());
    }
}

} // namespace

BENCHMARK(buildColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(filterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Unit(benchmark::kMillisecond);
