#include "platform/LibraryWatcher.h"

#include "platform/SyncConflictNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QtDebug>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// What the folder reports: entries coming, going and being renamed (an atomic
// replace renames a new file over the old one), written whole, and the folder
// itself leaving.
constexpr uint32_t folderEvents = IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE
                                  | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// How a sync tool's conflict copy of the file arrives: renamed into place,
// or written there.
constexpr uint32_t copyArrives = IN_MOVED_TO | IN_CLOSE_WRITE;
// What the file reports: written in place, touched, renamed or removed.
constexpr uint32_t fileEvents = IN_ATTRIB | IN_MODIFY | IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

LibraryWatcher::LibraryWatcher(QObject *parent)
    : QObject(parent)
    , m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_inotify < 0) {
        qWarning("Plumora: the library file cannot be watched: %s", strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(Reading::Report); });
}

LibraryWatcher::~LibraryWatcher()
{
    delete m_notifier;
    if (m_inotify >= 0)
        close(m_inotify);
}

void LibraryWatcher::setPresentedItemURL(const QString &path)
{
    unwatch();
    m_path = path;
    m_ownWrite.reset();
    if (m_path.isEmpty() || m_inotify < 0)
        return;
    const QFileInfo info(m_path);
    m_fileName = QFile::encodeName(info.fileName());
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir())
        m_folderWatch =
                inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), folderEvents);
    rewatchFile();
}

void LibraryWatcher::unwatch()
{
    if (m_inotify < 0)
        return;
    for (int *watch : {&m_folderWatch, &m_fileWatch}) {
        if (*watch >= 0)
            inotify_rm_watch(m_inotify, *watch);
        *watch = -1;
    }
    drainEvents(); // what the old watches still had to say
}

// An atomic replace leaves the watch on the old file: the watch moves to the
// file now at the path (the same watch when it is the same file).
void LibraryWatcher::rewatchFile()
{
    if (m_path.isEmpty() || m_inotify < 0)
        return;
    const int watch =
            inotify_add_watch(m_inotify, QFile::encodeName(m_path).constData(), fileEvents);
    if (watch < 0 || watch == m_fileWatch)
        return;
    if (m_fileWatch >= 0)
        inotify_rm_watch(m_inotify, m_fileWatch);
    m_fileWatch = watch;
}

bool LibraryWatcher::drainEvents()
{
    if (m_inotify < 0)
        return false;
    bool concernsFile = false;
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t length = read(m_inotify, buffer.data(), buffer.size());
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->wd == m_fileWatch) {
                concernsFile = true;
                if (event->mask & IN_IGNORED)
                    m_fileWatch = -1; // the file is gone
            } else if (event->wd == m_folderWatch) {
                if (event->mask & IN_IGNORED)
                    m_folderWatch = -1;
                if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                    || (event->len > 0 && m_fileName == event->name))
                    concernsFile = true;
                else if (event->len > 0 && (event->mask & copyArrives)
                         && SyncConflictNames::isCopyOf(QFile::decodeName(event->name),
                                                        QFile::decodeName(m_fileName)))
                    m_copyArrived = true;
            }
            // Anything else comes from a watch already given up.
        }
    }
    return concernsFile;
}

void LibraryWatcher::readEvents(Reading reading)
{
    if (!drainEvents() && !m_copyArrived)
        return;
    rewatchFile();
    drainEvents(); // the old file's watch, just given up, says so
    // A conflict copy that came is told even when the file is as written.
    const bool copyArrived = std::exchange(m_copyArrived, false);
    if (!copyArrived && !changedByOthers())
        return;
    if (reading == Reading::Report) {
        report();
        return;
    }
    QMetaObject::invokeMethod(
            this,
            [this, copyArrived] {
                if (!isPaused() && (copyArrived || changedByOthers()))
                    report();
            },
            Qt::QueuedConnection);
}

bool LibraryWatcher::changedByOthers() const
{
    if (m_path.isEmpty())
        return false;
    const std::optional<FileStamp> now = FileStamp::of(m_path);
    return !(now && m_ownWrite && *now == *m_ownWrite);
}

void LibraryWatcher::report()
{
    Q_EMIT presentedItemDidChange();
    onChange();
}

void LibraryWatcher::pauseForOwnWrite()
{
    if (++m_pauses == 1 && m_notifier)
        m_notifier->setEnabled(false);
}

void LibraryWatcher::resumeAfterOwnWrite()
{
    if (m_pauses == 0 || --m_pauses > 0)
        return;
    if (m_notifier)
        m_notifier->setEnabled(true);
    readEvents(Reading::Queue);
}
