#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Asks a search through many notes again, a turn of the event loop at a
// time, until it has its answer. The store's searches that may wait
// (Store::searchPositionsWithin and those built on it) look on worker
// threads and give the thread back with no answer yet; the next turn comes a
// moment after and asks again, so that the window paints and takes keys in
// the meantime.
class SearchTurns : public QObject
{
public:
    // askAgain makes the next turn: it asks the search again.
    explicit SearchTurns(std::function<void()> askAgain, QObject *parent = nullptr);

    // How long one turn may hold the window (5 ms).
    std::chrono::nanoseconds step() const { return m_step; }
    void setStep(std::chrono::nanoseconds step) { m_step = step; }

    // After a turn: true once it brought the answer; otherwise the next turn
    // is to come, and false.
    bool answered(bool found);
    // Whether a next turn is to come.
    bool waiting() const { return m_next.isActive(); }
    // No next turn: the search is no longer wanted.
    void stop() { m_next.stop(); }

private:
    QTimer m_next;
    std::chrono::nanoseconds m_step = std::chrono::milliseconds(5);
};
