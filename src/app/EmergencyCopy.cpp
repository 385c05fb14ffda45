#include "app/EmergencyCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Inside a copy's folder once the user has been told about it.
constexpr char toldMarkName[] = ".mostrata";

// A folder descriptor closed when it goes.
class OpenFolder
{
public:
    OpenFolder(int at, const QByteArray &name)
        : m_fd(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    { }
    ~OpenFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    int fd() const { return m_fd; }
    std::optional<struct stat> info() const
    {
        struct stat info
        {
        };
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
            return std::nullopt;
        return info;
    }

private:
    int m_fd;
};

// Whether others than the user may put things in the place (the temporary
// folder, say): a copy found there is only taken for the user's when no one
// else may even look into it.
bool isShared(const struct stat &place)
{
    return place.st_uid != ::geteuid() || (place.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A copy's folder as this program makes it: a folder, not a link to one, of
// the user's own, and private where the place is shared.
bool isOwnCopy(const struct stat &folder, bool inSharedPlace)
{
    return S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid()
           && (!inSharedPlace || (folder.st_mode & (S_IRWXG | S_IRWXO)) == 0);
}

} // namespace

QStringList EmergencyCopy::places(const QString &libraryFolder)
{
    QStringList places;
    for (const QString &place :
         {libraryFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QDir::tempPath()}) {
        const QString clean = QDir::cleanPath(place);
        if (!place.isEmpty() && !places.contains(clean))
            places.append(clean);
    }
    return places;
}

std::optional<QString> EmergencyCopy::write(const QStringList &places, const Fill &fill)
{
    const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (const QString &place : places) {
        QDir dir(place);
        if (!dir.mkpath(QStringLiteral(".")))
            continue;
        // Made here and now, for the user alone: a name already taken, by a
        // link or a folder someone else made, is never written into.
        QString folder;
        for (int n = 1; folder.isEmpty() && n < 100; ++n) {
            const QString name =
                    folderPrefix() + stamp + (n > 1 ? QStringLiteral(" %1").arg(n) : QString());
            const QString path = dir.filePath(name);
            if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
                folder = path;
            else if (errno != EEXIST)
                break;
        }
        if (folder.isEmpty())
            continue;
        if (fill(folder))
            return folder;
        QDir(folder).removeRecursively();
    }
    return std::nullopt;
}

QStringList EmergencyCopy::takeUntold(const QStringList &places)
{
    QStringList untold;
    for (const QString &place : places) {
        const OpenFolder placeFolder(AT_FDCWD, QFile::encodeName(place));
        const std::optional<struct stat> placeInfo = placeFolder.info();
        if (!placeInfo)
            continue;
        const bool shared = isShared(*placeInfo);
        const QStringList names = QDir(place).entryList(
                {folderPrefix() + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            // Opened without following a link, and looked at as opened.
            const OpenFolder folder(placeFolder.fd(), QFile::encodeName(name));
            const std::optional<struct stat> info = folder.info();
            if (!info || !isOwnCopy(*info, shared))
                continue;
            // Anything at the mark's name, a link included, means told. The
            // mark is made new, never through something already there.
            struct stat mark
            {
            };
            if (::fstatat(folder.fd(), toldMarkName, &mark, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            const int made = ::openat(folder.fd(), toldMarkName,
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (made >= 0)
                ::close(made);
            else if (errno == EEXIST)
                continue;
            untold.append(QDir(place).filePath(name));
        }
    }
    return untold;
}
