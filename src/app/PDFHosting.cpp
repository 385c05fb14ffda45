#include "app/PDFHosting.h"

#include "app/PlumoraApp.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFImportCommand.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFReaderView.h"
#include "platform/Settings.h"

#include <QDebug>

void hostPDF(PlumoraApp &app)
{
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
    QObject::connect(&app, &PlumoraApp::quitting, &app, [&app] {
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
