// The board over a library of 10,000 notes in 500 folders: building it to
// its first picture (target 100 ms), and one keystroke in its search field
// with the results shown (target 16 ms), and one note edited elsewhere. And
// a board of 500 folder cards, every block expanded, whose cards show 2,000
// notes, scrolled a step at a time (each frame under 16 ms).
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_board_bench

#include "BenchStore.h"
#include "LibraryGenerator.h"
#include "support/FolderedLibrary.h"

#include "appearance/Theme.h"
#include "board/BoardFolderCard.h"
#include "board/BoardHeader.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardSections.h"
#include "board/BoardTally.h"
#include "board/HomepageView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int noteCount = 10000;
constexpr int folderCount = 500;

// The generator's notes, every third one filed in 500 folders.
Library library()
{
    FolderedLibrary::Shape shape;
    shape.folders = folderCount;
    shape.filed = [](qsizetype n) {
        return n % 3 == 0;
    };
    return FolderedLibrary::spread(LibraryGenerator::make(noteCount), shape);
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

// Counts the paint events of a widget and all its children.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the board's coalesced update and then lets the window paint what it
// dirtied, as between two keystrokes.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// One letter typed into the field while results are shown: the store's
// search, the folder hits and the cards brought up to date, and what that
// changed painted. With fullPaint the whole window is painted again at each
// keystroke, which no keystroke does but which bounds the cost from above.
void typeIntoSearch(benchmark::State &state, bool fullPaint)
{
    BenchStore &f = fixture();
    std::unique_ptr<HomepageView> view = shownBoard(f);
    QLineEdit *field = view->header()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ca"));
    view->flush();
    paintNow(view.get());
    PaintCounter counter(view.get());
    int round = 0;
    for (auto _ : state) {
        if (++round % 2)
            QTest::keyClick(field, Qt::Key_R);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        settle();
        if (fullPaint)
            paintNow(view.get());
    }
    state.counters["paintsPerKey"] = double(counter.paints) / round;
    f.store->setSearchText(QString());
    QCoreApplication::processEvents();
}

void searchKeystroke(benchmark::State &state)
{
    typeIntoSearch(state, false);
}

void searchKeystrokeFullPaint(benchmark::State &state)
{
    typeIntoSearch(state, true);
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

// 2,000 notes filed in 500 folders of six sections.
BenchStore &cardsFixture()
{
    static BenchStore *instance = [] {
        FolderedLibrary::Shape shape;
        shape.folders = folderCount;
        return new BenchStore(FolderedLibrary::spread(LibraryGenerator::make(2000), shape));
    }();
    instance->settings.setBool(QStringLiteral("tour.bacheca.done"), true);
    return *instance;
}

// One frame of scrolling down the expanded board by a wheel step, back to
// the top at the end: the scroll, the cards brought into view and the paint.
void scrollCards(benchmark::State &state)
{
    BenchStore &f = cardsFixture();
    std::unique_ptr<HomepageView> view = shownBoard(f);
    for (BoardSectionBlock *block : view->sections()->blocks())
        if (block->toggleButton()->isVisibleTo(block))
            block->toggleButton()->click();
    view->flush();
    paintNow(view.get());
    int cards = 0;
    int rows = 0;
    for (BoardSectionBlock *block : view->sections()->blocks())
        for (BoardFolderCard *card : block->folderCards()) {
            ++cards;
            rows += int(card->noteRows().size());
        }
    QScrollBar *bar = view->scrollArea()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 120);
        QCoreApplication::processEvents();
        paintNow(view.get());
    }
    state.counters["folderCards"] = cards;
    state.counters["noteRows"] = rows;
    state.counters["height"] = bar->maximum();
}

// One keystroke's change of a note, made elsewhere while the board shows:
// a note at the top of the first folder card, so that its card, and only
// its card, follows.
void editNote(benchmark::State &state)
{
    BenchStore &f = fixture();
    std::unique_ptr<HomepageView> view = shownBoard(f);
    const QList<BoardNoteRow *> rows =
            view->sections()->blocks().first()->folderCards().first()->noteRows();
    const QUuid id =
            rows.isEmpty() ? f.store->notes().at(noteCount / 2).id : rows.first()->note().id;
    int round = 0;
    for (auto _ : state) {
        f.store->update(id, true, [&](Note &note) {
            note.setBody(QStringLiteral("Un altro testo %1").arg(++round));
        });
        QCoreApplication::processEvents();
        paintNow(view.get());
    }
}

// The tally of every note, which the board's first question at the start
// waits for: what it reads of each note, and the groups and tags it counts.
void tallyEveryNote(benchmark::State &state)
{
    BenchStore &f = fixture();
    for (auto _ : state) {
        BoardTally tally(*f.store);
        benchmark::DoNotOptimize(tally.count(BoardRules::PanelKind::Inbox));
    }
}

} // namespace

BENCHMARK(buildBoard)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(tallyEveryNote)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(searchKeystrokeFullPaint)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(storeSearchOnly)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(scrollCards)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(editNote)->Unit(benchmark::kMillisecond)->Iterations(200);
