#pragma once

#include "model/Identifiers.h"

#include <QJsonValue>
#include <QString>

#include <optional>

class Settings;

// The split pane state as kept in the settings, read back with every value
// checked: a value of the wrong type, an item that does not parse (or, for
// the first pane, a note, which goes through the selection instead) and a
// divider ratio outside its range all read as the defaults.
struct SplitSettings
{
    static inline const QString openKey = QStringLiteral("split.open");
    static inline const QString itemKey = QStringLiteral("split.item");
    static inline const QString primaryKey = QStringLiteral("split.primary");
    static inline const QString stackedKey = QStringLiteral("split.stacked");
    static inline const QString swappedKey = QStringLiteral("split.swapped");
    static inline const QString ratioKey = QStringLiteral("split.ratio");

    static constexpr double defaultRatio = 0.5;
    static constexpr double minRatio = 0.18;
    static constexpr double maxRatio = 0.82;

    bool open = false;
    std::optional<PaneItem> item;
    std::optional<PaneItem> primary;
    bool stacked = false;
    bool swapped = false;
    double ratio = defaultRatio;

    static SplitSettings read(const Settings &settings);

    static bool flag(const QJsonValue &value);
    static std::optional<PaneItem> paneItem(const QJsonValue &value);
    static std::optional<PaneItem> primaryItem(const QJsonValue &value);
    static double dividerRatio(const QJsonValue &value);

    bool operator==(const SplitSettings &) const = default;
};
