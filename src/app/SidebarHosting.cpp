/*
 * Installs a builder that runs later, when the main window asks for its sidebar. The builder
 * gathers callbacks into SidebarServices, makes the SidebarView with them and has its counts
 * refreshed as the libraries change. The callbacks refer to the application and the store, which
 * must both outlive the view.
 */
#include "app/SidebarHosting.h"

#include "app/PlaceholderPage.h"
#include "app/PlumoraApp.h"
#include "app/ToolCounts.h"
#include "appearance/WindowSheet.h"
#include "pdf/PDFLibrary.h"
#include "platform/Clock.h"
#include "sidebar/SidebarView.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

// The deleted notes in a sheet over the main window.
void openTrash(PlumoraApp &app, QWidget *parent)
{
    QDialog *sheet = WindowSheet::create(parent);
    // Closing frees the sheet with its page, so each opening builds a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(QObject::tr("Eliminate di recente"));
    sheet->resize(460, 520);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto &views = app.services().views;
    // The callback may hold the bare sheet pointer because the view is given the sheet as its
    // parent.
    layout->addWidget(views.trash ? views.trash([sheet] { sheet->close(); }, sheet)
                                  : new PlaceholderPage(QStringLiteral("TrashView"),
                                                        QObject::tr("Le note eliminate."), sheet));
    sheet->open();
}

} // namespace

void hostSidebar(PlumoraApp &app)
{
    app.services().views.sidebar = [&app](QWidget *parent) -> QWidget * {
        Store &store = *app.store();
        SidebarServices services;
        // Read when asked: the drawings come in with the canvas's hosting.
        services.drawingCount = [&app] {
            const auto &count = app.services().drawingCount;
            return count ? count() : 0;
        };
        services.pdfCount = [&store] {
            return int(PDFLibrary::shared(store).items().size());
        };
        services.openSettings = [&app] {
            app.openSettingsWindow();
        };
        services.openTrash = [&app](QWidget *window) {
            openTrash(app, window);
        };
        // Copied as it stands when the sidebar is built: an exporter filled in later would not
        // reach this view.
        services.exportFolder = app.services().exportFolder;
        auto *sidebar = new SidebarView(store, app.settings(), Clock::system(), services, parent);
        // The tiles follow the libraries between the column's own updates.
        watchToolCounts(store, sidebar, [sidebar] { sidebar->refreshToolCounts(); });
        return sidebar;
    };
}
