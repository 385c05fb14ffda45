/*
 * Maps attachment names to paths in one folder and puts files there. write and copy both go
 * through prepare, which has resolve check the name and then makes the folder, before the atomic
 * step creates the file. Mind the two meanings of an empty optional: from resolve it is a refusal,
 * from the others it is success.
 */
#include "store/AttachmentFiles.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString AttachmentFiles::extension(const QString &fileName)
{
    // The text after the last dot of the last path component; a leading dot
    // alone (".profile") names no extension.
    const QString last = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1), a leading dot (0) and a trailing dot. "a/scan.tar.GZ" gives "gz", while
    // "a.b/scan" gives nothing because only "scan" is searched.
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot + 1).toLower();
}

bool AttachmentFiles::isImageExtension(const QString &lowerCasedExtension)
{
    static const QStringList images{u"png"_qs,  u"jpg"_qs,  u"jpeg"_qs, u"gif"_qs,
                                    u"heic"_qs, u"webp"_qs, u"tiff"_qs, u"bmp"_qs};
    // The comparison is case-sensitive, so "PNG" is not found; results of extension() are already
    // lowered.
    return images.contains(lowerCasedExtension);
}

QString AttachmentFiles::storedName(const QUuid &id, const QString &lowerCasedExtension)
{
    // One fixed spelling of the id matters where file names are case-sensitive. The extension is
    // appended as given, so the caller lowers it.
    const QString idText = id.toString(QUuid::WithoutBraces).toUpper();
    if (lowerCasedExtension.isEmpty())
        return idText;
    return idText + QLatin1Char('.') + lowerCasedExtension;
}

std::optional<QString> AttachmentFiles::resolve(const QString &dataFolder,
                                                const QString &storedFileName)
{
    // Only the whole names "." and ".." are refused; "a..b" passes as a plain name.
    if (storedFileName.isEmpty() || storedFileName == u"." || storedFileName == u".."
        || storedFileName.contains(QLatin1Char('/')) || storedFileName.contains(QChar(0)))
        return std::nullopt;
    const QString folder = QDir(dataFolder).filePath(folderName);
    const QString path = QDir(folder).filePath(storedFileName);
    // Checks the finished path as well, since QDir::filePath returns an absolute name without the
    // folder in front. The comparison is of path text, so neither the file nor the folder has to
    // exist yet.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return std::nullopt;
    return path;
}

namespace {

// Finds the path of a new stored file and makes its folder; the reason when
// there is none.
std::optional<QString> prepare(const QString &dataFolder, const QString &storedFileName,
                               QString &path)
{
    const std::optional<QString> resolved = AttachmentFiles::resolve(dataFolder, storedFileName);
    if (!resolved)
        return QStringLiteral("nome di file non valido");
    path = *resolved;
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder is already there, so every write can call it.
    if (!QDir().mkpath(folder))
        return QStringLiteral("non riesco a creare la cartella %1").arg(folder);
    return std::nullopt;
}

} // namespace

std::optional<QString> AttachmentFiles::write(const QString &dataFolder,
                                              const QString &storedFileName, const QByteArray &data)
{
    QString path, reason;
    // A value here means failure, so the reason is passed on before any file is touched.
    if (const auto failure = prepare(dataFolder, storedFileName, path))
        return failure;
    if (!FileAccess::writeAtomically(path, data, &reason))
        return reason;
    return std::nullopt;
}

std::optional<QString> AttachmentFiles::copy(const QString &dataFolder,
                                             const QString &storedFileName,
                                             const QString &sourcePath)
{
    QString path, reason;
    if (const auto failure = prepare(dataFolder, storedFileName, path))
        return failure;
    if (!FileAccess::copyAtomically(sourcePath, path, &reason))
        return reason;
    return std::nullopt;
}
