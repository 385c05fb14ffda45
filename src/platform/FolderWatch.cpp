#include "platform/FolderWatch.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

FolderWatch::FolderWatch(Clock &clock, int quietMs, Others others, QObject *parent)
    : QObject(parent)
    , m_timer(clock.createTimer(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_others(others)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &FolderWatch::quiet);
    // Every event of a change restarts the wait.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this, quietMs] { m_timer->start(quietMs); });
}

void FolderWatch::watch(const QString &folder)
{
    const QStringList watched = m_watcher->directories();
    const bool watching =
            m_others == Others::Stay ? watched.contains(folder) : watched == QStringList{folder};
    if (watching)
        return;
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_watcher->addPath(folder);
}

std::optional<QFileInfoList> FolderWatch::look(const QString &folder)
{
    m_timer->stop();
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    watch(folder);
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}
