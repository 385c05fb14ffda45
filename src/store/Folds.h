#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

class Settings;

// The folded entries of the sidebar: sections, folders and the block of
// folders without section. Kept under "collapsed" as an array of UUID
// strings; every assignment writes the whole set back.
class Folds : public QObject
{
    Q_OBJECT

public:
    // Starts from "collapsed"; strings that are no UUID are skipped.
    explicit Folds(Settings &settings, QObject *parent = nullptr);

    // The instance kept over the given settings (owned by them), made on
    // first use: the store and the sidebar share it through their settings.
    static Folds &of(Settings &settings);

    QSet<QUuid> collapsed() const { return m_collapsed; }
    void setCollapsed(QSet<QUuid> collapsed);
    // Unfolds a folded id and folds an unfolded one.
    void toggle(const QUuid &id);

Q_SIGNALS:
    void collapsedChanged();

private:
    Settings &m_settings;
    QSet<QUuid> m_collapsed;
};
