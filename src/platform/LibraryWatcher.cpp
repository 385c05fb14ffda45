#include "platform/LibraryWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

LibraryWatcher::LibraryWatcher(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LibraryWatcher::handleEvent);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LibraryWatcher::handleEvent);
}

LibraryWatcher::~LibraryWatcher() = default;

void LibraryWatcher::setPresentedItemURL(const QString &path)
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_path = path;
    m_ownWrite.reset();
    if (m_path.isEmpty())
        return;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    rewatchFile();
}

void LibraryWatcher::rewatchFile()
{
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
}

void LibraryWatcher::handleEvent()
{
    if (m_path.isEmpty())
        return;
    rewatchFile();
    const std::optional<FileStamp> now = FileStamp::of(m_path);
    if (now && m_ownWrite && *now == *m_ownWrite)
        return;
    Q_EMIT presentedItemDidChange();
    onChange();
}
