#include "store/AttachmentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

QString AttachmentFiles::extension(const QString &fileName)
{
    // The text after the last dot of the last path component; a leading dot
    // alone (".profile") names no extension.
    const QString last = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot + 1).toLower();
}

bool AttachmentFiles::isImageExtension(const QString &lowerCasedExtension)
{
    static const QStringList images{u"png"_qs,  u"jpg"_qs,  u"jpeg"_qs, u"gif"_qs,
                                    u"heic"_qs, u"webp"_qs, u"tiff"_qs, u"bmp"_qs};
    return images.contains(lowerCasedExtension);
}

QString AttachmentFiles::storedName(const QUuid &id, const QString &lowerCasedExtension)
{
    const QString idText = id.toString(QUuid::WithoutBraces).toUpper();
    if (lowerCasedExtension.isEmpty())
        return idText;
    return idText + QLatin1Char('.') + lowerCasedExtension;
}

std::optional<QString> AttachmentFiles::resolve(const QString &dataFolder,
                                                const QString &storedFileName)
{
    if (storedFileName.isEmpty() || storedFileName == u"." || storedFileName == u".."
        || storedFileName.contains(QLatin1Char('/')) || storedFileName.contains(QChar(0)))
        return std::nullopt;
    const QString folder = QDir(dataFolder).filePath(folderName);
    const QString path = QDir(folder).filePath(storedFileName);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return std::nullopt;
    return path;
}

std::optional<QString> AttachmentFiles::write(const QString &dataFolder,
                                              const QString &storedFileName, const QByteArray &data)
{
    const std::optional<QString> path = resolve(dataFolder, storedFileName);
    if (!path)
        return QStringLiteral("invalid file name");
    if (!QDir().mkpath(QFileInfo(*path).absolutePath()))
        return QStringLiteral("cannot create the folder %1").arg(QFileInfo(*path).absolutePath());
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
