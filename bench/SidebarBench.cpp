// The sidebar over a library of 10,000 notes in 2,000 folders (six sections,
// every branch unfolded, so the list holds every folder): building the
// column to its first picture, the update after one folder is renamed, after
// one note is edited, and a scroll by one page. The frame budget is 16 ms.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_sidebar_bench

#include "BenchStore.h"
#include "support/FolderedLibrary.h"

#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/SidebarView.h"
#include "store/Folds.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int noteCount = 10000;
constexpr int folderCount = 2000;
constexpr int sectionCount = 6;

// Ten thousand short notes, seven in eight of them filed in 2,000 folders
// of six sections, two in five folders below another.
Library library()
{
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    Library result;
    for (int n = 0; n < noteCount; ++n) {
        Note note;
        note.id = QUuid::createUuid();
        note.title = QStringLiteral("Nota %1").arg(n + 1);
        note.setBody(QStringLiteral("Il testo della nota %1, con qualche parola.").arg(n + 1));
        note.createdAt = start.addSecs(n * 60);
        note.updatedAt = note.createdAt;
        note.pinned = n % 50 == 0;
        if (n % 7 == 0)
            note.tags = {QStringLiteral("tag%1").arg(n % 40)};
        result.notes.append(note);
    }
    FolderedLibrary::Shape shape;
    shape.sections = sectionCount;
    shape.folders = folderCount;
    shape.nestedPercent = 40;
    shape.filed = [](qsizetype n) {
        return n % 8 != 0;
    };
    return FolderedLibrary::spread(result, shape);
}

// A store over the library with every section and folder unfolded.
struct Fixture : BenchStore
{
    Fixture()
        : BenchStore(library())
    {
        Folds::of(settings).setCollapsed({});
    }
};

// Made once; its settings are the process's standard ones.
Fixture &fixture()
{
    static Fixture instance;
    static const bool standard = (Settings::setStandard(&instance.settings), true);
    Q_UNUSED(standard);
    return instance;
}

std::unique_ptr<SidebarView> shownColumn(Fixture &f)
{
    auto view = std::make_unique<SidebarView>(*f.store, f.settings, f.clock, SidebarServices{});
    view->resize(250, 900);
    view->show();
    paintNow(view.get());
    return view;
}

void buildColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        std::unique_ptr<SidebarView> view = shownColumn(f);
        state.PauseTiming();
        benchmark::DoNotOptimize(view->list()->sidebarModel()->rowCount());
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(folderCount);
}

// A rename of a folder in the middle of the list, scrolled into view; without
// the sidebar, the store's own share of the figure.
void renameFolder(benchmark::State &state, bool withSidebar)
{
    Fixture &f = fixture();
    std::unique_ptr<SidebarView> view = withSidebar ? shownColumn(f) : nullptr;
    QUuid id = f.store->folders().at(folderCount / 2).id;
    if (view) {
        SidebarModel *model = view->list()->sidebarModel();
        const int row = model->rowCount() / 2;
        id = model->entry(row).id;
        view->list()->scrollTo(model->index(row));
        paintNow(view.get());
    }
    int round = 0;
    for (auto _ : state) {
        f.store->renameFolder(id, QStringLiteral("Cartella rinominata %1").arg(++round % 2));
        // Paints what the change left to paint, as the window would.
        QCoreApplication::processEvents();
    }
}

// One keystroke's change of a note's text.
void editNote(benchmark::State &state, bool withSidebar)
{
    Fixture &f = fixture();
    std::unique_ptr<SidebarView> view = withSidebar ? shownColumn(f) : nullptr;
    const QUuid id = f.store->notes().at(noteCount / 2).id;
    int round = 0;
    for (auto _ : state) {
        f.store->update(id, true, [&](Note &note) {
            note.setBody(QStringLiteral("Un altro testo %1").arg(++round));
        });
        QCoreApplication::processEvents();
    }
}

// The parts of an update: the counts from the notes, the folder trees from
// the folders, and the lines from both.
void countsPass(benchmark::State &state)
{
    Fixture &f = fixture();
    const SidebarCounts previous = SidebarCounts::of(*f.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(SidebarCounts::of(*f.store, &previous));
}

void outlinePass(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(SidebarOutline::of(*f.store));
}

void linesPass(benchmark::State &state)
{
    Fixture &f = fixture();
    const SidebarOutline outline = SidebarOutline::of(*f.store);
    const SidebarCounts counts = SidebarCounts::of(*f.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(sidebarEntries(outline, counts, {}, false));
}

void scrollPage(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<SidebarView> view = shownColumn(f);
    QScrollBar *bar = view->list()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintNow(view->list()->viewport());
    }
}

} // namespace

BENCHMARK(buildColumn)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(renameFolder, withSidebar, true)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(renameFolder, storeOnly, false)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(editNote, withSidebar, true)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(editNote, storeOnly, false)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(countsPass)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(outlinePass)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(linesPass)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(scrollPage)->Unit(benchmark::kMillisecond)->Iterations(50);
