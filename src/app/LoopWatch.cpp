/*
 * Replaces the poll function of GLib's default main context with a wrapper that calls back around
 * each wait of the interface thread, and steps Qt's animations from a timer. The wrapper is a
 * plain function without user data, so callbacks and original poll live in one static record,
 * which the LoopWatch constructor fills and its destructor empties.
 */
#include "app/LoopWatch.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>

#include <dlfcn.h>
#include <pthread.h>

namespace {

using PollFunction = int (*)(void *fds, unsigned count, int timeout);

// GLib's calls that swap the main loop's poll, looked up at run time: the
// program does not link GLib itself.
struct GLibPoll
{
    void *(*defaultContext)() = nullptr;
    PollFunction (*pollOf)(void *context) = nullptr;
    void (*setPoll)(void *context, PollFunction poll) = nullptr;
    // Set only while a watch is installed, so it also tells the constructor to refuse a second
    // one.
    PollFunction original = nullptr;
    pthread_t thread{};
    std::function<void()> beforeWait;
    std::function<void()> afterWait;

    GLibPoll()
    {
        // A lookup finds the symbol only when GLib is already loaded in the process; otherwise the
        // pointer stays null and available() is false.
        defaultContext =
                reinterpret_cast<void *(*)()>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        pollOf = reinterpret_cast<PollFunction (*)(void *)>(
                dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
        setPoll = reinterpret_cast<void (*)(void *, PollFunction)>(
                dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    }
    bool available() const { return defaultContext && pollOf && setPoll; }
};

GLibPoll &glibPoll()
{
    static GLibPoll poll;
    return poll;
}

int watchedPoll(void *fds, unsigned count, int timeout)
{
    GLibPoll &poll = glibPoll();
    // Other threads may run the same main loop.
    if (!pthread_equal(pthread_self(), poll.thread))
        return poll.original(fds, count, timeout);
    poll.beforeWait();
    const int result = poll.original(fds, count, timeout);
    poll.afterWait();
    return result;
}

} // namespace

LoopWatch::LoopWatch(std::function<void()> beforeWait, std::function<void()> afterWait)
{
    GLibPoll &poll = glibPoll();
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Returning here leaves m_following false, so the destructor of a refused watch does not undo
    // the working one.
    if (poll.original || !poll.available() || !dispatcher
        || !dispatcher->inherits("QEventDispatcherGlib"))
        return;
    void *context = poll.defaultContext();
    poll.original = poll.pollOf(context);
    poll.thread = pthread_self();
    poll.beforeWait = std::move(beforeWait);
    poll.afterWait = std::move(afterWait);
    // Comes last, since watchedPoll() reads the original poll, the thread and both callbacks.
    poll.setPoll(context, watchedPoll);
    m_following = true;
}

LoopWatch::~LoopWatch()
{
    if (!m_following)
        return;
    GLibPoll &poll = glibPoll();
    // The original goes back before the callbacks are emptied: calling an empty std::function
    // throws.
    poll.setPoll(poll.defaultContext(), poll.original);
    poll.original = nullptr;
    poll.beforeWait = {};
    poll.afterWait = {};
}

SteppedAnimationDriver::SteppedAnimationDriver()
{
    connect(this, &QAnimationDriver::started, this,
            [this] { m_steps.start(16, Qt::PreciseTimer, this); });
    connect(this, &QAnimationDriver::stopped, this, [this] { m_steps.stop(); });
    install();
}

void SteppedAnimationDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_steps.timerId())
        advance();
    else
        QAnimationDriver::timerEvent(event);
}
