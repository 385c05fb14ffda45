#include "app/EditorHosting.h"

#include "app/PlumoraApp.h"
#include "editor/EditorView.h"

void hostEditor(PlumoraApp &app)
{
    app.services().views.editor = [&app](const QUuid &noteID, ShellViews::IdCallback onOpenNote,
                                         bool showsToolbar, QWidget *parent) -> QWidget * {
        return new EditorView(*app.store(), app.settings(), noteID, std::move(onOpenNote),
                              showsToolbar, parent);
    };
}
