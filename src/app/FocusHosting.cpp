/*
 * Wraps the editor hook already in place: the earlier one builds the widget, and the new one adds
 * the focus tools before returning it. Each editor gets its own timer button, while all of them
 * share one focus session and one teller of countdown ends.
 */
#include "app/FocusHosting.h"

#include "app/PlumoraApp.h"
#include "editor/ActionBar.h"
#include "editor/EditorView.h"
#include "focus/FocusBar.h"
#include "focus/FocusEndAlert.h"
#include "focus/FocusRing.h"
#include "focus/FocusSession.h"
#include "focus/FocusTimerButton.h"

#include <QApplication>

void hostFocus(PlumoraApp &app)
{
    // Copied out before the hook is replaced; looking it up inside the lambda would find the
    // lambda itself and recurse without end.
    auto editor = app.services().views.editor;
    if (!editor)
        return;
    app.services().views.editor = [&app, editor](const QUuid &noteID,
                                                 ShellViews::IdCallback onOpenNote,
                                                 bool showsToolbar, QWidget *parent) -> QWidget * {
        QWidget *built = editor(noteID, std::move(onOpenNote), showsToolbar, parent);
        auto *view = qobject_cast<EditorView *>(built);
        if (!view)
            return built;
        FocusSession &session = FocusSession::shared();
        // The end of a countdown is told wherever it was started, also
        // with no focus bar on screen.
        if (!app.findChild<FocusEndTeller *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Parented to the app, so the direct-child search above finds it when the next editor
            // is built and no second teller is made.
            new FocusEndTeller(
                    session, app.settings(), *app.store(),
                    [&app]() -> QWidget * {
                        QWidget *front = QApplication::activeWindow();
                        // A popup, such as an open menu, is passed over for the main window, as is
                        // having no active window.
                        if (!front || front->windowType() == Qt::Popup)
                            front = app.mainWindow();
                        return front;
                    },
                    &app);
        }
        EditorView::FocusTools tools;
        tools.vignette = [](QWidget *over) {
            return new FocusVignette(FocusVignette::editorEdge, over);
        };
        tools.focusBar = [&app, &session](const QUuid &id, EditorController *controller,
                                          QWidget *over) -> QWidget * {
            return new FocusBar(*app.store(), app.settings(), session, controller, id, over);
        };
        view->setFocusTools(std::move(tools));
        view->actionBar()->setTimerButton(new FocusTimerButton(session, app.settings()));
        return built;
    };
}
