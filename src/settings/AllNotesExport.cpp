#include "settings/AllNotesExport.h"

#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString exportName = QStringLiteral("Plumora – note");

// The folder the store is going to write into: the first of "Plumora – note",
// "Plumora – note 2" … that is missing or an empty folder.
QString nextExportFolder(const QString &directory)
{
    const QDir parent(directory);
    for (int number = 1;; ++number) {
        const QString name =
                number == 1 ? exportName : exportName + QLatin1Char(' ') + QString::number(number);
        const QString path = parent.filePath(name);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
        if (info.isDir() && !info.isSymLink()
            && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot))
            return path;
    }
}

} // namespace

std::optional<ExportedNotes> exportAllNotes(Store &store, const QString &directory, QString *error)
{
    const QString folder = nextExportFolder(directory);
    const std::optional<int> written = store.exportMarkdown(directory, std::nullopt, error);
    if (!written)
        return std::nullopt;
    return ExportedNotes{*written, QDir(folder).absolutePath()};
}
