// The whole program over a generated library of 1,000, 10,000 and 100,000
// notes (the smallest to show which actions grow with the library): the
// real main window with every hosted view, driven one user action at a time.
// Each figure is the interface thread's processor time for the action and for
// everything it sets going (coalesced refreshes, animations, repaints) within
// the settling time after it; "frame_ms" is the part until the window has
// answered and painted once, and "longest_ms" the longest stretch the thread
// worked without returning to wait for events (the worst frame the action
// made: past 16 ms the window skips a frame). The time is processor time, so waiting
// costs nothing and the figures hold on a busy machine better than wall time.
//
//   ./build/bench/plumora_app_bench                       (every size)
//   ./build/bench/plumora_app_bench --benchmark_filter=/10000/
//
// PLUMORA_STRETCHES=1 prints each stretch of work over 8 ms as it ends.
//
// To profile the user actions only, leaving out the library's generation and
// the start-up, hand perf a control pipe and name it here:
//
//   mkfifo /tmp/ctl
//   PLUMORA_PERF_CONTROL=/tmp/ctl perf record -D -1 --control fifo:/tmp/ctl -g
//       ./build/bench/plumora_app_bench ...
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. The library of each size
// is written once, the program started once per size and kept for every
// action of that size; quitting comes last and ends it.

#include "LibraryGenerator.h"

#include "app/AllHosting.h"
#include "app/MenuCommands.h"
#include "app/PlumoraApp.h"
#include "app/ShellKeys.h"
#include "board/BoardHeader.h"
#include "board/BoardLooks.h"
#include "board/HomepageView.h"
#include "board/PeekListColumn.h"
#include "notelist/BulkBar.h"
#include "notelist/NoteCardList.h"
#include "platform/HeapPages.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int appSettleMs = 450; // past the save's debounce and the quick animations
constexpr int pageSettleMs = 800; // past a page's fade

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop for ms, the thread asleep between events. (A polling
// wait such as QTest::qWait wakes a hundred times a second and would charge
// its own wake-ups to the program.)
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Turns a profiler's recording on and off around each measured action, when
// PLUMORA_PERF_CONTROL names its control pipe.
class ProfilerControl
{
public:
    ProfilerControl()
    {
        const QString path = qEnvironmentVariable("PLUMORA_PERF_CONTROL");
        if (!path.isEmpty()) {
            m_pipe.setFileName(path);
            if (!m_pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                qWarning("The profiler's control pipe cannot be opened: %s",
                         qPrintable(m_pipe.errorString()));
        }
    }

    void send(const char *command)
    {
        if (m_pipe.isOpen())
            m_pipe.write(command);
    }

private:
    QFile m_pipe;
};

ProfilerControl &profiler()
{
    static ProfilerControl control;
    return control;
}

// The interface thread's processor time of work and of what follows it for
// settleMs, in milliseconds.
double cpuOf(const std::function<void()> &work, int settleMs = appSettleMs)
{
    const double start = threadCpuMs();
    work();
    settle(settleMs);
    return threadCpuMs() - start;
}

// The part of the actions' time spent before the window had answered them
// and painted once: what the user waits for, the animations that follow left
// out.
struct FirstFrames
{
    double ms = 0;
    int actions = 0;
};

FirstFrames &firstFrames()
{
    static FirstFrames frames;
    return frames;
}

// The longest stretch of work between two waits of the event loop, while on.
class BusyStretches
{
public:
    BusyStretches()
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        // The dispatcher also says it is awake as it hands out posted events,
        // without having waited: only a wake after a wait starts a stretch.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
            if (m_waiting)
                m_stretchStart = threadCpuMs();
            m_waiting = false;
        });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            close();
            m_waiting = true;
        });
    }

    void start(double now)
    {
        m_on = true;
        m_waiting = false;
        m_stretchStart = now;
    }
    void stop()
    {
        close();
        m_on = false;
    }
    double longest = 0;

private:
    void close()
    {
        if (m_on) {
            const double stretch = threadCpuMs() - m_stretchStart;
            if (qEnvironmentVariableIsSet("PLUMORA_STRETCHES") && stretch > 8)
                fprintf(stderr, "stretch %.1f ms\n", stretch);
            longest = std::max(longest, stretch);
        }
    }

    bool m_on = false;
    bool m_waiting = false;
    double m_stretchStart = 0;
};

BusyStretches &busyStretches()
{
    static BusyStretches stretches;
    return stretches;
}

// The processor time of a user action, which a profiler records, and of
// what follows it for settleMs.
double actionCpuOf(const std::function<void()> &work, int settleMs = appSettleMs)
{
    profiler().send("enable\n");
    const double start = threadCpuMs();
    busyStretches().start(start);
    work();
    QCoreApplication::processEvents();
    firstFrames().ms += threadCpuMs() - start;
    ++firstFrames().actions;
    settle(settleMs);
    busyStretches().stop();
    const double ms = threadCpuMs() - start;
    profiler().send("disable\n");
    return ms;
}

template<class T>
T *shownChild(QWidget *root)
{
    for (T *child : root->findChildren<T *>()) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The generator's library, a fifth of the notes in one big folder, and one
// note of 3,000 paragraphs to type into.
struct AppLibrary
{
    explicit AppLibrary(int notes)
    {
        Library library = LibraryGenerator::make(notes);
        bigFolder = library.folders.first().id;
        for (qsizetype n = 0; n < library.notes.size(); n += 5)
            library.notes[n].folderID = bigFolder;
        Note longNote;
        longNote.id = QUuid::createUuid();
        longNote.title = QStringLiteral("Nota lunga");
        QList<RichPara> paras;
        QRandomGenerator random(11);
        for (int p = 0; p < 3000; ++p) {
            RichPara para;
            RichRun run;
            run.text = LibraryGenerator::wordsOf(random, 12);
            para.runs.append(run);
            paras.append(para);
        }
        longNote.rich = RichDoc(paras);
        longNote.body = longNote.rich->plain();
        longNote.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
        longNote.updatedAt = longNote.createdAt;
        longNoteID = longNote.id;
        library.notes.append(longNote);
        QFile file(dir.filePath(QStringLiteral("library.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(library.toJson());
    }

    QTemporaryDir dir;
    QUuid bigFolder;
    QUuid longNoteID;
};

// The program as a returning user starts it: settings in memory with the
// board's tour done, every subsystem hosted, the main window shown.
class RunningApp
{
public:
    explicit RunningApp(int notes)
        : m_library(notes)
    {
        qputenv("PLUMORA_DATA_DIR", m_library.dir.path().toLocal8Bit());
        auto settings = std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>());
        settings->setBool(ShellKeys::tourDone, true);
        m_app = std::make_unique<PlumoraApp>(std::move(settings));
        hostEverySubsystem(*m_app);
        startCpuMs = cpuOf([this] { m_app->start(); }, 0);
        window()->resize(1440, 900);
        if (!QTest::qWaitForWindowExposed(window()))
            qWarning("the main window was not shown");
        QTest::qWait(1500);
    }

    PlumoraApp &app() { return *m_app; }
    Store &store() { return *m_app->store(); }
    QWidget *window() { return m_app->mainWindow(); }
    const AppLibrary &library() const { return m_library; }
    // Hands the program over for quitting.
    std::unique_ptr<PlumoraApp> takeApp() { return std::move(m_app); }
    bool running() const { return bool(m_app); }

    void trigger(const QString &command) { m_app->commands()->action(command)->trigger(); }
    void showPage(const QString &command)
    {
        trigger(command);
        QTest::qWait(pageSettleMs);
        shownPages.insert(command);
    }
    // The notes page over a list, settled, with nothing selected in bulk.
    void showList(const SidebarItem &item)
    {
        if (!store().multiSelection().isEmpty())
            store().setMultiSelection({});
        if (settingsValue(ShellKeys::homeMode) != QStringLiteral("notes"))
            showPage(QStringLiteral("Note"));
        if (store().sidebarSelection() != item) {
            store().setSidebarSelection(item);
            QTest::qWait(appSettleMs);
        }
    }
    QString settingsValue(const QString &key) { return m_app->settings().stringValue(key); }

    double startCpuMs = 0;
    QSet<QString> shownPages;

private:
    AppLibrary m_library;
    std::unique_ptr<PlumoraApp> m_app;
};

std::unique_ptr<RunningApp> &runningSlot()
{
    static std::unique_ptr<RunningApp> running;
    return running;
}

// The program over the library of this size, started when another size ran.
RunningApp &appOf(int notes)
{
    static int size = -1;
    std::unique_ptr<RunningApp> &running = runningSlot();
    if (!running || size != notes || !running->running()) {
        running.reset();
        running = std::make_unique<RunningApp>(notes);
        size = notes;
    }
    return *running;
}

using Action = std::function<double(RunningApp &)>;

void runAction(benchmark::State &state, int notes, const Action &action)
{
    RunningApp &app = appOf(notes);
    state.counters["notes"] = double(app.store().notes().size());
    double total = 0;
    firstFrames() = {};
    busyStretches().longest = 0;
    for (auto _ : state) {
        const double ms = action(app);
        if (ms < 0) {
            state.SkipWithError("the program did not reach the state the action needs");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["cpu_ms"] = total / double(state.iterations());
    if (firstFrames().actions > 0)
        state.counters["frame_ms"] = firstFrames().ms / firstFrames().actions;
    if (busyStretches().longest > 0)
        state.counters["longest_ms"] = busyStretches().longest;
}

// ----- The actions -----

// From one page to another that has been shown before: a page's first
// showing lays it out and fills it once, and is left out.
double switchPage(RunningApp &app, const QString &from, const QString &to)
{
    if (app.shownPages.contains(to))
        app.showPage(from);
    else {
        app.showPage(to);
        app.showPage(from);
    }
    return actionCpuOf([&] { app.trigger(to); }, pageSettleMs);
}

double switchToNotes(RunningApp &app)
{
    return switchPage(app, QStringLiteral("Bacheca"), QStringLiteral("Note"));
}

double switchToBoard(RunningApp &app)
{
    return switchPage(app, QStringLiteral("Note"), QStringLiteral("Bacheca"));
}

double openDashboard(RunningApp &app)
{
    return switchPage(app, QStringLiteral("Note"), QStringLiteral("Dashboard"));
}

Action sidebarRow(const SidebarItem &item)
{
    return [item](RunningApp &app) {
        app.showList(SidebarItem::all());
        return actionCpuOf([&] { app.store().setSidebarSelection(item); });
    };
}

double newNoteInBigFolder(RunningApp &app)
{
    app.showList(SidebarItem::folder(app.library().bigFolder));
    const double ms = actionCpuOf([&] { app.trigger(QStringLiteral("Nuova nota")); });
    // The blank note goes as another note is selected.
    const std::optional<QUuid> created = app.store().selectedNoteID();
    if (!created || app.store().note(*created)->folderID != app.library().bigFolder)
        return -1;
    app.store().deleteNote(*created);
    QTest::qWait(appSettleMs);
    return ms;
}

// A note of the big folder, selected in its list.
QUuid selectedNote(RunningApp &app)
{
    app.showList(SidebarItem::folder(app.library().bigFolder));
    const QList<QUuid> listed = app.store().filteredNoteIDs();
    const QUuid id = listed.at(listed.size() / 2);
    if (app.store().selectedNoteID() != id) {
        app.store().setSelectedNoteID(id);
        QTest::qWait(appSettleMs);
    }
    return id;
}

double pinOne(RunningApp &app)
{
    const QUuid id = selectedNote(app);
    return actionCpuOf([&] { app.store().togglePin(id); });
}

// A folder at the top of another section than the big folder's: the same
// kind of destination at every size, its counts and its section's shown.
QUuid folderElsewhere(RunningApp &app)
{
    const std::optional<Folder> big = app.store().folder(app.library().bigFolder);
    for (const Folder &folder : app.store().folders()) {
        if (!folder.parentID && folder.sectionID != big->sectionID)
            return folder.id;
    }
    return app.store().folders().last().id;
}

double moveOne(RunningApp &app)
{
    const QUuid id = selectedNote(app);
    const QUuid other = folderElsewhere(app);
    const double ms = actionCpuOf([&] { app.store().moveNote(id, other); });
    app.store().moveNote(id, app.library().bigFolder);
    QTest::qWait(appSettleMs);
    return ms;
}

double renameFolder(RunningApp &app)
{
    app.showList(SidebarItem::all());
    static int round = 0;
    const QUuid id = app.library().bigFolder;
    return actionCpuOf([&] {
        app.store().renameFolder(id, QStringLiteral("Cartella grande %1").arg(++round));
    });
}

double deleteOne(RunningApp &app)
{
    const QUuid id = selectedNote(app);
    const double ms = actionCpuOf([&] { app.store().deleteNote(id); });
    app.store().restoreNote(id);
    QTest::qWait(appSettleMs);
    return ms;
}

double restoreOne(RunningApp &app)
{
    const QUuid id = selectedNote(app);
    app.store().deleteNote(id);
    QTest::qWait(appSettleMs);
    return actionCpuOf([&] { app.store().restoreNote(id); });
}

double boardSearch(RunningApp &app)
{
    app.showPage(QStringLiteral("Bacheca"));
    auto *header = shownChild<BoardHeader>(app.window());
    if (!header)
        return -1;
    QLineEdit *field = header->searchField();
    field->clear();
    QTest::qWait(appSettleMs);
    const double ms = actionCpuOf([&] {
        for (const QChar key : QStringLiteral("giardino"))
            QTest::keyClick(field, key.toLatin1());
    });
    field->clear();
    QTest::qWait(appSettleMs);
    return ms;
}

// The board's search field, cleared and settled; nothing when the board is not shown.
QLineEdit *clearedBoardSearch(RunningApp &app)
{
    app.showPage(QStringLiteral("Bacheca"));
    auto *header = shownChild<BoardHeader>(app.window());
    if (!header)
        return nullptr;
    header->searchField()->clear();
    QTest::qWait(appSettleMs);
    return header->searchField();
}

// Each key of a word typed into the board's search, settled after each:
// the figure is the mean per key.
double boardSearchPerKey(RunningApp &app)
{
    QLineEdit *field = clearedBoardSearch(app);
    if (!field)
        return -1;
    const QString word = QStringLiteral("giardino");
    double total = 0;
    for (const QChar key : word)
        total += actionCpuOf([&] { QTest::keyClick(field, key.toLatin1()); });
    field->clear();
    QTest::qWait(appSettleMs);
    return total / double(word.size());
}

// The board's quick look of every note, opened from its header button.
PeekListColumn *openAllNotesPeek(RunningApp &app, double *ms)
{
    if (!clearedBoardSearch(app))
        return nullptr;
    auto *board = shownChild<HomepageView>(app.window());
    auto *header = shownChild<BoardHeader>(app.window());
    if (!board || !header)
        return nullptr;
    board->closePeek();
    QTest::qWait(pageSettleMs);
    *ms = actionCpuOf([&] { header->allNotesButton()->click(); }, pageSettleMs);
    return shownChild<PeekListColumn>(app.window());
}

void closePeekOf(RunningApp &app)
{
    if (auto *board = shownChild<HomepageView>(app.window()))
        board->closePeek();
    QTest::qWait(pageSettleMs);
}

double allNotesPeekOpen(RunningApp &app)
{
    double ms = 0;
    PeekListColumn *column = openAllNotesPeek(app, &ms);
    closePeekOf(app);
    return column ? ms : -1;
}

// Each key of a word typed into the quick look's own search: the mean per key.
double allNotesPeekPerKey(RunningApp &app)
{
    double opening = 0;
    PeekListColumn *column = openAllNotesPeek(app, &opening);
    if (!column)
        return -1;
    QLineEdit *field = column->searchField();
    const QString word = QStringLiteral("giardino");
    double total = 0;
    for (const QChar key : word)
        total += actionCpuOf([&] { QTest::keyClick(field, key.toLatin1()); });
    closePeekOf(app);
    return total / double(word.size());
}

double selectAll(RunningApp &app)
{
    app.showList(SidebarItem::all());
    auto *list = shownChild<NoteCardList>(app.window());
    if (!list)
        return -1;
    const double ms = actionCpuOf([&] { QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier); });
    if (app.store().multiSelection().isEmpty())
        return -1;
    return ms;
}

// The bulk bar's "Fissa" over the first notes of a list, none pinned before.
double bulkPinOf(RunningApp &app, const SidebarItem &list, qsizetype count)
{
    app.showList(list);
    const QList<QUuid> listed = app.store().filteredNoteIDs().mid(0, count);
    app.store().setPinned(listed, false);
    QTest::qWait(appSettleMs);
    app.store().setMultiSelection(QSet<QUuid>(listed.cbegin(), listed.cend()));
    QTest::qWait(appSettleMs);
    auto *bar = shownChild<BulkBar>(app.window());
    QAbstractButton *pin = nullptr;
    for (QAbstractButton *button :
         bar ? bar->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
        if (button->accessibleName() == QStringLiteral("Fissa"))
            pin = button;
    }
    if (!pin)
        return -1;
    const double ms = actionCpuOf([&] { pin->click(); });
    app.store().setMultiSelection({});
    app.store().setPinned(listed, false);
    QTest::qWait(appSettleMs);
    return ms;
}

double bulkPin(RunningApp &app)
{
    return bulkPinOf(app, SidebarItem::folder(app.library().bigFolder), 250);
}

double bulkPin10000(RunningApp &app)
{
    return bulkPinOf(app, SidebarItem::all(), 10000);
}

// 10,000 notes of every folder moved into the last folder at once, then put
// back in one change.
double bulkMove10000(RunningApp &app)
{
    app.showList(SidebarItem::all());
    const QList<QUuid> listed = app.store().filteredNoteIDs().mid(0, 10000);
    struct Place
    {
        std::optional<QUuid> folderID;
        std::optional<QUuid> sectionID;
    };
    QHash<QUuid, Place> places;
    for (const QUuid &id : listed) {
        const Note *note = app.store().findNote(id);
        places.insert(id, {note->folderID, note->sectionID});
    }
    const QUuid target = app.store().folders().last().id;
    const double ms = actionCpuOf([&] { app.store().moveNotes(listed, target); });
    app.store().updateNotes(listed, false, [&places](Note &note) {
        const Place &place = places[note.id];
        note.folderID = place.folderID;
        note.sectionID = place.sectionID;
    });
    QTest::qWait(appSettleMs);
    return ms;
}

double typedKey(RunningApp &app)
{
    app.showList(SidebarItem::all());
    if (app.store().selectedNoteID() != app.library().longNoteID) {
        app.store().setSelectedNoteID(app.library().longNoteID);
        QTest::qWait(pageSettleMs);
    }
    auto *text = shownChild<NoteTextView>(app.window());
    if (!text)
        return -1;
    return actionCpuOf([&] { QTest::keyClick(text, Qt::Key_X); });
}

// Back to the board after a note was typed into on the notes page: the
// board, hidden meanwhile, catches up with the one changed note.
double boardAfterEdits(RunningApp &app)
{
    selectedNote(app);
    auto *text = shownChild<NoteTextView>(app.window());
    if (!text)
        return -1;
    for (const QChar key : QStringLiteral("appunti"))
        QTest::keyClick(text, key.toLatin1());
    QTest::qWait(appSettleMs);
    return actionCpuOf([&] { app.trigger(QStringLiteral("Bacheca")); }, pageSettleMs);
}

double openSettings(RunningApp &app)
{
    const double ms = actionCpuOf([&] { app.app().openSettingsWindow(); }, pageSettleMs);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != app.window() && window->isVisible()
            && window->testAttribute(Qt::WA_DeleteOnClose))
            window->close();
    }
    QTest::qWait(appSettleMs);
    return ms;
}

// Processor time per second with nothing happening.
double idleSecond(RunningApp &app)
{
    app.showList(SidebarItem::all());
    QTest::qWait(appSettleMs);
    return actionCpuOf([] {}, 1000);
}

// Quitting with nothing changed since the last save, as the program leaves:
// the final save and whatever the way out costs, the program gone after it.
double quitUnchanged(RunningApp &app)
{
    app.store().saveNow();
    QTest::qWait(appSettleMs);
    std::unique_ptr<PlumoraApp> running = app.takeApp();
    PlumoraApp *left = running.get();
    const double start = threadCpuMs();
    running->prepareToQuit(); // as the event loop ends
    PlumoraApp::leave(std::move(running));
    const double ms = threadCpuMs() - start;
    // The process goes on to the next size: what the program left goes now.
    delete left;
    return ms;
}

void registerActions(int notes)
{
    const auto add = [notes](const char *name, Action action, int iterations = 3) {
        benchmark::RegisterBenchmark(
                (QByteArray("App_") + name + '/' + QByteArray::number(notes)).constData(),
                [notes, action](benchmark::State &state) { runAction(state, notes, action); })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark((QByteArray("App_Start/") + QByteArray::number(notes)).constData(),
                                 [notes](benchmark::State &state) {
                                     RunningApp &app = appOf(notes);
                                     for (auto _ : state)
                                         state.SetIterationTime(app.startCpuMs / 1000);
                                     state.counters["cpu_ms"] = app.startCpuMs;
                                 })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    add("Idle_PerSecond", idleSecond, 2);
    add("SwitchToNotes", switchToNotes);
    add("SwitchToBoard", switchToBoard);
    add("BoardAfterEdits", boardAfterEdits);
    add("SidebarRecent", sidebarRow(SidebarItem::recent()));
    add("SidebarInbox", sidebarRow(SidebarItem::unfiled()));
    add("NewNoteInBigFolder", newNoteInBigFolder);
    add("PinOne", pinOne);
    add("MoveOne", moveOne);
    add("RenameFolder", renameFolder);
    add("DeleteOne", deleteOne);
    add("RestoreOne", restoreOne);
    add("BoardSearch8Keys", boardSearch);
    add("BoardSearchPerKey", boardSearchPerKey, 1);
    add("AllNotesPeekOpen", allNotesPeekOpen, 2);
    add("AllNotesPeekPerKey", allNotesPeekPerKey, 1);
    add("SelectAll", selectAll);
    add("BulkPinBigFolder", bulkPin, 1);
    add("BulkPin10000", bulkPin10000, 1);
    add("BulkMove10000", bulkMove10000, 1);
    add("TypedKeyLongNote", typedKey, 5);
    add("OpenDashboard", openDashboard);
    add("OpenSettings", openSettings);
    add("QuitUnchanged", quitUnchanged, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself runs.
    HeapPages::restartOnHugePages(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (const int notes : {1000, 10000, 100000})
        registerActions(notes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runningSlot().reset();
    return 0;
}
