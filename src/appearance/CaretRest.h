#pragma once

#include <QDateTime>
#include <QObject>

class Clock;
class ClockTimer;

// The caret of every text field blinks while the user works, and holds still,
// shown, once no key, click or scroll has come for a while, as the desktop's
// own text fields do: a still window is not woken twice a second for a caret
// nobody watches. The next key, click or scroll starts the blink again.
//
// The blink is held through the application's caret flash time, which every
// text field follows while its caret shows.
class CaretRest : public QObject
{
    Q_OBJECT

public:
    // The desktop's own default, on GNOME and in GTK.
    static constexpr int restAfterMs = 10000;

    // Watches the whole program's input from now on.
    explicit CaretRest(Clock &clock, QObject *parent = nullptr);
    ~CaretRest() override;

    bool isResting() const { return m_resting; }

    // One for the program, with its parent the application; safe to call again.
    static void install(Clock &clock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void rest();
    void wake();

    Clock &m_clock;
    ClockTimer *m_timer;
    QDateTime m_lastInput;
    // The flash time the carets had before they were held.
    int m_flashTime = 0;
    bool m_resting = false;
};
