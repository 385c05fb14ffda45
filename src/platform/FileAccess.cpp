#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QLockFile>
#include <QSaveFile>

#include <sys/stat.h>

QDateTime FileStamp::modified() const
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::UTC);
}

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

ContentFingerprint ContentFingerprint::of(const QByteArray &bytes)
{
    return {bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 0x51ed270b)};
}

namespace FileAccess {

std::optional<QByteArray> readAll(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error,
                     quint64 *writtenInode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    struct stat info
    {
    };
    if (writtenInode)
        *writtenInode = ::fstat(file.handle(), &info) == 0 ? quint64(info.st_ino) : 0;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> moveAside(const QString &path, const QString &stem, const QString &suffix,
                                 QString *error, const QString &intoFolder)
{
    const QDir folder = intoFolder.isEmpty() ? QFileInfo(path).dir() : QDir(intoFolder);
    QString lastError;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        QString name = stem;
        if (attempt > 1)
            name += QLatin1Char('-') + QString::number(attempt);
        name += suffix;
        const QString target = folder.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // QFile::rename refuses a target that exists.
        QFile file(path);
        if (file.rename(target))
            return target;
        lastError = file.errorString();
        break;
    }
    if (error)
        *error = lastError.isEmpty() ? QStringLiteral("nessun nome libero") : lastError;
    return std::nullopt;
}

bool moveToTrash(const QString &path, QString *error)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace FileAccess

FolderWriteLock::FolderWriteLock(const QString &folder)
    : m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(lockFileName())))
{
    // A save takes well under this; an older lock is a crashed writer's.
    m_lock->setStaleLockTime(60 * 1000);
}

FolderWriteLock::~FolderWriteLock() = default;

bool FolderWriteLock::tryLock(int timeoutMs)
{
    return m_lock->tryLock(timeoutMs);
}

void FolderWriteLock::unlock()
{
    m_lock->unlock();
}

QString FolderWriteLock::errorText() const
{
    switch (m_lock->error()) {
    case QLockFile::NoError:
        return {};
    case QLockFile::LockFailedError:
        return QStringLiteral("la libreria è in uso da un'altra copia del programma");
    case QLockFile::PermissionError:
        return QStringLiteral("permesso negato nella cartella della libreria");
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("errore sconosciuto");
}
