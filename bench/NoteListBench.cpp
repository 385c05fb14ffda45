// The note list over a library of 10,000 notes in "Tutte le note": building
// the column to its first picture, scrolling it from the first card to the
// last one page at a time (each step one frame), one filter change with its
// repaint, and a keystroke in a listed note with its repaint. Then the move
// panel over the same notes in 200 and in 2,000 folders: opening it to its
// first picture, a key typed in its search field with its repaint, and a
// note edited while it is open. The frame budget is 16 ms.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_notelist_bench

#include "BenchStore.h"
#include "LibraryGenerator.h"
#include "support/FolderedLibrary.h"

#include "notelist/MovePanel.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <map>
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

// The same notes spread over six sections and as many folders as asked,
// two in five below another folder; one store per count, made once.
BenchStore &folderedFixture(int folders)
{
    static std::map<int, std::unique_ptr<BenchStore>> stores;
    std::unique_ptr<BenchStore> &made = stores[folders];
    if (!made) {
        FolderedLibrary::Shape shape;
        shape.folders = folders;
        shape.nestedPercent = 40;
        made = std::make_unique<BenchStore>(
                FolderedLibrary::spread(LibraryGenerator::make(noteCount), shape));
    }
    return *made;
}

std::unique_ptr<MovePanel> shownPanel(BenchStore &f)
{
    const QUuid note = f.store->notes().first().id;
    auto panel = std::make_unique<MovePanel>(*f.store, QList<QUuid>{note});
    panel->show();
    paintNow(panel.get());
    return panel;
}

void openMovePanel(benchmark::State &state)
{
    BenchStore &f = folderedFixture(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<MovePanel> panel = shownPanel(f);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}

// "c", which every folder's name holds, and back to the empty field, each
// with its repaint.
void movePanelSearchKey(benchmark::State &state)
{
    BenchStore &f = folderedFixture(int(state.range(0)));
    std::unique_ptr<MovePanel> panel = shownPanel(f);
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        panel->searchField()->setText(typed ? QStringLiteral("c") : QString());
        paintNow(panel.get());
    }
}

void noteEditWithMovePanel(benchmark::State &state)
{
    BenchStore &f = folderedFixture(int(state.range(0)));
    std::unique_ptr<MovePanel> panel = shownPanel(f);
    const QUuid id = f.store->notes().first().id;
    for (auto _ : state) {
        f.store->update(id, false,
                        [](Note &note) { note.setBody(note.body() + QLatin1Char('x')); });
        paintNow(panel.get());
    }
}

} // namespace

BENCHMARK(buildColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(filterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(openMovePanel)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(movePanelSearchKey)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(noteEditWithMovePanel)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
