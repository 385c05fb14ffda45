/*
 * Registers the two factories that build the note list and the trash view on demand from the
 * application's store and settings.
 */
#include "app/NoteListHosting.h"

#include "app/PlumoraApp.h"
#include "notelist/NoteListView.h"
#include "notelist/TrashView.h"
#include "platform/Clock.h"

void hostNoteList(PlumoraApp &app)
{
    ShellViews &views = app.services().views;
    // Both factories keep a reference to app, so they must not run after it is destroyed.
    views.noteList = [&app](QWidget *parent) -> QWidget * {
        // Filled when a list is built, so an exporter registered after hostNoteList() is still
        // found.
        NoteListServices services;
        services.openWindow = [&app](const QUuid &id) {
            app.openNoteWindow(id);
        };
        // The exporter is asked at each use, whichever was hosted first.
        if (app.services().exportNote)
            services.exportNote = [&app](const QUuid &id, const QString &format) {
                app.services().exportNote(id, format);
            };
        if (app.services().exportNotes)
            services.exportNotes = [&app](const QList<QUuid> &ids) {
                app.services().exportNotes(ids);
            };
        return new NoteListView(*app.store(), app.settings(), services, parent);
    };
    views.trash = [&app](std::function<void()> close, QWidget *parent) -> QWidget * {
        return new TrashView(*app.store(), app.settings(), Clock::system(), std::move(close),
                             parent);
    };
}
