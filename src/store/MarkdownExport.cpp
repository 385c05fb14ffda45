// Writing notes out as Markdown files: one note to a chosen file, several side
// by side, or a tree of directories and ".md" files that mirrors the folders.

#include "store/MarkdownExport.h"

#include "platform/FileAccess.h"
#include "store/AttachmentFiles.h"
#include "store/FolderTree.h"
#include "store/Store.h"
#include "store/StoreText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using namespace Qt::Literals::StringLiterals;

QString exportTr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

bool pathTaken(const QString &path)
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
    return StoreText::safeFileName(name, int(StoreText::fileNameByteLimit - utf8Size(suffix)))
           + suffix;
}

// " 2", " 3" … from the second candidate on; nothing for the first.
QString numberSuffix(int number)
{
    return number > 1 ? QLatin1Char(' ') + QString::number(number) : QString();
}

// The first path in folder named stem (made safe), a number and extension
// that is neither in used nor taken on disk.
QString freePath(const QDir &folder, const QString &stem, const QString &extension,
                 const QSet<QString> &used)
{
    for (int number = 1;; ++number) {
        const QString path = folder.filePath(safeName(stem, numberSuffix(number) + extension));
        if (!used.contains(path) && !pathTaken(path))
            return path;
    }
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
    QString reason;
    if (!FileAccess::makeFolder(directory, &reason)) {
        *error = exportTr("Non riesco a creare la cartella %1: %2")
                         .arg(QDir::toNativeSeparators(directory), reason);
        return std::nullopt;
    }
    const QDir parent(directory);
    for (int number = 1;; ++number) {
        const QString path = parent.filePath(safeName(name, numberSuffix(number)));
        if (pathTaken(path) && !isEmptyRealFolder(path))
            continue;
        if (!FileAccess::makeFolder(path, &reason)) {
            *error = exportTr("Non riesco a creare la cartella %1: %2")
                             .arg(QDir::toNativeSeparators(path), reason);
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

bool sameExportPath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The folders from the top level down to id, at most a hundred.
QList<Folder> pathTo(const QList<Folder> &folders, std::optional<QUuid> id)
{
    QList<Folder> path;
    while (id && path.size() < 100) {
        const std::optional<Folder> found = FolderTree::find(folders, *id);
        if (!found)
            break;
        path.prepend(*found);
        id = found->parentID;
    }
    return path;
}

const QRegularExpression &attachmentLinkPattern()
{
    static const QRegularExpression pattern(u"(!?)\\[([^\\]]*)\\]\\(allegato:([^)\\s]*)\\)"_s);
    return pattern;
}

// Backslashes and brackets would end or bend the link's text.
QString escapedText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'[' || c == u']')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// A link target that every Markdown reader takes as one relative file name:
// white space, control characters, brackets, parentheses and the characters
// that would start a query or a fragment are percent-encoded; other
// characters stay readable.
QString escapedTarget(const QString &target)
{
    QString escaped;
    escaped.reserve(target.size() + 8);
    for (const QChar c : target) {
        const char16_t unit = c.unicode();
        if (!c.isSpace() && unit >= 0x20 && unit != 0x7F
            && !QStringView(u"()[]<>%\\#?").contains(c)) {
            escaped += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8())
            escaped += u'%' + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return escaped;
}

std::optional<Attachment> attachmentOf(const Note &note, const QString &reference)
{
    for (const Attachment &attachment : note.attachments()) {
        if (LibraryJson::uuidText(attachment.id) == reference)
            return attachment;
    }
    return std::nullopt;
}

template<typename T>
std::optional<T> failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

// How a note's file is written: replacing whatever is at its path at once,
// or as a new file of a new export folder that is put on disk as a whole.
enum class NoteFile { Replacing, New };

// Writes the note's Markdown at path after copying its attachments into the
// same directory.
bool writeWithAttachments(const MarkdownExport::Source &source, const Note &note,
                          const QString &path, QSet<QString> &used, QString *error,
                          NoteFile kind = NoteFile::Replacing)
{
    QString reason;
    const std::optional<MarkdownExport::CopiedFiles> files = MarkdownExport::copyAttachments(
            note, source.dataFolder, QFileInfo(path).absolutePath(), used, &reason);
    const QByteArray bytes = files ? StoreText::markdown(note, *files).toUtf8() : QByteArray();
    const bool written =
            files
            && (kind == NoteFile::New ? FileAccess::writeNew(path, bytes, &reason)
                                      : FileAccess::writeAtomically(path, bytes, &reason));
    if (!written) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

} // namespace

namespace MarkdownExport {

QString exportName(const QList<Folder> &folders, std::optional<QUuid> folderID)
{
    const std::optional<Folder> exported =
            folderID ? FolderTree::find(folders, *folderID) : std::nullopt;
    return exported ? exported->name : u"Plumora – note"_s;
}

std::optional<Tree> writeTree(const Source &source, const QString &directory,
                              std::optional<QUuid> folderID, const Progress &progress,
                              QString *error)
{
    QString reason;
    const std::optional<QString> root =
            makeExportRoot(directory, exportName(source.folders, folderID), &reason);
    if (!root)
        return failed<Tree>(error, reason);

    // The notes of the export, in the store's order, with the folders that
    // lie between the export root and each of them.
    QSet<QUuid> folderIDs;
    qsizetype baseDepth = 0;
    if (folderID) {
        folderIDs.insert(*folderID);
        if (FolderTree::find(source.folders, *folderID)) {
            folderIDs.unite(FolderTree::descendants(source.folders, *folderID));
            baseDepth = pathTo(source.folders, *folderID).size();
        }
    }
    struct Planned
    {
        const Note *note;
        QString directory;
    };
    QList<Planned> plan;
    for (const Note &note : source.notes) {
        if (folderID && !(note.folderID && folderIDs.contains(*note.folderID)))
            continue;
        QString path = *root;
        const QList<Folder> levels = pathTo(source.folders, note.folderID);
        for (qsizetype level = baseDepth; level < levels.size(); ++level)
            path = QDir(path).filePath(safeName(levels.at(level).name, QString()));
        plan.append({&note, path});
    }

    // Every directory first, so that a note file can never take the name a
    // folder's directory needs.
    for (const Planned &planned : std::as_const(plan)) {
        QString reason = exportTr("fuori dalla cartella dell'esportazione");
        if (!isWithin(*root, planned.directory)
            || !FileAccess::makeFolder(planned.directory, &reason))
            return failed<Tree>(error,
                                exportTr("Non riesco a creare la cartella %1: %2")
                                        .arg(QDir::toNativeSeparators(planned.directory), reason));
    }

    QSet<QString> used;
    for (qsizetype index = 0; index < plan.size(); ++index) {
        const Planned &planned = plan.at(index);
        const QString path =
                freePath(QDir(planned.directory), planned.note->displayTitle(), u".md"_s, used);
        used.insert(path);
        if (!isWithin(*root, path))
            return failed<Tree>(error,
                                exportTr("Non riesco a scrivere fuori dalla cartella scelta: ")
                                        + QDir::toNativeSeparators(path));
        // The root is new: its files are written directly and put on disk
        // together at the end, not one by one.
        if (!writeWithAttachments(source, *planned.note, path, used, error, NoteFile::New))
            return std::nullopt;
        if (progress && !progress(int(index + 1), int(plan.size())))
            return failed<Tree>(error, exportTr("Esportazione annullata."));
    }
    QString syncReason;
    if (!FileAccess::syncFileSystem(*root, &syncReason))
        return failed<Tree>(error, exportTr("Non riesco a salvare su disco la cartella %1: %2")
                                           .arg(QDir::toNativeSeparators(*root), syncReason));
    return Tree{int(plan.size()), *root};
}

std::optional<QStringList> writeNotes(const Source &source, const QList<Note> &notes,
                                      const QString &directory, const Progress &progress,
                                      QString *error)
{
    const QDir folder(directory);
    if (!folder.exists())
        return failed<QStringList>(error, exportTr("La cartella non esiste: ")
                                                  + QDir::toNativeSeparators(directory));
    QSet<QString> used;
    QStringList written;
    for (qsizetype index = 0; index < notes.size(); ++index) {
        const Note &note = notes.at(index);
        const QString path = freePath(folder, note.displayTitle(), u".md"_s, used);
        used.insert(path);
        if (sameExportPath(path, source.libraryFile))
            return failed<QStringList>(
                    error, exportTr("Non posso scrivere sul file della libreria in uso."));
        if (!writeWithAttachments(source, note, path, used, error))
            return std::nullopt;
        written.append(path);
        if (progress && !progress(int(index + 1), int(notes.size())))
            return failed<QStringList>(error, exportTr("Esportazione annullata."));
    }
    return written;
}

bool writeNote(const Source &source, const Note &note, const QString &path, bool replace,
               QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (sameExportPath(path, source.libraryFile))
        return fail(exportTr("Non posso scrivere sul file della libreria in uso."));
    if (!replace && pathTaken(path))
        return fail(exportTr("Esiste già un file con questo nome: ")
                    + QDir::toNativeSeparators(path));
    QSet<QString> used{QFileInfo(path).absoluteFilePath()};
    return writeWithAttachments(source, note, QFileInfo(path).absoluteFilePath(), used, error);
}

QStringList referencedAttachments(const Note &note)
{
    QStringList references;
    if (note.rich) {
        for (const RichPara &para : note.rich->paras) {
            for (const RichRun &run : para.runs) {
                if (run.attachment() && !references.contains(*run.attachment()))
                    references.append(*run.attachment());
            }
        }
        return references;
    }
    for (auto it = attachmentLinkPattern().globalMatch(note.body()); it.hasNext();) {
        const QString reference = it.next().captured(3);
        if (!references.contains(reference))
            references.append(reference);
    }
    return references;
}

std::optional<CopiedFiles> copyAttachments(const Note &note, const QString &dataFolder,
                                           const QString &directory, QSet<QString> &used,
                                           QString *error)
{
    CopiedFiles files;
    const QDir folder(directory);
    for (const QString &reference : referencedAttachments(note)) {
        const std::optional<Attachment> attachment = attachmentOf(note, reference);
        if (!attachment)
            continue;
        const std::optional<QString> stored =
                AttachmentFiles::resolve(dataFolder, attachment->file);
        if (!stored || !QFileInfo(*stored).isFile())
            continue;
        const QFileInfo named(attachment->name);
        const QString extension = named.suffix().isEmpty() ? QString() : u'.' + named.suffix();
        const QString target = freePath(folder, named.completeBaseName(), extension, used);
        used.insert(target);
        QString reason;
        if (!FileAccess::copyAtomically(*stored, target, &reason))
            return failed<CopiedFiles>(error, exportTr("Non riesco a copiare l'allegato “%1”: %2")
                                                      .arg(attachment->name, reason));
        files.insert(reference, QFileInfo(target).fileName());
    }
    return files;
}

QString attachmentLink(const QString &name, const QString &target, bool image)
{
    return (image ? u"!["_s : u"["_s) + escapedText(name) + u"]("_s + escapedTarget(target) + u')';
}

} // namespace MarkdownExport

// ----- The store's export operations -----

std::optional<int> Store::exportMarkdown(const QString &directory, std::optional<QUuid> folderID,
                                         QString *error)
{
    const std::optional<MarkdownExport::Tree> tree =
            MarkdownExport::writeTree(markdownSource(), directory, folderID, {}, error);
    return tree ? std::optional<int>(tree->notes) : std::nullopt;
}

bool Store::exportNote(const QUuid &id, const QString &path, ExistingFile existing, QString *error)
{
    const std::optional<Note> found = note(id);
    if (!found) {
        if (error)
            *error = exportTr("La nota non esiste più.");
        return false;
    }
    return MarkdownExport::writeNote(markdownSource(), *found, path,
                                     existing == ExistingFile::Replace, error);
}

MarkdownExport::Source Store::markdownSource() const
{
    return {m_folders, m_notes, QFileInfo(libraryFilePath()).absolutePath(), libraryFilePath()};
}
