/*
 * Fills two of the shell's view hooks: one builds an editor widget for a note, the other points an
 * editor that already exists at a different note.
 */
#include "app/EditorHosting.h"

#include "app/PlumoraApp.h"
#include "editor/EditorView.h"

void hostEditor(PlumoraApp &app)
{
    app.services().views.editor = [&app](const QUuid &noteID, ShellViews::IdCallback onOpenNote,
                                         bool showsToolbar, QWidget *parent) -> QWidget * {
        auto *editor = new EditorView(*app.store(), app.settings(), noteID, std::move(onOpenNote),
                                      showsToolbar, parent);
        // The exporter is asked at each use, whichever was hosted first.
        editor->setExportNote([&app](const QUuid &id, const QString &format) {
            if (app.services().exportNote)
                app.services().exportNote(id, format);
        });
        return editor;
    };
    app.services().views.switchEditorNote = [](QWidget *view, const QUuid &noteID) {
        auto *editor = qobject_cast<EditorView *>(view);
        // False tells the caller that the widget is no EditorView, a null one included, and that
        // no note was switched.
        if (!editor)
            return false;
        editor->switchNote(noteID);
        return true;
    };
}
