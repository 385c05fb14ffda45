#pragma once

// The settings of the focus tools, read with their defaults.

#include "focus/GoalUnit.h"

#include <QString>

class Settings;

struct FocusSettings
{
    static inline const QString dimKey = QStringLiteral("focusDim");
    static inline const QString typewriterKey = QStringLiteral("focusTypewriter");
    static inline const QString goalKey = QStringLiteral("focusGoal");
    static inline const QString minutesKey = QStringLiteral("focusMinutes");
    static inline const QString unitKey = QStringLiteral("focusGoalUnit");

    static constexpr int defaultGoal = 250;
    static constexpr int defaultMinutes = 25;
    // The range and step of the timer length, the same as the settings
    // window's stepper of "focusMinutes" has.
    static constexpr int minimumMinutes = 1;
    static constexpr int maximumMinutes = 240;
    static constexpr int minutesStep = 5;

    static bool dim(const Settings &settings);
    static bool typewriter(const Settings &settings);
    // 0 or less: no goal.
    static int goal(const Settings &settings);
    static int minutes(const Settings &settings);
    static GoalUnit unit(const Settings &settings);
    static QString unitRaw(const Settings &settings);
    // The timer length presets, in minutes.
    static const QList<int> &minutePresets();
};
