#pragma once

// The PDF gallery's window-modal questions: renaming a document, moving it
// to the trash, and what an import could not bring in. Each dialog deletes
// itself when closed.

#include <QString>

#include <functional>

class PDFImportJob;
class QDialog;
class QMessageBox;
class QuestionSheet;
class QWidget;
struct PDFImportReport;

namespace PDFDialogs {

// "Rinomina il PDF", the field holding the current title; "Rinomina" hands
// the typed text to rename, "Annulla" does nothing.
QDialog *openRename(QWidget *parent, const QString &title,
                    std::function<void(const QString &)> rename);

// "Eliminare “title”?"; "Elimina" runs remove, "Annulla" does nothing.
QuestionSheet *openDelete(QWidget *parent, const QString &title, std::function<void()> remove);
QString deleteTitle(const QString &title);

// An operation on a document failed; the message says why.
QMessageBox *openFailure(QWidget *parent, const QString &title, const QString &message);

// What an import did not bring in; nothing is shown when every file came.
QMessageBox *openImportProblems(QWidget *parent, const PDFImportReport &report);

// While an import of large files copies (minimumBytes together or more), a
// progress window with a button that stops it; when the import ends, the
// message of what was left out.
void follow(PDFImportJob *job, QWidget *parent, qint64 minimumBytes = -1);

} // namespace PDFDialogs
