#pragma once

// The popovers of the focus tools: the goal panel of the focus bar's length
// display and the timer panel of the timer button.

#include "focus/FocusControls.h"
#include "focus/GoalUnit.h"

#include <QUuid>
#include <QWidget>

class ChoiceRow;
class ClockTimer;
class FocusButton;
class FocusRing;
class FocusSession;
class NumberField;
class ProgressTrack;
class QLabel;
class Settings;
class Store;

// Shows how long the note is in the chosen unit and sets the goal: the
// unit, a preset, a number of one's own, or none. Everything is written to
// the settings at once.
class GoalPanel : public FocusPanel
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 360;

    GoalPanel(Settings &settings, Store &store, const QUuid &noteID, QWidget *parent = nullptr);

    ChoiceRow *unitPicker() const { return m_units; }
    ChoiceRow *goalChips() const { return m_goals; }
    NumberField *customGoal() const { return m_custom; }
    QLabel *countLabel() const { return m_count; }
    QLabel *goalLabel() const { return m_goalText; }
    QLabel *footnote() const { return m_footnote; }
    ProgressTrack *progressBar() const { return m_progress; }

    // The user picks a unit: the goal is carried over, then the unit stored.
    void pickUnit(GoalUnit unit);

protected:
    void restyle() override;

private:
    void refresh();

    Settings &m_settings;
    Store &m_store;
    QUuid m_noteID;
    QLabel *m_title;
    ChoiceRow *m_units;
    QLabel *m_count;
    QLabel *m_goalText;
    ProgressTrack *m_progress;
    ChoiceRow *m_goals;
    QLabel *m_customCaption;
    NumberField *m_custom;
    QLabel *m_footnote;
};

// Shows the countdown large, starts, pauses, resumes and stops it, and sets
// the length of the next countdown.
class TimerPanel : public FocusPanel
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 330;

    TimerPanel(FocusSession &session, Settings &settings, QWidget *parent = nullptr);

    QLabel *clockLabel() const { return m_clock; }
    QLabel *stateLabel() const { return m_state; }
    FocusButton *mainButton() const { return m_main; }
    FocusButton *stopButton() const { return m_stop; }
    ChoiceRow *lengths() const { return m_lengths; }
    NumberField *lengthField() const { return m_length; }
    FocusRing *ring() const { return m_ring; }

protected:
    void restyle() override;

private:
    void refresh();

    FocusSession &m_session;
    Settings &m_settings;
    ClockTimer *m_redraw;
    FocusRing *m_ring;
    QLabel *m_clock;
    QLabel *m_state;
    FocusButton *m_main;
    FocusButton *m_stop;
    QLabel *m_caption;
    ChoiceRow *m_lengths;
    NumberField *m_length;
};
