#include "platform/CloudDrive.h"

#include <QDir>
#include <QFileInfo>

namespace CloudDrive {

std::optional<QString> documentsRoot()
{
    const QString root = qEnvironmentVariable("PLUMORA_CLOUD_ROOT");
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return std::nullopt;
    return QDir::cleanPath(root);
}

bool startDownloading(const QString &)
{
    return false;
}

QString placeholderPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".icloud"));
}

} // namespace CloudDrive
