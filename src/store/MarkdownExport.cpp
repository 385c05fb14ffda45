// Writing notes out as Markdown files: one note to a chosen file, or a tree
// of directories and ".md" files that mirrors the folders.

#include "store/Store.h"
#include "store/StoreText.h"

#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

// The safe form of name followed by suffix, within the file name length the
// file system allows.
QString safeName(const QString &name, const QString &suffix)
{
    return Store::safeFileName(name, int(StoreText::fileNameByteLimit - utf8Size(suffix))) + suffix;
}

// " 2", " 3" … from the second candidate on; nothing for the first.
QString numberSuffix(int number)
{
    return number > 1 ? QLatin1Char(' ') + QString::number(number) : QString();
}

bool isEmptyRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink()
           && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                 | QDir::NoDotAndDotDot);
}

// A directory of its own for this export: the name itself, or the name with
// " 2", " 3" … when something is already there, so that no file written
// before is ever replaced.
std::optional<QString> makeExportRoot(const QString &directory, const QString &name, QString *error)
{
    if (!QDir().mkpath(directory) || !QFileInfo(directory).isDir()) {
        *error = tr("Non riesco a creare la cartella: ") + QDir::toNativeSeparators(directory);
        return std::nullopt;
    }
    const QDir parent(directory);
    for (int number = 1;; ++number) {
        const QString path = parent.filePath(safeName(name, numberSuffix(number)));
        if (exists(path) && !isEmptyRealFolder(path))
            continue;
        if (!parent.mkpath(path) || !QFileInfo(path).isDir()) {
            *error = tr("Non riesco a creare la cartella: ") + QDir::toNativeSeparators(path);
            return std::nullopt;
        }
        return QDir(path).absolutePath();
    }
}

// Whether path is root or lies below it, both absolute.
bool isWithin(const QString &root, const QString &path)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    return cleanPath == cleanRoot || cleanPath.startsWith(cleanRoot + QLatin1Char('/'));
}

} // namespace

std::optional<int> Store::exportMarkdown(const QString &directory, std::optional<QUuid> folderID,
                                         QString *error)
{
    QString reason;
    auto fail = [error, &reason]() -> std::optional<int> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    const std::optional<Folder> exported = folderID ? folder(*folderID) : std::nullopt;
    const QString rootName = exported ? exported->name : QStringLiteral("Plumora – note");
    const std::optional<QString> root = makeExportRoot(directory, rootName, &reason);
    if (!root)
        return fail();

    // The notes of the export, in the store's order, with the folders that
    // lie between the export root and each of them.
    QSet<QUuid> folderIDs;
    qsizetype baseDepth = 0;
    if (folderID) {
        folderIDs.insert(*folderID);
        if (exported) {
            folderIDs.unite(descendants(*folderID));
            baseDepth = folderPath(*folderID).size();
        }
    }
    struct Planned
    {
        const Note *note;
        QString directory;
    };
    QList<Planned> plan;
    for (const Note &note : m_notes) {
        if (folderID && !(note.folderID && folderIDs.contains(*note.folderID)))
            continue;
        QString path = *root;
        const QList<Folder> levels = folderPath(note.folderID);
        for (qsizetype level = baseDepth; level < levels.size(); ++level)
            path = QDir(path).filePath(safeName(levels.at(level).name, QString()));
        plan.append({&note, path});
    }

    // Every directory first, so that a note file can never take the name a
    // folder's directory needs.
    for (const Planned &planned : std::as_const(plan)) {
        if (!isWithin(*root, planned.directory) || !QDir().mkpath(planned.directory)
            || !QFileInfo(planned.directory).isDir()) {
            reason = tr("Non riesco a creare la cartella: ")
                     + QDir::toNativeSeparators(planned.directory);
            return fail();
        }
    }

    QSet<QString> written;
    for (const Planned &planned : std::as_const(plan)) {
        const QDir folder(planned.directory);
        const QString title = planned.note->displayTitle();
        QString path;
        for (int number = 1;; ++number) {
            path = folder.filePath(safeName(title, numberSuffix(number) + QStringLiteral(".md")));
            if (!written.contains(path) && !exists(path))
                break;
        }
        written.insert(path);
        if (!isWithin(*root, path)) {
            reason = tr("Non riesco a scrivere fuori dalla cartella scelta: ")
                     + QDir::toNativeSeparators(path);
            return fail();
        }
        if (!FileAccess::writeAtomically(path, markdown(*planned.note).toUtf8(), &reason))
            return fail();
    }
    return int(plan.size());
}

bool Store::exportNote(const QUuid &id, const QString &path, ExistingFile existing, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const std::optional<Note> found = note(id);
    if (!found)
        return fail(tr("La nota non esiste più."));
    if (isLiveLibraryFile(path))
        return fail(tr("Non posso scrivere sul file della libreria in uso."));
    if (existing == ExistingFile::Keep && exists(path))
        return fail(tr("Esiste già un file con questo nome: ") + QDir::toNativeSeparators(path));
    QString reason;
    if (!FileAccess::writeAtomically(path, markdown(*found).toUtf8(), &reason))
        return fail(reason);
    return true;
}
