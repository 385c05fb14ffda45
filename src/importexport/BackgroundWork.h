#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Runs one piece of work on a thread of its own, so the window never waits
// for it, and reports its end on the thread the object lives on. The work is
// told how far it got through a progress function, which also tells it when
// to stop.
class BackgroundWork : public QObject
{
    Q_OBJECT

public:
    // Called by the work as it goes on; returns false once it should stop.
    using Progress = std::function<bool(int done, int total)>;
    using Work = std::function<void(const Progress &progress)>;

    explicit BackgroundWork(QObject *parent = nullptr);
    // Asks running work to stop and waits for its thread.
    ~BackgroundWork() override;

    // Starts the work unless some is running; returns whether it started.
    bool start(Work work);
    bool isRunning() const { return m_thread != nullptr; }
    // The running work's progress function returns false from now on.
    void cancel();
    // Whether the last work was asked to stop.
    bool wasCancelled() const { return m_state && m_state->cancel.load(); }
    // What the work reported last: done of total (0 of 0 before any report).
    int done() const { return m_state ? m_state->done.load() : 0; }
    int total() const { return m_state ? m_state->total.load() : 0; }
    // The flag that running work may also read directly.
    const std::atomic_bool &cancelFlag() const { return m_state->cancel; }

Q_SIGNALS:
    // The work has ended (also when it was cancelled).
    void finished();

private:
    struct State
    {
        std::atomic_bool cancel = false;
        std::atomic_int done = 0;
        std::atomic_int total = 0;
    };

    void finish();

    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;
};
