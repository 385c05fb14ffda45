#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

// Where attachment files live: the folder "Allegati" beside the library
// file, each file named by its attachment's id and lower-cased extension.
namespace AttachmentFiles {

inline const QString folderName = QStringLiteral("Allegati");

// The lower-cased extension of a file name ("" when it has none).
QString extension(const QString &fileName);
// "png", "jpg", "jpeg", "gif", "heic", "webp", "tiff", "bmp".
bool isImageExtension(const QString &lowerCasedExtension);
// The upper-case id text, then "." and the extension when there is one.
QString storedName(const QUuid &id, const QString &lowerCasedExtension);

// The path of a stored file inside the attachments folder of dataFolder.
// A stored name comes from the library file, which other programs may have
// written: anything but one plain file name (a "/", ".", "..", an absolute
// path, a NUL) gives nothing, like a missing file.
std::optional<QString> resolve(const QString &dataFolder, const QString &storedFileName);

// Creates the attachments folder when needed and writes the bytes
// atomically. Returns the reason (in Italian) on failure, nothing on success.
std::optional<QString> write(const QString &dataFolder, const QString &storedFileName,
                             const QByteArray &data);
// The same for a file given by its path, copied by chunks without being read
// whole; the copy appears complete or not at all.
std::optional<QString> copy(const QString &dataFolder, const QString &storedFileName,
                            const QString &sourcePath);

} // namespace AttachmentFiles
