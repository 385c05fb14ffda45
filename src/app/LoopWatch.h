#pragma once

#include <QAnimationDriver>
#include <QBasicTimer>

#include <functional>

// The interface thread's turns of its event loop, as whoever times the
// program sees them (its own action report, the benchmarks): each return to
// the loop to wait for events (or to look for them when some are already
// due), and each return from there to work. It follows GLib's main loop,
// which runs Qt's event loop here: Qt's own signals around waiting come
// before a wait and after the events it let in were handled, so they cannot
// tell work from waiting.
class LoopWatch
{
public:
    // Calls beforeWait as the interface thread is about to wait for events
    // and afterWait as it goes back to work, until this watch is deleted.
    // Made on the interface thread, one at a time.
    LoopWatch(std::function<void()> beforeWait, std::function<void()> afterWait);
    ~LoopWatch();
    LoopWatch(const LoopWatch &) = delete;
    LoopWatch &operator=(const LoopWatch &) = delete;

    // False when Qt's event loop does not run on GLib's: nothing is followed.
    bool following() const { return m_following; }

    // A stretch of work shorter than this leaves the program idle: a caret's
    // blink (a focused field's caret blinks twice within the quiet an action
    // waits for, and on a loaded machine its repaint can pass a millisecond),
    // a periodic look at the library file.
    static constexpr double busyMs = 2.0;

private:
    bool m_following = false;
};

// Drives the application's animations as Qt's own driver does, a step every
// 16 ms, and so tells whether any runs (isRunning()). In use from its
// construction to its deletion.
class SteppedAnimationDriver : public QAnimationDriver
{
public:
    SteppedAnimationDriver();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_steps;
};
