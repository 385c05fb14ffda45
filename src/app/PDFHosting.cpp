#include "app/PDFHosting.h"

#include "app/PlumoraApp.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFImportCommand.h"
#include "pdf/PDFLibrary.h"
#include "platform/Settings.h"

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
    QObject::connect(&app, &PlumoraApp::quitting, &app, [&app] {
        if (app.store())
            PDFLibrary::shared(*app.store()).flush();
    });
}
