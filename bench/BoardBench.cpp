// The board over a library of 10,000 notes in 500 folders: building it to
// its first picture (target 100 ms), and one keystroke in its search field
// with the results shown (target 16 ms), and one note edited elsewhere.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_board_bench

#include "BenchStore.h"
#include "LibraryGenerator.h"

#include "appearance/Theme.h"
#include "board/BoardHeader.h"
#include "board/HomepageView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int noteCount = 10000;
constexpr int folderCount = 500;

Library library()
{
    Library result = LibraryGenerator::make(noteCount);
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (qsizetype i = result.folders.size(); i < folderCount; ++i) {
        Folder folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Cartella in più %1").arg(i);
        folder.createdAt = base;
        folder.color = int(i % 15);
        folder.sectionID = result.sections.at(i % result.sections.size()).id;
        result.folders.append(folder);
    }
    for (qsizetype n = 0; n < result.notes.size(); n += 3)
        result.notes[n].folderID = result.folders.at(n % folderCount).id;
    return result;
}

BenchStore &fixture()
{
    static BenchStore instance(library());
    instance.settings.setBool(QStringLiteral("tour.bacheca.done"), true);
    return instance;
}

std::unique_ptr<HomepageView> shownBoard(BenchStore &f)
{
    auto view = std::make_unique<HomepageView>(*f.store, f.settings, f.clock, BoardActions{});
    PaletteEnvironment::set(view.get(), Palette::qLight());
    view->resize(1280, 900);
    view->show();
    view->flush();
    paintNow(view.get());
    return view;
}

void buildBoard(benchmark::State &state)
{
    BenchStore &f = fixture();
    for (auto _ : state) {
        std::unique_ptr<HomepageView> view = shownBoard(f);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(f.store->notes().size());
    state.counters["folders"] = double(f.store->folders().size());
}

// One letter typed into the field while results are shown: the store's
// search, the folder hits and the cards brought up to date and painted.
void searchKeystroke(benchmark::State &state)
{
    BenchStore &f = fixture();
    std::unique_ptr<HomepageView> view = shownBoard(f);
    QLineEdit *field = view->header()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ca"));
    view->flush();
    paintNow(view.get());
    int round = 0;
    for (auto _ : state) {
        if (++round % 2)
            QTest::keyClick(field, Qt::Key_R);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        paintNow(view.get());
    }
    f.store->setSearchText(QString());
    QCoreApplication::processEvents();
}

// The store's share of a keystroke: its search over the library for the
// same two texts, without the board.
void storeSearchOnly(benchmark::State &state)
{
    BenchStore &f = fixture();
    int round = 0;
    for (auto _ : state) {
        const QList<Note> hits = f.store->search(
                ++round % 2 ? QStringLiteral("car") : QStringLiteral("ca"), NoteFilter());
        benchmark::DoNotOptimize(hits.size());
    }
}

// One keystroke's change of a note, made elsewhere while the board shows.
void editNote(benchmark::State &state)
{
    BenchStore &f = fixture();
    std::unique_ptr<HomepageView> view = shownBoard(f);
    const QUuid id = f.store->notes().at(noteCount / 2).id;
    int round = 0;
    for (auto _ : state) {
        f.store->update(id, true, [&](Note &note) {
            note.body = QStringLiteral("Un altro testo %1").arg(++round);
        });
        QCoreApplication::processEvents();
        paintNow(view.get());
    }
}

} // namespace

BENCHMARK(buildBoard)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(storeSearchOnly)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(editNote)->Unit(benchmark::kMillisecond)->Iterations(50);
