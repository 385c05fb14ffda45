/*
 * Installs four factories with which the shell builds its folder and section sheets. Each call
 * makes a new sheet under the given parent; hosting itself builds none.
 */
#include "app/FoldersHosting.h"

#include "app/PlumoraApp.h"
#include "folders/FolderDeleteSheet.h"
#include "folders/FolderSettingsSheet.h"
#include "folders/NewFolderSheet.h"
#include "folders/SectionDeleteSheet.h"

void hostFolders(PlumoraApp &app)
{
    ShellViews &views = app.services().views;
    // Like the other three, this captures the app and not the store, so the store is looked up
    // when a sheet is asked for.
    views.newFolder = [&app](const NewFolderRequest &request, QWidget *parent) -> QWidget * {
        return new NewFolderSheet(*app.store(), request, parent);
    };
    views.folderSettings = [&app](const QUuid &folderID, ShellViews::IdCallback handOver,
                                  QWidget *parent) -> QWidget * {
        return new FolderSettingsSheet(*app.store(), app.settings(), folderID, std::move(handOver),
                                       parent);
    };
    views.folderDelete = [&app](const QUuid &folderID, QWidget *parent) -> QWidget * {
        return new FolderDeleteSheet(*app.store(), folderID, parent);
    };
    views.sectionDelete = [&app](const QUuid &sectionID, QWidget *parent) -> QWidget * {
        return new SectionDeleteSheet(*app.store(), sectionID, parent);
    };
}
