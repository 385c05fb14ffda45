/*
 * Connects the shell's export and import services to one exporter and one importer, each reused
 * once made. The services capture only the app and look the object up at each call, so hosting
 * itself creates neither.
 */
#include "app/ImportExportHosting.h"

#include "app/PlumoraApp.h"
#include "importexport/CommandDialogs.h"
#include "importexport/Exporter.h"
#include "importexport/NotesImporter.h"
#include "platform/Clock.h"

namespace {

// Made on first use and kept for the run.
template<typename Command, typename Make>
Command &command(PlumoraApp &app, Make make)
{
    // Finds only direct children of the app, so make() has to parent the new object to it, as both
    // callers do; otherwise each call would make another.
    if (auto *found = app.findChild<Command *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *make();
}

} // namespace

Exporter &programExporter(PlumoraApp &app)
{
    return command<Exporter>(app, [&app] {
        return new Exporter(*app.store(), app.settings(), std::make_unique<FileDialogs>(), &app);
    });
}

NotesImporter &programImporter(PlumoraApp &app)
{
    return command<NotesImporter>(app, [&app] {
        return new NotesImporter(*app.store(), Clock::system(), std::make_unique<FileDialogs>(),
                                 &app);
    });
}

void hostImportExport(PlumoraApp &app)
{
    ShellServices &services = app.services();
    services.exportNote = [&app](const QUuid &id, const QString &format) {
        // A format that fromRaw() does not know ends here: nothing is exported and no exporter is
        // made.
        if (const std::optional<NoteFormat> known = NoteFormats::fromRaw(format))
            programExporter(app).exportNote(id, *known);
    };
    services.exportFolder = [&app](std::optional<QUuid> folderID) {
        programExporter(app).exportFolder(folderID);
    };
    services.exportNotes = [&app](const QList<QUuid> &ids) {
        programExporter(app).exportNotes(ids);
    };
    services.importNotes = [&app] {
        programImporter(app).run();
    };
}
