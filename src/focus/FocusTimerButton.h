#pragma once

// The displays of the focus timer: a ring and the time left, redrawn every
// second, and the timer button of the editor that opens the timer panel.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class ClockTimer;
class FocusRing;
class FocusSession;
class QLabel;
class Settings;

// A ring and a text: the time left while the countdown is active (in the
// text colour), an idle text otherwise (in the secondary colour).
class TimerLabel : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        qreal ringSize = 16;
        qreal textSize = 12;
        int spacing = 6;
    };

    TimerLabel(FocusSession &session, const Look &look, std::function<QString()> idleText,
               QWidget *parent = nullptr);

    FocusRing *ring() const { return m_ring; }
    QLabel *text() const { return m_text; }
    // Reads the session again; the label also does so once a second.
    void refresh();
    // The time left in words for readers, to the minute ("Restano 25
    // minuti", "In pausa, restano 3 minuti"); empty while idle.
    QString spoken() const { return m_spoken; }

Q_SIGNALS:
    void spokenChanged(const QString &spoken);

protected:
    void changeEvent(QEvent *event) override;

private:
    FocusSession &m_session;
    std::function<QString()> m_idleText;
    ClockTimer *m_redraw;
    FocusRing *m_ring;
    QLabel *m_text;
    QString m_spoken;
};

// The timer button of the editor's action bar: the ring and the time left,
// or "Timer" while idle; a click opens the timer panel.
class FocusTimerButton : public QAbstractButton
{
    Q_OBJECT

public:
    FocusTimerButton(FocusSession &session, Settings &settings, QWidget *parent = nullptr);

    TimerLabel *label() const { return m_label; }
    // The open timer panel, if any.
    QWidget *panel() const { return m_panel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openPanel();

    FocusSession &m_session;
    Settings &m_settings;
    TimerLabel *m_label;
    QPointer<QWidget> m_panel;
};
