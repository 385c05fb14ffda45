/*
 * Runs a countdown whose state lies in two optionals: an end time means running, stored seconds
 * mean paused, neither means idle. The time left is worked out from the clock on request, so the
 * ticker serves only to notice the end. Each change settles the optionals and the ticker before
 * stateChanged goes out, so listeners read a consistent state.
 */
#include "focus/FocusSession.h"

#include "platform/Clock.h"
#include "platform/SystemSound.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

FocusSession::FocusSession(Clock &clock, SystemSound &sound, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sound(sound)
{ }

// Owned by the application, so that its ticker goes with the event loop.
FocusSession &FocusSession::shared()
{
    static FocusSession *session =
            new FocusSession(Clock::system(), SystemSound::desktop(), QCoreApplication::instance());
    return *session;
}

void FocusSession::setFinished(bool finished)
{
    if (m_finished == finished)
        return;
    m_finished = finished;
    Q_EMIT finishedChanged(finished);
}

void FocusSession::setCapturing(bool capturing)
{
    if (m_capturing == capturing)
        return;
    m_capturing = capturing;
    Q_EMIT capturingChanged(capturing);
}

double FocusSession::left(const QDateTime &at) const
{
    if (m_endsAt)
        return std::max(0.0, secondsBetween(at, *m_endsAt));
    if (m_pausedLeft)
        return *m_pausedLeft;
    return m_total;
}

double FocusSession::progress(const QDateTime &at) const
{
    if (!active())
        return 0;
    // With 1125 of 1500 seconds left this gives 0.25. The lower bound of 1 avoids dividing by zero
    // after a start with 0 minutes.
    return std::clamp(1.0 - left(at) / std::max(m_total, 1.0), 0.0, 1.0);
}

void FocusSession::start(int minutes)
{
    m_total = double(minutes * 60);
    m_endsAt = m_clock.now().addMSecs(qint64(std::llround(m_total * 1000)));
    m_pausedLeft.reset();
    setFinished(false);
    watch();
    Q_EMIT stateChanged();
}

void FocusSession::toggle(int minutes)
{
    if (m_endsAt) {
        // Pausing turns the deadline into seconds left, and resuming turns these into a new
        // deadline, so paused time does not count. The total stays, so progress continues from the
        // same point.
        m_pausedLeft = std::max(0.0, secondsBetween(m_clock.now(), *m_endsAt));
        m_endsAt.reset();
        unwatch();
        Q_EMIT stateChanged();
    } else if (m_pausedLeft) {
        m_endsAt = m_clock.now().addMSecs(qint64(std::llround(*m_pausedLeft * 1000)));
        m_pausedLeft.reset();
        watch();
        Q_EMIT stateChanged();
    } else {
        start(minutes);
    }
}

void FocusSession::stop()
{
    m_endsAt.reset();
    m_pausedLeft.reset();
    unwatch();
    setFinished(false);
    Q_EMIT stateChanged();
}

// The ticker compares the clock with the deadline on every tick instead of
// counting ticks, so a countdown keeps its time across a suspended machine
// or a busy event loop and ends at the first tick at or after its end.
void FocusSession::watch()
{
    if (!m_tick) {
        m_tick = m_clock.createTimer(this);
        m_tick->setSingleShot(false);
        connect(m_tick, &ClockTimer::timeout, this, &FocusSession::tick);
    }
    m_tick->start(tickMs);
}

void FocusSession::unwatch()
{
    if (m_tick)
        m_tick->stop();
}

void FocusSession::tick()
{
    if (!m_endsAt || m_clock.now() < *m_endsAt)
        return;
    // Deadline and ticker are cleared before any signal, so a slot that starts a new countdown is
    // not undone by the lines after it.
    m_endsAt.reset();
    unwatch();
    setFinished(true);
    Q_EMIT stateChanged();
    m_sound.play(endSound);
}

QString FocusSession::clock(double seconds)
{
    // Rounding up shows zero only when nothing is left: 0.3 gives "0:01", 59.2 gives "1:00" and
    // 3600 gives "1:00:00".
    const qint64 s = qint64(std::ceil(std::max(0.0, seconds)));
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}
