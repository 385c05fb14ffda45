#pragma once

// Reads the pages and annotations of a PDF file, and writes a changed set of
// annotations into a new copy of it that then replaces the file: the file's
// own bytes, as they were, with the change appended after them. Built on
// qpdf, so other programs' annotations pass through as the very objects
// they are, and the program's own get the private style entry and an
// appearance every viewer draws. Safe on any thread; the work is done by
// the PDF engine (PDFEngine.h).

#include "pdf/PDFAnnotationModel.h"
#include "platform/FileAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace PDFAnnotationFile {

// Every page's box and annotations, or nothing when the file is no PDF
// that can be read (*error says why).
std::optional<QList<PDFPageAnnotations>> read(const QString &path, QString *error = nullptr);
// The same, with what the file allows.
std::optional<PDFFileAnnotations> readWithRules(const QString &path, QString *error = nullptr);

// The bytes of the file at path with the plan applied: its own bytes with
// the change appended, or written anew when the file cannot take that and
// no signature covers it; nothing on failure, or when the file refuses
// writes.
std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan,
                                QString *error = nullptr);

// The bytes of the file at path with the annotations of other added that
// it lacks: another version of the same PDF, such as the copy a sync tool
// kept when both were annotated on two computers. An annotation counts as
// present by its name, or, without one, by its kind and place on the page;
// the file's own stay as they are. *added tells how many came; nothing when
// either file cannot be read, their pages differ, or the write fails.
std::optional<QByteArray> withAnnotationsOf(const QString &path, const QString &other, int *added,
                                            QString *error = nullptr);

// Writes the bytes into a hidden temporary file beside target, flushes them
// to disk and renames it over target, so the target is either the old file or
// the whole new one, with the permissions it had. A link at target is
// replaced, never written through. On failure the temporary file is removed,
// target is left as it was and *error says why in Italian.
bool replace(const QString &target, const QByteArray &bytes, QString *error = nullptr);
// The same under a guard, which can refuse the replace at its last moment
// (false returned, *error left as it was).
bool replace(const QString &target, const QByteArray &bytes, const FileAccess::ReplaceGuard &guard,
             QString *error = nullptr);

} // namespace PDFAnnotationFile
