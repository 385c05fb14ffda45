#pragma once

// The command that brings PDF files in from the file dialog: it asks for one
// or more PDFs, imports them into the PDF library and, once every chosen
// file has been handled, calls back once with the id of the first one that
// came in. Cancelling the dialog, or a choice of which nothing came in, does
// not call back; files that could not be imported are named in a message.

#include <QStringList>
#include <QUuid>

#include <functional>

class PDFLibrary;
class QWidget;
class Store;

namespace PDFImportCommand {

using Imported = std::function<void(const QUuid &)>;
// Asks for the files; an empty list when the user cancels.
using ChooseFiles = std::function<QStringList(QWidget *parent)>;

// The file dialog for PDF files, several at a time.
QStringList chooseWithDialog(QWidget *parent);

// Imports into the shared library of the store's data folder.
void run(const Store &store, QWidget *parent, Imported imported);
void run(PDFLibrary &library, QWidget *parent, Imported imported,
         const ChooseFiles &choose = chooseWithDialog);

} // namespace PDFImportCommand
