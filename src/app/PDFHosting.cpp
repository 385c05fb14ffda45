/*
 * Connects the PDF library to the services and to the application's quitting signal. The import,
 * gallery and reader callbacks fetch the store when called, so they need it to exist by then.
 * Annotations that could not be written are offered through three functions, which list them,
 * retry them and save copies; each answers with one line of text per document that still fails,
 * and an empty list means nothing is left.
 */
#include "app/PDFHosting.h"

#include "app/PlumoraApp.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFEngineModule.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFImportCommand.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderView.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

void hostPDF(PlumoraApp &app)
{
    // The PDF page is built ahead of its first showing and opens the PDF
    // read last: the module that reads it is loaded on a worker meanwhile,
    // not on the interface thread then.
    if (!app.settings().stringValue(PDFKeys::open).isEmpty())
        PDFEngineModule::loadInBackground();
    // The callbacks below each keep a copy of this function, since they outlive the call to
    // hostPDF; only the parent widget differs between them.
    auto importPDF = [&app](QWidget *parent, const std::function<void(const QUuid &)> &done) {
        PDFImportCommand::run(*app.store(), parent, done);
    };
    app.services().importPDF = [&app, importPDF](std::function<void(const QUuid &)> done) {
        importPDF(app.mainWindow(), done);
    };
    app.services().views.pdfHome = [&app, importPDF](ShellViews::IdCallback openBesideNote,
                                                     QWidget *parent) -> QWidget * {
        return new PDFHome(PDFLibrary::shared(*app.store()), app.settings(), importPDF,
                           std::move(openBesideNote), parent);
    };
    app.services().views.pdfReader = [&app](const QUuid &id, QWidget *parent) -> QWidget * {
        return new PDFReaderView(PDFLibrary::shared(*app.store()), id, app.settings(), parent);
    };
    // Annotations that could not be written keep the program from quitting
    // unasked.
    const auto documents = []() -> PDFDocuments * {
        // Asks for the library only if something has already made it: a question about unsaved
        // work must not build one. Null then counts as nothing unsaved.
        PDFLibrary *made = PDFLibrary::sharedIfMade();
        return made ? &made->documents() : nullptr;
    };
    const auto line = [](const PDFReaderDocument &document, const QString &error) {
        // Both values go in by one arg() call, so a title that contains "%2" is not filled in with
        // the error.
        return QCoreApplication::translate("PDFHosting", "Le annotazioni di «%1»: %2")
                .arg(document.title(), error);
    };
    const auto unsavedPDFs = [documents, line] {
        QStringList lines;
        if (PDFDocuments *open = documents()) {
            for (const PDFReaderDocument *document : open->unsaved())
                lines.append(line(*document, document->writeError()));
        }
        return lines;
    };
    UnsavedDocuments pdfs;
    pdfs.unsaved = unsavedPDFs;
    pdfs.retry = [documents, unsavedPDFs] {
        if (PDFDocuments *open = documents())
            open->flushAll();
        // Listed afresh after the flush, so only documents that failed again are reported.
        return unsavedPDFs();
    };
    pdfs.saveCopies = [documents, line](const QString &folder) {
        QStringList failed;
        PDFDocuments *open = documents();
        const QList<PDFReaderDocument *> unsaved =
                open ? open->unsaved() : QList<PDFReaderDocument *>();
        for (const PDFReaderDocument *document : unsaved) {
            // Named after the title, which is no path: slashes and leading dots go.
            QString stem = document->title();
            // For example, "../a/b" becomes "..-a-b" here and "-a-b" once the leading dots are
            // gone. A title such as "..." leaves nothing, and the name of the PDF's own file is
            // used.
            stem.replace(u'/', u'-');
            while (stem.startsWith(u'.'))
                stem.remove(0, 1);
            if (stem.trimmed().isEmpty())
                stem = QFileInfo(document->path()).completeBaseName();
            QString path = QDir(folder).filePath(stem + QStringLiteral(".pdf"));
            // Never picks a name in use: with "Report.pdf" taken, "Report 2.pdf" is tried next.
            // exists() is false for a link whose target is gone, hence the second test.
            for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
                path = QDir(folder).filePath(QStringLiteral("%1 %2.pdf").arg(stem).arg(n));
            QString error;
            if (!document->saveCopy(path, &error))
                failed.append(line(*document, error));
        }
        return failed;
    };
    // PlumoraApp::start() hands this list to the quit guard when it creates it, so the entry must
    // be there before.
    app.services().unsavedDocuments.append(pdfs);
    QObject::connect(&app, &PlumoraApp::quitting, &app, [&app] {
        // The signal can come more than once in a run, and also when start() never made a store.
        if (!app.store())
            return;
        PDFLibrary &library = PDFLibrary::shared(*app.store());
        // The readers' annotations go into their files before the program
        // ends, what is being typed in a text box included.
        const QStringList unsaved = library.documents().flushAll();
        for (const QString &title : unsaved)
            qWarning().noquote() << QStringLiteral("Plumora: le annotazioni di «%1» non sono state "
                                                   "salvate; il PDF è rimasto com'era.")
                                            .arg(title);
        library.flush();
    });
}
