#include "ActionClock.h"

#include "platform/Clocks.h"

#include "app/LoopWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int settleLimitMs = 60000;
// The longest wait between two looks at the program's work on other threads.
constexpr int maxBackgroundLookMs = 128;

using Clocks::threadCpuMs;
using Clocks::wallMs;

// Turns a profiler's recording on and off around each measured action, when
// PLUMORA_PERF_CONTROL names its control pipe. The profiler reads the pipe
// when it gets to it: with PLUMORA_PERF_ACK naming its answer pipe, each
// command waits for the answer, so that a recording turned on holds the
// action's first stretch too.
class ProfilerControl
{
public:
    ProfilerControl()
    {
        const QString path = qEnvironmentVariable("PLUMORA_PERF_CONTROL");
        if (path.isEmpty())
            return;
        m_pipe.setFileName(path);
        if (!m_pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qWarning("The profiler's control pipe cannot be opened: %s",
                     qPrintable(m_pipe.errorString()));
        const QString ack = qEnvironmentVariable("PLUMORA_PERF_ACK");
        if (ack.isEmpty())
            return;
        m_ack.setFileName(ack);
        if (!m_ack.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            qWarning("The profiler's answer pipe cannot be opened: %s",
                     qPrintable(m_ack.errorString()));
    }

    void send(const char *command)
    {
        if (!m_pipe.isOpen())
            return;
        m_pipe.write(command);
        if (m_ack.isOpen())
            m_ack.readLine();
    }

private:
    QFile m_pipe;
    QFile m_ack;
};

// Follows the interface thread's stretches of work between returns to its
// event loop, the last time it was busy, and, during an action, its first
// painted frame.
class ThreadWatch : public QObject
{
public:
    ThreadWatch()
        : m_loop([this] { closeStretch(); }, [this] { m_stretchStart = threadCpuMs(); })
    {
        if (!m_loop.following())
            qFatal("The benchmark follows the event loop through GLib's, which is not in use");
        // A window about to draw what changed.
        qApp->installEventFilter(this);
        m_printOver = qEnvironmentVariableIntValue("PLUMORA_STRETCHES");
    }

    bool animating() const { return m_driver.isRunning(); }
    double lastBusyWallMs() const { return m_lastBusyWall; }

    void startAction()
    {
        m_profiler.send("enable\n");
        m_measuring = true;
        m_times = {};
        m_painted = false;
        m_framed = false;
        m_processStart = Clocks::ms(CLOCK_PROCESS_CPUTIME_ID);
        m_actionStart = threadCpuMs();
        m_actionWallStart = wallMs();
        m_stretchStart = m_actionStart;
        m_lastBusyWall = wallMs();
    }

    // Ends the action now, or where the quiet began after its last work.
    ActionTimes endAction(bool settled, bool endsNow)
    {
        closeStretch();
        m_times.wallMs = (endsNow ? wallMs() : m_lastBusyWall) - m_actionWallStart;
        m_measuring = false;
        m_times.totalMs = threadCpuMs() - m_actionStart;
        m_times.othersMs = Clocks::ms(CLOCK_PROCESS_CPUTIME_ID) - m_processStart - m_times.totalMs;
        if (!m_framed)
            m_times.firstFrameMs = m_times.totalMs;
        m_times.settled = settled;
        m_profiler.send("disable\n");
        return m_times;
    }

    int pendingInput = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && m_measuring)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void closeStretch()
    {
        const double now = threadCpuMs();
        const double stretch = now - m_stretchStart;
        m_stretchStart = now;
        if (stretch >= LoopWatch::busyMs)
            m_lastBusyWall = wallMs();
        if (!m_measuring)
            return;
        if (m_printOver > 0 && stretch > m_printOver)
            std::fprintf(stderr, "stretch %.1f ms\n", stretch);
        m_times.longestMs = std::max(m_times.longestMs, stretch);
        if (m_painted && !m_framed) {
            m_framed = true;
            m_times.firstFrameMs = now - m_actionStart;
        }
    }

    SteppedAnimationDriver m_driver;
    LoopWatch m_loop;
    ProfilerControl m_profiler;
    int m_printOver = 0;
    bool m_measuring = false;
    bool m_painted = false;
    bool m_framed = false;
    double m_stretchStart = 0;
    double m_actionStart = 0;
    double m_processStart = 0;
    double m_actionWallStart = 0;
    double m_lastBusyWall = 0;
    ActionTimes m_times;
};

ThreadWatch &watch()
{
    static ThreadWatch watching;
    return watching;
}

std::function<bool()> &backgroundWork()
{
    static std::function<bool()> running;
    return running;
}

} // namespace

void ActionClock::start()
{
    watch();
}

int ActionClock::quietMs()
{
    static const int quiet = [] {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue("PLUMORA_QUIET_MS", &ok);
        return ok && asked > 0 ? asked : 700;
    }();
    return quiet;
}

bool ActionClock::waitFor(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void ActionClock::setBackgroundWork(std::function<bool()> running)
{
    backgroundWork() = std::move(running);
}

bool ActionClock::settle()
{
    ThreadWatch &thread = watch();
    const double start = wallMs();
    bool settled = false;
    int backgroundLookMs = 16;
    QEventLoop loop;
    QTimer check;
    check.setSingleShot(true);
    check.setTimerType(Qt::PreciseTimer);
    // Looks again when the quiet could be over, rather than polling.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const double now = wallMs();
        if (now - start > settleLimitMs) {
            loop.quit();
            return;
        }
        const double quiet = now - thread.lastBusyWallMs();
        if (thread.animating() || thread.pendingInput > 0 || quiet < quietMs()) {
            check.start(std::max(16, int(quietMs() - quiet)));
            return;
        }
        // The thread sleeps while the work goes on; what it does once the
        // work is over (taking in a write's report) is waited out again.
        // Each look wakes the thread and counts in its figures: work that
        // goes on (a write at a large size) is looked at less and less often.
        if (const std::function<bool()> running = backgroundWork(); running && running()) {
            check.start(backgroundLookMs);
            backgroundLookMs = std::min(2 * backgroundLookMs, maxBackgroundLookMs);
            return;
        }
        settled = true;
        loop.quit();
    });
    check.start(std::max(16, int(quietMs() - (start - thread.lastBusyWallMs()))));
    if (loop.exec() < 0)
        qFatal("the event loop was told to end: the program quit");
    if (!settled)
        qWarning("the program was still busy after %d s", settleLimitMs / 1000);
    return settled;
}

ActionTimes ActionClock::measure(const std::function<void()> &input)
{
    ThreadWatch &thread = watch();
    thread.startAction();
    input();
    const bool settled = settle();
    return thread.endAction(settled, !settled);
}

void ActionClock::later(int ms, std::function<void()> input)
{
    ThreadWatch &thread = watch();
    ++thread.pendingInput;
    QTimer::singleShot(ms, Qt::PreciseTimer, qApp, [&thread, input = std::move(input)] {
        --thread.pendingInput;
        input();
    });
}

ActionTimes ActionClock::measureUntilReturn(const std::function<void()> &work)
{
    ThreadWatch &thread = watch();
    thread.startAction();
    work();
    return thread.endAction(true, true);
}

ActionTimes ActionClock::idle(int ms)
{
    ThreadWatch &thread = watch();
    thread.startAction();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return thread.endAction(true, true);
}
