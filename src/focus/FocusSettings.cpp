/*
 * Reads the focus values afresh on each call, handing over the default to use, and keeps no copy
 * that could go stale after a change.
 */
#include "focus/FocusSettings.h"

#include "platform/Settings.h"

bool FocusSettings::dim(const Settings &settings)
{
    return settings.boolValue(dimKey, true);
}

bool FocusSettings::typewriter(const Settings &settings)
{
    return settings.boolValue(typewriterKey, false);
}

int FocusSettings::goal(const Settings &settings)
{
    return settings.intValue(goalKey, defaultGoal);
}

int FocusSettings::minutes(const Settings &settings)
{
    return settings.intValue(minutesKey, defaultMinutes);
}

QString FocusSettings::unitRaw(const Settings &settings)
{
    return settings.stringValue(unitKey, QStringLiteral("words"));
}

// Interprets the same text that unitRaw() returns, so both share one default.
GoalUnit FocusSettings::unit(const Settings &settings)
{
    return GoalUnits::read(unitRaw(settings));
}

const QList<int> &FocusSettings::minutePresets()
{
    static const QList<int> presets{15, 25, 50, 90};
    return presets;
}
