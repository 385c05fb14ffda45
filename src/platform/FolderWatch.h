#pragma once

#include <QFileInfoList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class ClockTimer;
class QFileSystemWatcher;

// A folder that sync tools write into from other computers, watched: quiet()
// comes once the folder changed and then stayed still for a while, so that
// a sync tool's burst of files is read once it is done. look() starts each
// reading of the folder: it ends a wait under way, watches the folder again
// (one made again after it went away is another folder to the system) and
// gives its files, or nothing while it is not there: a disk not mounted
// says nothing of what the folder held.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    // What becomes of other folders watched alongside when the folder is
    // watched anew: they stay, or only the folder is watched after.
    enum class Others { Stay, Go };

    FolderWatch(Clock &clock, int quietMs, Others others, QObject *parent = nullptr);

    void watch(const QString &folder);
    std::optional<QFileInfoList> look(const QString &folder);

Q_SIGNALS:
    void quiet();

private:
    ClockTimer *m_timer = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    const Others m_others;
};
