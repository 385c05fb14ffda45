#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// A timer whose time comes from a Clock, so debounces can be tested without
// sleeping. Single-shot by default, like the debounces that use it.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;

Q_SIGNALS:
    void timeout();
};

// The source of "now" and of timers.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The timer is owned by parent.
    virtual ClockTimer *createTimer(QObject *parent) = 0;

    // The wall clock with QTimer-based timers.
    static Clock &system();
};

// A clock that only moves when told to; advancing it fires the timers that
// fall due, in order of their deadlines.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2025, 1, 1), QTime(12, 0),
                                                            Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    ClockTimer *createTimer(QObject *parent) override;

    void advance(int milliseconds);
    void setNow(const QDateTime &now) { m_now = now; }

private:
    class Timer;
    friend class Timer;
    QDateTime m_now;
    std::vector<QPointer<Timer>> m_timers;
};
