#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

// Calls a function once, when the interface thread has stood quiet for a
// while: none of the turns of its event loop meanwhile did more than a
// sliver of work. A caret's blink or a periodic look at a file wakes the
// thread without ending the quiet; painting, laying out or reading does.
class QuietWatch : public QObject
{
public:
    // A turn of this much processor time or more ends the quiet.
    static constexpr double busyTurnMs = 1.0;

    // Calls done once the thread has been quiet for quietMs, counted from
    // now, then deletes itself; with context, on which it is made a child.
    static void whenQuiet(int quietMs, QObject *context, std::function<void()> done);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QuietWatch(int quietMs, QObject *context, std::function<void()> done);
    void turnEnded();

    int m_quietMs;
    std::function<void()> m_done;
    QBasicTimer m_quiet;
    double m_turnStartMs;
};
