#pragma once

#include "model/Models.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// Writing notes out as Markdown files: a tree of directories and ".md" files
// that mirrors the folders, several notes side by side, or one note. Every
// operation works on a snapshot of the library, so it may run on a worker
// thread while the store goes on. The attachments a note's text refers to are
// copied beside its file, and its links point at the copies.
namespace MarkdownExport {

// Called after each note; returning false stops the export.
using Progress = std::function<bool(int done, int total)>;

// What an export reads, taken from the store when it begins.
struct Source
{
    QList<Folder> folders;
    QList<Note> notes; // the live notes, in stored order
    QString dataFolder; // the folder of the library file and of "Allegati"
    QString libraryFile; // never written
};

// Attachment reference (the id in upper case) to the name of its copy in the
// directory of the note's file.
using CopiedFiles = QHash<QString, QString>;

// "Plumora – note" for the whole library or a folder that no longer exists,
// else the folder's name.
QString exportName(const QList<Folder> &folders, std::optional<QUuid> folderID);

struct Tree
{
    int notes = 0;
    QString root; // the directory made for this export
};

// Every live note (no folder id) or the notes of one folder's sub-tree as
// ".md" files in a new export root inside directory, one sub-directory per
// folder level. Nothing is written outside that root and no file that was
// there before is replaced. Stops at the first failure, with the reason in
// *error; what was written stays.
std::optional<Tree> writeTree(const Source &source, const QString &directory,
                              std::optional<QUuid> folderID, const Progress &progress = {},
                              QString *error = nullptr);

// The given notes side by side in directory, named by their display titles;
// a name already used or taken by a file there gets " 2", " 3" … Returns the
// files written; stops at the first failure, with the reason in *error.
std::optional<QStringList> writeNotes(const Source &source, const QList<Note> &notes,
                                      const QString &directory, const Progress &progress = {},
                                      QString *error = nullptr);

// One note's Markdown (the store's form) at path, its attachments beside it.
// An existing file is replaced only when replace is true; the library file
// never is.
bool writeNote(const Source &source, const Note &note, const QString &path, bool replace,
               QString *error = nullptr);

// Copies the attachments that the note's text refers to into directory, each
// under its display name made safe, numbered when the name is taken by a file
// there or by a path in used (which grows). An attachment whose stored file
// is missing is left out. Stops at the first failed copy.
std::optional<CopiedFiles> copyAttachments(const Note &note, const QString &dataFolder,
                                           const QString &directory, QSet<QString> &used,
                                           QString *error = nullptr);

// The references to attachments in a note's text, in order, each once.
QStringList referencedAttachments(const Note &note);

// "![name](target)" for an image, "[name](target)" for another file. The name
// and the target are escaped so that any name keeps the link's syntax.
QString attachmentLink(const QString &name, const QString &target, bool image);

} // namespace MarkdownExport
