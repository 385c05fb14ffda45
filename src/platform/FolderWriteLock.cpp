#include "platform/FolderWriteLock.h"

#include "platform/FileAccess.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString hostName()
{
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? QString::fromLocal8Bit(name) : QString();
}

} // namespace

FolderWriteLock::FolderWriteLock(const QString &folder)
    : m_path(QDir(folder).filePath(lockFileName()))
{ }

FolderWriteLock::~FolderWriteLock()
{
    unlock();
}

bool FolderWriteLock::tryLock(int timeoutMs)
{
    if (m_fd >= 0)
        return true;
    QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (int pause = 5;; pause = std::min(pause * 2, 50)) {
        if (tryOnce())
            return true;
        if (m_failure != Failure::Held || deadline.hasExpired())
            return false;
        QThread::msleep(
                ulong(std::min<qint64>(pause, std::max<qint64>(deadline.remainingTime(), 1))));
    }
}

// One attempt: open or create the lock file and take its advisory lock
// without waiting. The file must still be the one at the path once locked: a
// holder that let go may have removed it meanwhile. Only a plain file of our
// own is ever written: a link, or a file with other names elsewhere, in the
// lock's place is removed (its name only) and a new file made.
bool FolderWriteLock::tryOnce()
{
    const QByteArray path = QFile::encodeName(m_path);
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && errno != ELOOP) {
            m_failure = Failure::System;
            m_errorCode = errno;
            return false;
        }
        struct stat opened
        {
        };
        const bool known = fd >= 0 && ::fstat(fd, &opened) == 0;
        const bool plain = known && S_ISREG(opened.st_mode) && opened.st_nlink == 1;
        if (plain)
            break;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        // Its holder let go and removed it just as it was opened: whatever
        // has the name now is someone else's, and the lock is tried again.
        if (known && S_ISREG(opened.st_mode) && opened.st_nlink == 0) {
            m_failure = Failure::Held;
            return false;
        }
        if (attempt == 3 || ::unlink(path.constData()) != 0) {
            m_failure = Failure::System;
            m_errorCode = attempt == 3 ? EEXIST : errno;
            return false;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        m_failure = code == EWOULDBLOCK ? Failure::Held : Failure::System;
        m_errorCode = code;
        return false;
    }
    struct stat opened
    {
    };
    struct stat atPath
    {
    };
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &atPath) != 0
        || opened.st_ino != atPath.st_ino || opened.st_dev != atPath.st_dev) {
        ::close(fd);
        m_failure = Failure::Held; // replaced under us: try again
        return false;
    }
    const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n'
                              + QCoreApplication::applicationName().toUtf8() + '\n'
                              + hostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0) {
        int ignored = 0;
        (void)FileAccess::writeAll(fd, holder.constData(), holder.size(), &ignored);
    }
    m_fd = fd;
    m_failure = Failure::None;
    return true;
}

void FolderWriteLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no one takes a lock on a file on its way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

QString FolderWriteLock::errorText() const
{
    switch (m_failure) {
    case Failure::None:
        return {};
    case Failure::Held:
        return QStringLiteral("la libreria è in uso da un'altra copia del programma");
    case Failure::System:
        break;
    }
    return QStringLiteral("impossibile bloccare la cartella della libreria: ")
           + FileAccess::systemErrorText(m_errorCode);
}
