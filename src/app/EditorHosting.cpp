#include "app/EditorHosting.h"

#include "app/PlumoraApp.h"
#include "app/ShellStore.h"
#include "editor/EditorView.h"

void hostEditor(PlumoraApp &app)
{
    app.services().views.editor = [&app](const QUuid &noteID, ShellViews::IdCallback onOpenNote,
                                         bool showsToolbar, QWidget *parent) -> QWidget * {
        ShellStore *shell = app.shellStore();
        auto *editor =
                new EditorView(*app.store(), noteID, std::move(onOpenNote), showsToolbar, parent);
        editor->setFocusMode(shell->focusMode());
        QObject::connect(shell, &ShellStore::changed, editor,
                         [editor, shell] { editor->setFocusMode(shell->focusMode()); });
        return editor;
    };
}
