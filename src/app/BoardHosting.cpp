#include "app/BoardHosting.h"

#include "app/PlumoraApp.h"
#include "board/HomepageView.h"
#include "canvas/CanvaLibrary.h"
#include "pdf/PDFLibrary.h"
#include "platform/Clock.h"

void hostBoard(PlumoraApp &app)
{
    app.services().views.homepage = [&app](const HomepageActions &actions,
                                           QWidget *parent) -> QWidget * {
        BoardActions boardActions{actions.openNote,  actions.openList,  actions.openCanva,
                                  actions.openPDF,   actions.openTodos, actions.openCanvaDoc,
                                  actions.openPDFDoc};
        BoardServices services;
        // The counts are read at each refresh of the tiles.
        services.drawingCount = [&app] {
            return int(CanvaLibrary::shared(*app.store()).docs().size());
        };
        services.pdfCount = [&app] {
            return int(PDFLibrary::shared(*app.store()).items().size());
        };
        services.openSettings = [&app] {
            app.openSettingsWindow();
        };
        return new HomepageView(*app.store(), app.settings(), Clock::system(),
                                std::move(boardActions), std::move(services), parent);
    };
}
