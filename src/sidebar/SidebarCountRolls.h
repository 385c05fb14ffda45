#pragma once

#include "appearance/RollingText.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class QVariantAnimation;
class Settings;

// The sidebar's counts that are rolling after a change, one short motion
// per changed line, keyed by the line's key. Each step tells which line
// moved, so that line alone repaints, and only while it rolls.
class SidebarCountRolls : public QObject
{
    Q_OBJECT

public:
    SidebarCountRolls(const Settings &settings, QObject *parent = nullptr);

    // Rolls the line's count from `from` to `to`; a roll under way on the
    // line starts again from `from`. Counts below 1 show as no number.
    void start(const QString &key, int from, int to);
    // The rolls under way; a line without one rests.
    const QHash<QString, RollingText::Step> &steps() const { return m_steps; }
    std::optional<RollingText::Step> step(const QString &key) const;

    // The count's text as the sidebar shows it: empty below 1.
    static QString text(int count);

Q_SIGNALS:
    void stepped(const QString &key);

private:
    const Settings &m_settings;
    QHash<QString, RollingText::Step> m_steps;
    QHash<QString, QVariantAnimation *> m_motions;
};
