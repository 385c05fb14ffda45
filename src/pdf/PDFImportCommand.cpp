#include "pdf/PDFImportCommand.h"

#include "appearance/FileChooser.h"
#include "pdf/PDFDialogs.h"
#include "pdf/PDFImportJob.h"
#include "pdf/PDFLibrary.h"

#include <QCoreApplication>

namespace PDFImportCommand {

QStringList chooseWithDialog(QWidget *parent)
{
    return FileChooser::openFiles(
            parent,
            QCoreApplication::translate(
                    "PDFImportCommand",
                    "Scegli i PDF da aprire in Plumora: vengono copiati nella cartella dell'app."),
            QCoreApplication::translate("PDFImportCommand", "PDF (*.pdf *.PDF)"));
}

void run(const Store &store, QWidget *parent, Imported imported)
{
    run(PDFLibrary::shared(store), parent, std::move(imported));
}

void run(PDFLibrary &library, QWidget *parent, Imported imported, const ChooseFiles &choose)
{
    const QStringList files = choose ? choose(parent) : QStringList();
    if (files.isEmpty())
        return;
    PDFImportJob *job = library.importFiles(files);
    PDFDialogs::follow(job, parent);
    QObject::connect(job, &PDFImportJob::finished, job,
                     [imported = std::move(imported)](const PDFImportReport &report) {
                         if (!report.imported.isEmpty() && imported)
                             imported(report.imported.first());
                     });
}

} // namespace PDFImportCommand
