#include "app/QuietWatch.h"

#include "platform/Clocks.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>

void QuietWatch::whenQuiet(int quietMs, QObject *context, std::function<void()> done)
{
    new QuietWatch(quietMs, context, std::move(done));
}

QuietWatch::QuietWatch(int quietMs, QObject *context, std::function<void()> done)
    : QObject(context)
    , m_quietMs(quietMs)
    , m_done(std::move(done))
    , m_turnStartMs(Clocks::threadCpuMs())
{
    m_quiet.start(m_quietMs, Qt::PreciseTimer, this);
    // Each time the thread is about to wait, a turn has ended.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &QuietWatch::turnEnded);
}

void QuietWatch::turnEnded()
{
    const double now = Clocks::threadCpuMs();
    if (now - m_turnStartMs >= busyTurnMs)
        m_quiet.start(m_quietMs, Qt::PreciseTimer, this);
    m_turnStartMs = now;
}

void QuietWatch::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_quiet.timerId())
        return QObject::timerEvent(event);
    m_quiet.stop();
    disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
    // Copied first: the call may delete the context, and this with it.
    const std::function<void()> done = std::move(m_done);
    deleteLater();
    done();
}
