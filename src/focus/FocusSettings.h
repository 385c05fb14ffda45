#pragma once

// The settings of the focus tools, read with their defaults.

#include "focus/GoalUnit.h"
#include "settings/Preferences.h"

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
    // The range and step of the timer length: the same in the timer panel
    // and in the settings window.
    static constexpr int minimumMinutes = Preferences::focusMinutesMin;
    static constexpr int maximumMinutes = Preferences::focusMinutesMax;
    static constexpr int minutesStep = Preferences::focusMinutesStep;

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
