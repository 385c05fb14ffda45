#include "store/KeptChanges.h"

#include "model/StorageLocation.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace KeptChanges {

QString folder()
{
    const std::optional<QString> data = StorageLocation::local().directory();
    const QString base =
            data ? *data : QDir::home().filePath(QStringLiteral(".local/share/Plumora"));
    return QDir(base).filePath(QStringLiteral("Modifiche in attesa della cartella sincronizzata"));
}

QString filePath()
{
    return QDir(folder()).filePath(QStringLiteral("library.json"));
}

bool exist()
{
    return QFileInfo::exists(filePath());
}

std::optional<Library> read(QString *error)
{
    const std::optional<QByteArray> bytes = FileAccess::readAll(filePath(), error);
    if (!bytes)
        return std::nullopt;
    return Library::fromJson(*bytes, error);
}

bool write(const Library &library, QString *error)
{
    QDir().mkpath(folder()); // a failure shows in the write
    return FileAccess::writeAtomically(filePath(), library.toJson(), error);
}

void remove()
{
    QFile::remove(filePath());
    QDir().rmdir(folder()); // only when nothing else is in it
}

} // namespace KeptChanges
