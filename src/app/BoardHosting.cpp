/*
 * Registers the builder of the home page in the application's services. Nothing is built at that
 * moment: each call of the builder gathers callbacks into a BoardServices, moves them into a new
 * HomepageView and has the tool counts watched for it. The callbacks hold the application by
 * reference, so it must outlive the board.
 */
#include "app/BoardHosting.h"

#include "app/PlumoraApp.h"
#include "app/ToolCounts.h"
#include "board/HomepageView.h"
#include "canvas/CanvaLibrary.h"
#include "pdf/PDFLibrary.h"
#include "platform/Clock.h"

void hostBoard(PlumoraApp &app)
{
    app.services().views.homepage = [&app](const HomepageActions &actions,
                                           QWidget *parent) -> QWidget * {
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
        // The quick look embeds the same editor as the notes page.
        services.editor = [&app](const QUuid &noteID, std::function<void(const QUuid &)> onOpen,
                                 QWidget *parent) -> QWidget * {
            // Looked up at each call, so an editor builder set after this function ran is still
            // found; without one the result is null.
            const auto &build = app.services().views.editor;
            return build ? build(noteID, std::move(onOpen), true, parent) : nullptr;
        };
        services.switchEditor = [&app](QWidget *editor, const QUuid &noteID) {
            const auto &switchNote = app.services().views.switchEditorNote;
            // False when no switcher is set or it declines, which tells the caller that the editor
            // was not switched.
            return switchNote && switchNote(editor, noteID);
        };
        auto *board = new HomepageView(*app.store(), app.settings(), Clock::system(), actions,
                                       std::move(services), parent);
        watchToolCounts(*app.store(), board, [board] { board->toolCountsChanged(); });
        return board;
    };
}
