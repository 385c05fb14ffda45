/*
 * Rebuilds the split pane state from stored JSON values, each checked on its own, so one bad value
 * does not disturb the others.
 */
#include "store/SplitSettings.h"

#include "platform/Settings.h"

#include <cmath>

SplitSettings SplitSettings::read(const Settings &settings)
{
    SplitSettings split;
    split.open = flag(settings.value(openKey));
    split.item = paneItem(settings.value(itemKey));
    split.primary = primaryItem(settings.value(primaryKey));
    split.stacked = flag(settings.value(stackedKey));
    split.swapped = flag(settings.value(swappedKey));
    split.ratio = dividerRatio(settings.value(ratioKey));
    return split;
}

bool SplitSettings::flag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

std::optional<PaneItem> SplitSettings::paneItem(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return PaneItem::parse(value.toString());
}

std::optional<PaneItem> SplitSettings::primaryItem(const QJsonValue &value)
{
    const std::optional<PaneItem> item = paneItem(value);
    // An absent item passes through as absent, so callers cannot tell a refused note from a
    // missing value.
    if (item && item->kind == PaneItem::Kind::Note)
        return std::nullopt;
    return item;
}

double SplitSettings::dividerRatio(const QJsonValue &value)
{
    if (!value.isDouble())
        return defaultRatio;
    const double ratio = value.toDouble();
    // The bounds themselves are accepted: 0.18 and 0.82 stay, while 0.9 becomes 0.5 and is not
    // clamped to 0.82.
    if (!std::isfinite(ratio) || ratio < minRatio || ratio > maxRatio)
        return defaultRatio;
    return ratio;
}
