#include "platform/Clock.h"

#include <QTimer>

#include <algorithm>

namespace {

class SystemTimer : public ClockTimer
{
public:
    explicit SystemTimer(QObject *parent)
        : ClockTimer(parent)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }

private:
    QTimer m_timer;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    ClockTimer *createTimer(QObject *parent) override { return new SystemTimer(parent); }
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

class ManualClock::Timer : public ClockTimer
{
public:
    Timer(ManualClock *clock, QObject *parent)
        : ClockTimer(parent)
        , m_clock(clock)
    { }

    void start(int milliseconds) override
    {
        m_interval = std::max(0, milliseconds);
        m_deadline = m_clock->m_now.addMSecs(m_interval);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }

    ManualClock *m_clock;
    QDateTime m_deadline;
    int m_interval = 0;
    bool m_active = false;
    bool m_singleShot = true;
};

ManualClock::ManualClock(const QDateTime &start)
    : m_now(start)
{ }

ManualClock::~ManualClock() = default;

ClockTimer *ManualClock::createTimer(QObject *parent)
{
    auto *timer = new Timer(this, parent);
    m_timers.emplace_back(timer);
    return timer;
}

void ManualClock::advance(int milliseconds)
{
    const QDateTime target = m_now.addMSecs(milliseconds);
    for (;;) {
        std::erase_if(m_timers, [](const QPointer<Timer> &timer) { return timer.isNull(); });
        Timer *next = nullptr;
        for (const QPointer<Timer> &timer : m_timers) {
            if (timer->m_active && timer->m_deadline <= target
                && (!next || timer->m_deadline < next->m_deadline))
                next = timer.data();
        }
        if (!next)
            break;
        m_now = std::max(m_now, next->m_deadline);
        if (next->m_singleShot)
            next->m_active = false;
        else
            next->m_deadline = m_now.addMSecs(std::max(1, next->m_interval));
        Q_EMIT next->timeout();
    }
    m_now = target;
}
