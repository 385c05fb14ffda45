// The store at 10,000 and 100,000 notes: start-up beside a plain RapidJSON
// parse of the same file, the memory it keeps, one-note changes, the save of a
// bulk change, a keystroke with the note list and the backlinks that a view
// asks for, and quitting.
//
//   ./build/bench/plumora_bench --benchmark_filter=Scale_
//
// Start-up against the target, each run in a process of its own:
//   ./build/bench/plumora_bench --benchmark_filter=Scale_StartFresh/10000
//
// Memory figures come from a fresh process:
//   ./build/bench/plumora_bench --benchmark_filter=Scale_StartMemory/100000

#include "LibraryGenerator.h"
#include "support/FreshStart.h"
#include "support/ResidentMemory.h"

#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace {

// One library folder per size, written once per run.
struct LibraryFolder
{
    explicit LibraryFolder(int notes)
    {
        if (notes > 0) {
            LibraryGenerator::write(dir.path(), notes);
        } else {
            Library empty;
            empty.sections = {Store::defaultSection()};
            FileAccess::writeAtomically(path(), empty.toJson());
        }
        bytes = QFile(path()).size();
        malloc_trim(0);
    }

    QString path() const { return dir.filePath(QStringLiteral("library.json")); }
    QByteArray bytesOnDisk() const
    {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir dir;
    qint64 bytes = 0;
};

LibraryFolder &folderOf(int notes)
{
    static std::map<int, std::unique_ptr<LibraryFolder>> folders;
    auto &slot = folders[notes];
    if (!slot)
        slot = std::make_unique<LibraryFolder>(notes);
    return *slot;
}

struct Environment
{
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC)};
};

Environment &environment()
{
    static Environment shared;
    return shared;
}

// A store open on the library of a size, kept for the whole run; one of
// its own for a benchmark that adds notes.
Store &storeOf(int notes, bool ownCopy = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Store>> stores;
    auto &slot = stores[{notes, ownCopy}];
    if (!slot) {
        Environment &env = environment();
        slot = std::make_unique<Store>(env.settings, env.clock, folderOf(notes).dir.path());
    }
    return *slot;
}

void setFileCounter(benchmark::State &state, qint64 bytes)
{
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// ----- Start-up -----

void Scale_RapidJsonParse(benchmark::State &state)
{
    LibraryFolder &folder = folderOf(int(state.range(0)));
    const QByteArray bytes = folder.bytesOnDisk();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(document.HasParseError());
    }
    setFileCounter(state, folder.bytes);
}

// The file read whole and parsed with RapidJSON into a document, both into
// memory the process has not touched yet, as at a launch: a plain reader of the
// file does both, and the store's start-up below is measured reading its file.
std::unique_ptr<rapidjson::Document> readAndParse(const QString &path)
{
    auto document = std::make_unique<rapidjson::Document>();
    const std::optional<QByteArray> bytes = FileAccess::readAll(path);
    if (bytes)
        document->Parse(bytes->constData(), size_t(bytes->size()));
    else
        document->SetNull();
    return document;
}

void Scale_RapidJsonParseCold(benchmark::State &state)
{
    LibraryFolder &folder = folderOf(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<rapidjson::Document> document = readAndParse(folder.path());
        benchmark::DoNotOptimize(document->HasParseError());
        state.PauseTiming();
        document.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    setFileCounter(state, folder.bytes);
}

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
}

// Opening a store on the library: read, decode, repair, ready to show. Each
// round also opens a store on an empty library and, untimed, parses the file
// with RapidJSON: "x_parse" sets the start-up over the empty start against
// the parse alone of the file held in memory, "x_read_parse" against reading
// and parsing it as Scale_RapidJsonParseCold does, both measured under the
// same load.
void Scale_StoreStart(benchmark::State &state)
{
    const int notes = int(state.range(0));
    LibraryFolder &folder = folderOf(notes);
    LibraryFolder &empty = folderOf(0);
    Environment &env = environment();
    double startMs = 0, emptyMs = 0, parseMs = 0, readParseMs = 0;
    for (auto _ : state) {
        std::unique_ptr<Store> store;
        startMs += millisecondsOf([&] {
            store = std::make_unique<Store>(env.settings, env.clock, folder.dir.path());
        });
        benchmark::DoNotOptimize(store->notes().size());
        state.PauseTiming();
        store.reset();
        malloc_trim(0);
        if (notes > 0) {
            emptyMs += millisecondsOf([&] {
                store = std::make_unique<Store>(env.settings, env.clock, empty.dir.path());
            });
            store.reset();
            malloc_trim(0);
            std::unique_ptr<rapidjson::Document> document;
            readParseMs += millisecondsOf([&] { document = readAndParse(folder.path()); });
            document.reset();
            malloc_trim(0);
            // The parse alone, of the file already in memory, into memory
            // the process has not touched yet.
            const QByteArray bytes = folder.bytesOnDisk();
            document = std::make_unique<rapidjson::Document>();
            parseMs += millisecondsOf(
                    [&] { document->Parse(bytes.constData(), size_t(bytes.size())); });
            document.reset();
            malloc_trim(0);
        }
        state.ResumeTiming();
    }
    if (notes > 0) {
        const double rounds = double(state.iterations());
        state.counters["empty_ms"] = emptyMs / rounds;
        state.counters["parse_ms"] = parseMs / rounds;
        state.counters["read_parse_ms"] = readParseMs / rounds;
        state.counters["x_parse"] = (startMs - emptyMs) / parseMs;
        state.counters["x_read_parse"] = (startMs - emptyMs) / readParseMs;
    }
    setFileCounter(state, folder.bytes);
}

// Start-up as at a launch, against the target: each round starts a process
// that opens the store on the library, one that opens it on an empty library,
// and one that reads the same file and parses it with RapidJSON into a
// document. Each is a new process reading the page-cached file into memory it
// never touched, so both sides are measured alike. The time is the start-up
// over the empty start; "x_parse" divides it by RapidJSON's read and parse,
// "x_parse_only" by the parse alone, and the "cpu_" ratios divide the
// processor times the same way, which a busy machine disturbs less.
void Scale_StartFresh(benchmark::State &state)
{
    LibraryFolder &folder = folderOf(int(state.range(0)));
    LibraryFolder &empty = folderOf(0);
    FreshStart::Figures start, emptyStart, parse;
    const auto add = [](FreshStart::Figures &sum, const FreshStart::Figures &figures) {
        sum.milliseconds += figures.milliseconds;
        sum.cpuMilliseconds += figures.cpuMilliseconds;
        sum.parseMilliseconds += figures.parseMilliseconds;
        sum.parseCpuMilliseconds += figures.parseCpuMilliseconds;
    };
    for (auto _ : state) {
        const auto full = FreshStart::run(FreshStart::Task::StoreStart, folder.dir.path());
        const auto bare = FreshStart::run(FreshStart::Task::StoreStart, empty.dir.path());
        const auto plain = FreshStart::run(FreshStart::Task::RapidJsonParse, folder.dir.path());
        if (!full || !bare || !plain) {
            state.SkipWithError("a start-up process failed");
            return;
        }
        add(start, *full);
        add(emptyStart, *bare);
        add(parse, *plain);
        state.SetIterationTime((full->milliseconds - bare->milliseconds) / 1000);
    }
    const double rounds = double(state.iterations());
    const double over = start.milliseconds - emptyStart.milliseconds;
    const double cpuOver = start.cpuMilliseconds - emptyStart.cpuMilliseconds;
    state.counters["start_ms"] = start.milliseconds / rounds;
    state.counters["empty_ms"] = emptyStart.milliseconds / rounds;
    state.counters["parse_ms"] = parse.milliseconds / rounds;
    state.counters["parse_only_ms"] = parse.parseMilliseconds / rounds;
    state.counters["x_parse"] = over / parse.milliseconds;
    state.counters["x_parse_only"] = over / parse.parseMilliseconds;
    state.counters["cpu_x_parse"] = cpuOver / parse.cpuMilliseconds;
    state.counters["cpu_x_parse_only"] = cpuOver / parse.parseCpuMilliseconds;
    setFileCounter(state, folder.bytes);
}

// What one start-up holds at its peak and keeps afterwards, beyond what the
// process held before; run it in a process of its own.
void Scale_StartMemory(benchmark::State &state)
{
    LibraryFolder &folder = folderOf(int(state.range(0)));
    Environment &env = environment();
    double peakMB = 0;
    double residentMB = 0;
    for (auto _ : state) {
        ResidentMemory::resetPeak();
        const qint64 before = ResidentMemory::statusKB("VmRSS");
        auto store = std::make_unique<Store>(env.settings, env.clock, folder.dir.path());
        peakMB = double(ResidentMemory::statusKB("VmHWM") - before) / 1024;
        residentMB = double(ResidentMemory::statusKB("VmRSS") - before) / 1024;
        benchmark::DoNotOptimize(store->notes().size());
    }
    const double fileMB = double(folder.bytes) / (1024 * 1024);
    state.counters["peak_MiB"] = peakMB;
    state.counters["resident_MiB"] = residentMB;
    state.counters["peak_x_file"] = peakMB / fileMB;
    state.counters["resident_x_file"] = residentMB / fileMB;
    setFileCounter(state, folder.bytes);
}

// ----- One-note changes -----

// A note that other notes link to, so its backlinks are not empty.
QUuid linkedNote(const Store &store)
{
    for (const Note &note : store.notes()) {
        if (!note.rich)
            continue;
        for (const RichPara &para : note.rich->paras) {
            for (const RichRun &run : para.runs) {
                if (run.link() && run.link()->startsWith(QStringLiteral("nota:"))) {
                    if (const std::optional<Note> target = store.noteTitled(run.link()->mid(5)))
                        return target->id;
                }
            }
        }
    }
    return store.notes().at(store.notes().size() / 2).id;
}

// The two states of a note's text a keystroke moves between.
struct TwoTexts
{
    explicit TwoTexts(const Note &note)
        : before(note.rich.value_or(RichDoc()))
        , after(before)
    {
        after.paras.first().runs.append(RichRun{});
        after.paras.first().runs.last().text = QStringLiteral("x");
        beforePlain = before.plain();
        afterPlain = after.plain();
    }

    void apply(Store &store, const QUuid &id, bool second) const
    {
        store.update(id, true, [&](Note &note) {
            note.rich = second ? after : before;
            note.setBody(second ? afterPlain : beforePlain);
        });
    }

    RichDoc before;
    RichDoc after;
    QString beforePlain;
    QString afterPlain;
};

void Scale_Update(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)));
    store.setSearchText(QString());
    const QUuid id = linkedNote(store);
    const TwoTexts texts(*store.note(id));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        texts.apply(store, id, second);
    }
}

void Scale_NewNote(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)), true);
    for (auto _ : state) {
        store.newNote();
        // Given a title, so the next new note does not discard it.
        state.PauseTiming();
        if (const std::optional<QUuid> created = store.selectedNoteID())
            store.update(*created, true, [](Note &note) { note.title = QStringLiteral("Nuova"); });
        state.ResumeTiming();
    }
}

// Every note of the library moved into a folder and back into the Inbox, as
// the bulk bar's menu moves them: the store's change and its notice, what
// the interface thread does before the views take it in.
void Scale_MoveAllNotes(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)), true);
    QList<QUuid> ids;
    ids.reserve(store.notes().size());
    for (const Note &note : store.notes())
        ids.append(note.id);
    const QUuid folder = store.folders().first().id;
    bool inFolder = false;
    for (auto _ : state) {
        inFolder = !inFolder;
        store.moveNotes(ids, inFolder ? std::optional(folder) : std::nullopt);
    }
    state.counters["notes"] = double(ids.size());
}

// One keystroke in the editor: the store's change, then what the views ask
// at once: the note list under an active search and the edited note's
// backlinks.
void Scale_Keystroke(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)));
    store.setSidebarSelection(SidebarItem::all());
    store.setSearchText(QStringLiteral("tag42"));
    const QUuid id = linkedNote(store);
    const TwoTexts texts(*store.note(id));
    store.filteredNotes();
    store.backlinks(id);
    bool second = false;
    qsizetype listed = 0;
    qsizetype linking = 0;
    for (auto _ : state) {
        second = !second;
        texts.apply(store, id, second);
        listed = store.filteredNotes().size();
        linking = store.backlinks(id).size();
    }
    state.counters["listed"] = double(listed);
    state.counters["backlinks"] = double(linking);
    store.setSearchText(QString());
}

// ----- Taking in another copy's changes -----

// What a save or a check does with a copy of the library another computer
// wrote: each side changed one note since the last version both saw, the
// other side also added one and moved one to the trash. Only the merge is
// timed; reading the file is Scale_StoreStart's business.
void Scale_MergeOutsideChange(benchmark::State &state)
{
    const int notes = int(state.range(0));
    // The store's library and the version it last read share their texts,
    // as they do after a read; the other copy is read from its own bytes.
    const Library base = *Library::fromJson(LibraryGenerator::make(notes).toJson());
    Library own = base;
    own.notes[10].title += QStringLiteral(" qui");
    own.notes[10].updatedAt = own.notes[10].updatedAt.addSecs(3600);
    Library changed = base;
    Note &edited = changed.notes[notes / 2];
    edited.title += QStringLiteral(" là");
    edited.updatedAt = edited.updatedAt.addSecs(3600);
    Note trashed = changed.notes.takeAt(notes / 3);
    trashed.setDeletedAt(trashed.updatedAt.addSecs(7200));
    changed.trash.append(trashed);
    Note added;
    added.title = QStringLiteral("nuova là");
    changed.notes.append(added);
    const Library disk = *Library::fromJson(changed.toJson());
    qsizetype merged = 0;
    for (auto _ : state) {
        std::optional<Library> result = Store::mergeOutsideChange(own, disk, base);
        merged = result->notes.size();
        state.PauseTiming(); // freeing the result is not the merge's work
        result.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(merged);
}

// ----- Saving -----

double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1000 + double(time.tv_usec) / 1000;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The debounced save falls due and is written as the program writes it;
// back once what it freed is freed too.
void saveAsTheProgramDoes(Store &store)
{
    environment().clock.advance(Store::saveDelayMs);
    while (store.isWriting() || store.isSavePending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QThreadPool::globalInstance()->waitForDone();
}

// Each iteration makes one change and saves it as the program does;
// "cpu_ms" is the processor time of every thread of the process per change
// and its save.
template<typename Change>
void countSaves(benchmark::State &state, Store &store, Change &&change)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = processorMs();
        change();
        saveAsTheProgramDoes(store);
        cpu += processorMs() - before;
    }
    if (store.hasUnsavedChanges())
        state.SkipWithError("the save did not write the change");
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    setFileCounter(state, folderOf(int(state.range(0))).bytes);
}

// One note typed into, then the debounced save as the program makes it: the
// snapshot on the window's thread, the encoding and the write on the writer
// thread, and what is freed afterwards on the worker threads. "cpu_ms" is
// the processor time of every thread of the process, per save; the time
// shown is the wall time until the write is done.
void Scale_SaveOneNote(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)), true);
    const QUuid id = linkedNote(store);
    const TwoTexts texts(*store.note(id));
    bool second = false;
    const auto type = [&] {
        second = !second;
        texts.apply(store, id, second);
    };
    // The first save after the read copies from the file read.
    const double first = processorMs();
    type();
    saveAsTheProgramDoes(store);
    state.counters["first_cpu_ms"] = processorMs() - first;
    countSaves(state, store, type);
}

// A note made, then deleted, each change saved as the program saves it: the
// notes after the new one's place stand elsewhere in the list, and the
// deleted one goes to the trash. "cpu_ms" is the processor time of every
// thread of the process, per save.
void Scale_SaveNewNote(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)), true);
    saveAsTheProgramDoes(store);
    std::optional<QUuid> made;
    countSaves(state, store, [&] {
        if (made) {
            store.deleteNote(*made);
            made.reset();
        } else {
            store.newNote();
            made = store.selectedNoteID();
            store.update(*made, true, [](Note &note) { note.title = QStringLiteral("Nuova"); });
        }
    });
}

// A save after a bulk change, pinning or unpinning 10,000 notes at once (the
// window's bulk pin): its processor time across all threads and what the save
// holds at its peak beyond what the process held before it; run it in a
// process of its own for the memory figure.
void Scale_SaveBulkChange(benchmark::State &state)
{
    Store &store = storeOf(int(state.range(0)), true);
    QList<QUuid> ids;
    for (const Note &note : store.notes()) {
        if (ids.size() == 10000)
            break;
        ids.append(note.id);
    }
    bool pinned = false;
    double cpu = 0;
    double peakMB = 0;
    for (auto _ : state) {
        pinned = !pinned;
        store.setPinned(ids, pinned);
        ResidentMemory::resetPeak();
        const qint64 before = ResidentMemory::statusKB("VmRSS");
        const double started = processorMs();
        saveAsTheProgramDoes(store);
        cpu += processorMs() - started;
        peakMB = std::max(peakMB, double(ResidentMemory::statusKB("VmHWM") - before) / 1024);
    }
    if (store.hasUnsavedChanges())
        state.SkipWithError("the save did not write the change");
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_MiB"] = peakMB;
    setFileCounter(state, folderOf(int(state.range(0))).bytes);
}

// ----- Quitting -----

// Quitting with nothing changed since the library was read, as the program
// does it: the final save on the way out of the event loop and once more as
// the program leaves, the store then left to the process's end. "free_ms" is
// what destroying the store would add, which the program does not pay.
void Scale_QuitUnchanged(benchmark::State &state)
{
    LibraryFolder &folder = folderOf(int(state.range(0)));
    Environment &env = environment();
    double freeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Store>(env.settings, env.clock, folder.dir.path());
        state.ResumeTiming();
        store->saveNow();
        store->saveNow();
        state.PauseTiming();
        if (store->hasUnsavedChanges())
            state.SkipWithError("the library was changed; the quit is not the unchanged one");
        freeMs += millisecondsOf([&] { store.reset(); });
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["free_ms"] = freeMs / double(state.iterations());
}

} // namespace

BENCHMARK(Scale_RapidJsonParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_RapidJsonParseCold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_StoreStart)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_StartFresh)
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->MinTime(2)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_StartMemory)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_Update)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_NewNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_MoveAllNotes)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_Keystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_MergeOutsideChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_SaveOneNote)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_SaveNewNote)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_SaveBulkChange)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(4)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(Scale_QuitUnchanged)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
