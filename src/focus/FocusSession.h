#pragma once

// The focus timer: a countdown of a chosen number of minutes that is
// started, paused, resumed and stopped while writing. One instance serves
// the whole program, so every editor shows the same countdown.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class ClockTimer;
class SystemSound;

class FocusSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int tickMs = 1000;
    static constexpr double initialTotal = 25 * 60;
    // The sound theme's event played when a countdown ends.
    static inline const QString endSound = QStringLiteral("complete");

    FocusSession(Clock &clock, SystemSound &sound, QObject *parent = nullptr);

    // The program's one session, on the wall clock and the desktop's sounds.
    static FocusSession &shared();

    // The end of the running countdown; present only while it runs.
    std::optional<QDateTime> endsAt() const { return m_endsAt; }
    // The seconds that were left at the pause; present only while paused.
    std::optional<double> pausedLeft() const { return m_pausedLeft; }
    // The length of the countdown started last, in seconds.
    double total() const { return m_total; }
    // Raised when a countdown runs out; lowered by start, stop and whoever
    // dismisses the end alert.
    bool finished() const { return m_finished; }
    void setFinished(bool finished);
    // The focus bars show their quick-thought field.
    bool capturing() const { return m_capturing; }
    void setCapturing(bool capturing);

    bool running() const { return m_endsAt.has_value(); }
    bool active() const { return m_endsAt || m_pausedLeft; }
    // The seconds left at a moment: never below 0 while running, the paused
    // seconds while paused, the last length while idle.
    double left(const QDateTime &at) const;
    // The part of the countdown elapsed at a moment, 0 to 1; 0 while idle.
    double progress(const QDateTime &at) const;
    Clock &timeSource() const { return m_clock; }

    // A fresh countdown of the minutes, replacing any under way.
    void start(int minutes);
    // Start when idle, pause when running, resume when paused.
    void toggle(int minutes);
    void stop();

    // The text of the timer displays: "m:ss" below an hour, "h:mm:ss" from
    // an hour on, with the seconds rounded up.
    static QString clock(double seconds);

Q_SIGNALS:
    // One signal for any change of the countdown's state (not for ticks).
    void stateChanged();
    void finishedChanged(bool finished);
    void capturingChanged(bool capturing);

private:
    void watch();
    void unwatch();
    void tick();

    Clock &m_clock;
    SystemSound &m_sound;
    ClockTimer *m_tick = nullptr;
    std::optional<QDateTime> m_endsAt;
    std::optional<double> m_pausedLeft;
    double m_total = initialTotal;
    bool m_finished = false;
    bool m_capturing = false;
};
