#include "app/EmergencyCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Inside a copy's folder once the user has been told about it.
QString toldMarkName()
{
    return QStringLiteral(".mostrata");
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
        QString name = folderPrefix() + stamp;
        for (int n = 2; dir.exists(name); ++n)
            name = folderPrefix() + stamp + QStringLiteral(" %1").arg(n);
        if (!dir.mkpath(name))
            continue;
        const QString folder = dir.filePath(name);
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
        const QFileInfoList found = QDir(place).entryInfoList(
                {folderPrefix() + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &folder : found) {
            const QString mark = QDir(folder.absoluteFilePath()).filePath(toldMarkName());
            if (folder.isSymLink() || QFileInfo::exists(mark))
                continue;
            untold.append(folder.absoluteFilePath());
            QFile markFile(mark);
            (void)markFile.open(QIODevice::WriteOnly);
        }
    }
    return untold;
}
