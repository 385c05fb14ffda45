#include "app/CanvasHosting.h"

#include "app/PlumoraApp.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <QCoreApplication>

void hostCanvas(PlumoraApp &app)
{
    ShellServices &services = app.services();
    const auto library = [&app]() -> CanvaLibrary & {
        return CanvaLibrary::shared(*app.store());
    };
    services.createDrawing = [library] {
        library().create();
    };
    services.drawingCount = [library] {
        return int(library().docs().size());
    };
    services.openDrawing = [library] {
        return library().openID();
    };
    services.setOpenDrawing = [library](const QUuid &id) {
        library().setOpenID(id);
    };
    services.views.canvaHome = [library](ShellViews::IdCallback openBesideNote, QWidget *parent) {
        return new CanvaHome(library(), Settings::standard(), Clock::system(),
                             std::move(openBesideNote), parent);
    };
    // Two editors of one drawing share it through the library: each shows
    // the other's changes and neither writes over them. A drawing the
    // library lacks gets no editor that would only pretend: the gallery
    // shows instead.
    services.views.canvaEditor = [library](const QUuid &drawingID, QWidget *parent) -> QWidget * {
        if (!library().doc(drawingID))
            return new CanvaHome(library(), Settings::standard(), Clock::system(), {}, parent);
        return new CanvaEditor(library(), drawingID, parent);
    };
    // A drawing whose write failed keeps the program from quitting unasked.
    const auto unsavedDrawings = [] {
        QStringList lines;
        if (CanvaLibrary *made = CanvaLibrary::sharedIfMade()) {
            const QHash<QUuid, QString> failed = made->failedWrites();
            for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
                const CanvaDoc *drawing = made->doc(it.key());
                lines.append(QCoreApplication::translate("CanvasHosting", "Il disegno «%1»: %2")
                                     .arg(drawing ? drawing->title : QString(), it.value()));
            }
        }
        return lines;
    };
    UnsavedDocuments drawings;
    drawings.unsaved = unsavedDrawings;
    drawings.retry = [unsavedDrawings] {
        if (CanvaLibrary *made = CanvaLibrary::sharedIfMade())
            made->flush();
        return unsavedDrawings();
    };
    drawings.saveCopies = [](const QString &folder) {
        QStringList failed;
        CanvaLibrary *made = CanvaLibrary::sharedIfMade();
        const QList<QUuid> ids = made ? made->failedWrites().keys() : QList<QUuid>();
        for (const QUuid &id : ids) {
            QString error;
            if (!made->saveCopy(id, folder, &error))
                failed.append(
                        QCoreApplication::translate("CanvasHosting", "Il disegno «%1»: %2")
                                .arg(made->doc(id) ? made->doc(id)->title : QString(), error));
        }
        return failed;
    };
    services.unsavedDocuments.append(drawings);
    // Whatever way the program ends, the drawings waiting for their write
    // are written.
    QObject::connect(&app, &PlumoraApp::quitting, &app, [] {
        if (CanvaLibrary *made = CanvaLibrary::sharedIfMade())
            made->flush();
    });
}
