/*
 * Gives the shell two builders, one for the notes page's detail area and one for the panes menu.
 * Both make a fresh PaneContext, whose views forward to whatever the services hold when a view is
 * asked for. This lets the subsystems be hosted in any order, but the store must exist by the time
 * either builder runs.
 */
#include "app/PanesHosting.h"

#include "app/PlumoraApp.h"
#include "app/WelcomeView.h"
#include "panes/NoteDetailArea.h"
#include "panes/PaneActions.h"
#include "panes/PanesToolbarMenu.h"
#include "platform/Clock.h"

#include <QMenu>

namespace {

// The panes' views, built by the subsystems hosted in the shell and asked
// for at each use, whichever was hosted first.
PaneContext paneContext(PlumoraApp &app)
{
    PaneViews views;
    views.editor = [&app](const QUuid &noteID, PaneViews::OpenNote onOpenNote,
                          QWidget *parent) -> QWidget * {
        const auto &build = app.services().views.editor;
        // With no editor hosted the answer is null, so callers must be ready for it; the PDF and
        // canva readers below do the same.
        return build ? build(noteID, std::move(onOpenNote), true, parent) : nullptr;
    };
    views.switchEditorNote = [&app](QWidget *editor, const QUuid &noteID) {
        const auto &switchNote = app.services().views.switchEditorNote;
        // False also when no switching function was hosted, not only when the switch itself was
        // refused.
        return switchNote && switchNote(editor, noteID);
    };
    views.pdfReader = [&app](const QUuid &id, QWidget *parent) -> QWidget * {
        const auto &build = app.services().views.pdfReader;
        return build ? build(id, parent) : nullptr;
    };
    views.canvaEditor = [&app](const QUuid &id, QWidget *parent) -> QWidget * {
        const auto &build = app.services().views.canvaEditor;
        return build ? build(id, parent) : nullptr;
    };
    views.emptyDetail = [&app](QWidget *parent) -> QWidget * {
        return new EmptyDetailView(*app.store(), app.services(), parent);
    };
    views.importPDF = [&app](std::function<void(const QUuid &)> done) {
        if (app.services().importPDF)
            app.services().importPDF(std::move(done));
    };
    return PaneContext{*app.store(), app.settings(), Clock::system(), std::move(views)};
}

} // namespace

void hostPanes(PlumoraApp &app)
{
    ShellViews &views = app.services().views;
    views.noteDetailArea = [&app](QWidget *parent) -> QWidget * {
        const PaneContext context = paneContext(app);
        // Restored before the area is constructed, so that it is built on a split already cleared
        // of items that no longer exist.
        PaneActions::restore(context.store,
                             [context](const PaneItem &item) { return context.exists(item); });
        return new NoteDetailArea(context, parent);
    };
    views.panesMenu = [&app](QMenu *menu, std::optional<PaneItem> source) {
        PanesToolbarMenu::fill(*menu, paneContext(app), source);
    };
}
