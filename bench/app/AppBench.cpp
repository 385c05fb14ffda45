// The whole program over a generated library of 1,000, 10,000 and 100,000
// notes (the smallest shows which actions grow with the library): the real
// main window with every hosted view, driven one user action at a time by the
// input a user gives, clicks on the rows and buttons they click and keys to
// the windows they type in, through the platform's path for input events.
//
// Each action runs until the program stands idle again (no animation runs
// and its interface thread has done nothing worth a millisecond for
// PLUMORA_QUIET_MS, 700 by default), and reports the interface thread's
// processor time: "cpu_ms" in all, "frame_ms" until the window had answered
// and painted once, "longest_ms" the longest stretch it worked without
// returning to its event loop (past 16 ms the window skips a frame), each the
// median over the iterations, and "worst_ms" the longest stretch of any.
// An action that changes the library lasts until its save is written, and
// "others_cpu_ms" is the processor time of the program's other threads
// meanwhile: the writer's, and what is freed after it (the median).
//
// App_Start starts the program file itself in a process of its own, three
// times after a first run, and times it to its first painted, idle window
// (see app/ReadySignal.h): "wall_ms" from the start of the process,
// "thread_cpu_ms" and "process_cpu_ms" meanwhile, beside the time RapidJSON
// takes to read and parse the same file ("parse_ms") and their ratio, in wall
// time ("x_parse") and in processor time ("x_parse_cpu"); and on until the
// work the window put off is done too: "idle_ms" from the start of the
// process, "idle_thread_cpu_ms" the interface thread's processor time until
// then, and "after_ready_longest_ms" the longest stretch it worked after the
// window was ready, what a key or a click in the first seconds waits for. PLUMORA_PROGRAM
// names another program file to start. Which of its threads the window waited
// for shows in the program's own account of its steps: started by hand with
// PLUMORA_START_TIMES=1 (see platform/StartTimes.h), it prints them once its
// first screen stands.
//
//   ./build/bench/plumora_app_bench                       (every size)
//   ./build/bench/plumora_app_bench --benchmark_filter=/10000/
//   ./build/bench/plumora_app_bench --write-library 10000 FOLDER
//
// The last writes the library of that size into FOLDER ("library.json") and
// ends, for timing the same actions in the program started on a desktop
// (scripts/x-action-times.sh).
//
// PLUMORA_MEMORY=1 prints the process's memory after each action: resident,
// peak, anonymous, on huge pages, mapped files, and the allocator's memory in
// use and kept freed. PLUMORA_STRETCHES=8 prints each stretch of work over
// 8 ms as it ends. To profile the user actions only, leaving out the
// library's generation and the start-up, hand perf a control pipe and name
// it here, and its answer pipe, so that each action waits until the
// recording is on:
//
//   mkfifo /tmp/ctl /tmp/ack
//   PLUMORA_PERF_CONTROL=/tmp/ctl PLUMORA_PERF_ACK=/tmp/ack perf record -D -1
//       --control fifo:/tmp/ctl,/tmp/ack -g ./build/bench/plumora_app_bench ...
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; offscreen, the fades that
// draw straight into the window cost a fraction of what they do on a
// desktop ("Ultime viste" a tenth), so figures meant to match a desktop are
// taken on an X server (QT_QPA_PLATFORM=xcb on Xvfb). The library of each size
// is written once and the program started once per size, kept for every
// action of that size; quitting comes last and ends it. The first showings
// of the pages come first, each on the program started afresh and given its
// key half a second after the window shows, as a user's first input comes:
// what the program still prepares then is counted in.

#include "AppActions.h"
#include "AppSession.h"
#include "support/ActionClock.h"
#include "support/ProgramLaunch.h"
#include "support/ResidentMemory.h"

#include "app/PlumoraApp.h"
#include "appearance/FadeCover.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Memory figures are in MB of 10^6 bytes, as is the library file's size
// they are set against; the system counts in KiB.
constexpr double bytesPerMb = 1e6;

double kibToMb(double kib)
{
    return kib * 1024 / bytesPerMb;
}

// The process's resident memory ("VmRSS") or its peak ("VmHWM"), in MB.
double memoryMb(const char *field)
{
    return kibToMb(double(std::max<qint64>(0, ResidentMemory::statusKB(field))));
}

// With PLUMORA_MEMORY set, prints the process's memory after the action:
// resident and peak, and of the resident the anonymous memory (the heaps),
// what of it sits on huge pages, and the mapped files.
void printMemory(const std::string &action)
{
    if (qEnvironmentVariableIsEmpty("PLUMORA_MEMORY"))
        return;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    const QByteArray text = rollup.open(QIODevice::ReadOnly) ? rollup.readAll() : QByteArray();
    const auto field = [&text](const QByteArray &name) {
        const qsizetype at = text.indexOf('\n' + name + ':');
        return at < 0 ? 0.0
                      : kibToMb(text.mid(at + name.size() + 2, 30)
                                        .trimmed()
                                        .split(' ')
                                        .value(0)
                                        .toDouble());
    };
    fprintf(stderr, "memory %-28s rss %7.1f  peak %7.1f  anon %7.1f  huge %7.1f  file %7.1f MB",
            action.c_str(), memoryMb("VmRSS"), memoryMb("VmHWM"), field("Anonymous"),
            field("AnonHugePages"), field("Rss") - field("Anonymous"));
#ifdef __GLIBC__
    // Of the allocator's memory, what is in use and what it keeps freed.
    const struct mallinfo2 info = mallinfo2();
    fprintf(stderr, "  malloc used %7.1f  free %7.1f  mapped %7.1f MB",
            double(info.uordblks) / bytesPerMb, double(info.fordblks) / bytesPerMb,
            double(info.hblkhd) / bytesPerMb);
#endif
    // Of that, the pictures the fades keep for the next ones.
    fprintf(stderr, "  fades %5.1f MB", double(FadeCover::sparePictureBytes()) / bytesPerMb);
    fputc('\n', stderr);
}

// The library and the running program of the size being measured.
struct SizeUnderTest
{
    int notes = -1;
    std::unique_ptr<AppLibrary> library;
    std::unique_ptr<RunningApp> app;
};

SizeUnderTest &current()
{
    static SizeUnderTest size;
    return size;
}

const AppLibrary &libraryOf(int notes)
{
    SizeUnderTest &size = current();
    if (size.notes != notes || !size.library) {
        size.app.reset();
        size.library.reset();
        size.library = std::make_unique<AppLibrary>(notes);
        size.notes = notes;
    }
    return *size.library;
}

RunningApp &appOf(int notes, bool afresh)
{
    const AppLibrary &library = libraryOf(notes);
    SizeUnderTest &size = current();
    if (afresh || !size.app || !size.app->running()) {
        size.app.reset();
        // Counts the peak afresh from the process as it stands: what a
        // program of the size before freed goes back to the system first.
        ResidentMemory::resetPeak();
        printMemory("before start");
        size.app = std::make_unique<RunningApp>(library, afresh ? RunningApp::Start::Afresh
                                                                : RunningApp::Start::Settled);
        printMemory("ready");
    }
    return *size.app;
}

void runAction(benchmark::State &state, int notes, const NamedAction &named)
{
    RunningApp &app = appOf(notes, named.afresh);
    state.counters["notes"] = double(app.store().notes().size());
    std::vector<double> totals;
    std::vector<double> frames;
    std::vector<double> stretches;
    std::vector<double> walls;
    std::vector<double> others;
    bool settled = true;
    for (auto _ : state) {
        const std::optional<ActionTimes> times = named.action(app);
        if (!times) {
            state.SkipWithError("the program did not reach the state the action needs");
            return;
        }
        settled = settled && times->settled;
        totals.push_back(times->totalMs);
        frames.push_back(times->firstFrameMs);
        stretches.push_back(times->longestMs);
        walls.push_back(times->wallMs);
        others.push_back(times->othersMs);
        state.SetIterationTime(times->totalMs / 1000);
    }
    printMemory(named.name);
    state.counters["cpu_ms"] = median(totals);
    state.counters["frame_ms"] = median(frames);
    state.counters["longest_ms"] = median(stretches);
    state.counters["worst_ms"] = *std::max_element(stretches.begin(), stretches.end());
    state.counters["others_cpu_ms"] = median(others);
    if (!settled)
        state.counters["unsettled"] = 1;
    if (!app.running()) {
        state.counters["wall_ms"] = median(walls);
        // Quit: the session's memory, beside the file's size.
        state.counters["peak_mb"] = memoryMb("VmHWM");
        state.counters["file_mb"] = double(QFileInfo(app.library().file()).size()) / bytesPerMb;
    }
}

void runStart(benchmark::State &state, int notes)
{
    const AppLibrary &library = libraryOf(notes);
    const QString program = qEnvironmentVariableIsEmpty("PLUMORA_PROGRAM")
                                    ? QStringLiteral(PLUMORA_PROGRAM_PATH)
                                    : qEnvironmentVariable("PLUMORA_PROGRAM");
    std::vector<double> walls, threads, processes, peaks, ends, parses, parseCpus;
    std::vector<double> idles, idleThreads, longestAfter;
    QTemporaryDir home;
    // A first start reads the program's files into the system's cache.
    launchProgram(program, library.folder(), home.path());
    for (auto _ : state) {
        const LaunchFigures figures = launchProgram(program, library.folder(), home.path());
        if (!figures.ready) {
            state.SkipWithError("the program did not report a ready window");
            return;
        }
        if (!figures.idle) {
            state.SkipWithError("the program did not report the end of its work put off");
            return;
        }
        walls.push_back(figures.wallMs);
        idles.push_back(figures.idleWallMs);
        idleThreads.push_back(figures.idleThreadCpuMs);
        longestAfter.push_back(figures.longestAfterReadyMs);
        threads.push_back(figures.threadCpuMs);
        processes.push_back(figures.processCpuMs);
        peaks.push_back(kibToMb(figures.peakRssKib));
        ends.push_back(figures.endWallMs);
        const ParseFigures parse = parseLibraryFile(library.file());
        parses.push_back(parse.wallMs);
        parseCpus.push_back(parse.cpuMs);
        state.SetIterationTime(figures.wallMs / 1000);
    }
    state.counters["wall_ms"] = median(walls);
    state.counters["thread_cpu_ms"] = median(threads);
    state.counters["process_cpu_ms"] = median(processes);
    state.counters["peak_mb"] = median(peaks);
    state.counters["end_ms"] = median(ends);
    state.counters["idle_ms"] = median(idles);
    state.counters["idle_thread_cpu_ms"] = median(idleThreads);
    state.counters["after_ready_longest_ms"] = median(longestAfter);
    state.counters["parse_ms"] = median(parses);
    state.counters["parse_cpu_ms"] = median(parseCpus);
    state.counters["x_parse"] = median(walls) / std::max(0.001, median(parses));
    // On a busy machine wall times wait for the processors: the same
    // comparison in processor time.
    state.counters["x_parse_cpu"] = median(processes) / std::max(0.001, median(parseCpus));
    state.counters["file_mb"] = double(QFileInfo(library.file()).size()) / bytesPerMb;
}

void registerSize(int notes)
{
    const QByteArray size = '/' + QByteArray::number(notes);
    benchmark::RegisterBenchmark(("App_Start" + size).constData(),
                                 [notes](benchmark::State &state) { runStart(state, notes); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    for (const NamedAction &named : appActions()) {
        benchmark::RegisterBenchmark(
                (QByteArray("App_") + named.name + size).constData(),
                [notes, named](benchmark::State &state) { runAction(state, notes, named); })
                ->UseManualTime()
                ->Iterations(named.iterations)
                ->Unit(benchmark::kMillisecond);
    }
}

// The library of a size written into a folder of the caller's, its
// landmarks on the standard output (see AppLibrary).
int writeLibrary(const char *notes, const char *folder)
{
    const int size = QByteArray(notes).toInt();
    const QString file =
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("library.json"));
    QFile::remove(file);
    const std::optional<AppLibrary::Landmarks> landmarks =
            size > 0 && QDir().mkpath(QString::fromLocal8Bit(folder))
                    ? AppLibrary::write(size, file)
                    : std::nullopt;
    if (!landmarks) {
        std::fprintf(stderr, "The library could not be written to %s\n", qPrintable(file));
        return 1;
    }
    const QByteArray text = landmarks->text();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any window system is reached: the process only writes a file.
    if (argc == 4 && QByteArray(argv[1]) == "--write-library")
        return writeLibrary(argv[2], argv[3]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ActionClock::start();
    printMemory("bench start");
    for (const int notes : {1000, 10000, 100000})
        registerSize(notes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current().app.reset();
    return 0;
}
