#pragma once

#include "model/Models.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class Folds;
class QMenu;
class Store;

// What the sidebar's menus ask of the column that holds them, beyond the
// store's own operations.
struct SidebarCommands
{
    std::function<void(const Folder &)> deleteFolder;
    std::function<void(const Notebook &)> deleteSection;
    std::function<void(const QString &tag)> renameTag;
    std::function<void(const QString &tag)> deleteTag;
    std::function<void()> openTrash;
    // Writes a folder's notes as Markdown files; empty leaves the item disabled.
    std::function<void(std::optional<QUuid> folderID)> exportFolder;
};

// The context menus of the sidebar's folder rows, section headers, the
// header of the folders without section and the tag rows.
namespace SidebarMenus {

void fillFolderMenu(QMenu *menu, Store &store, Folds &folds, const Folder &folder,
                    const SidebarCommands &commands);
void fillSectionMenu(QMenu *menu, Store &store, Folds &folds, const Notebook &section,
                     const SidebarCommands &commands);
void fillNoSectionMenu(QMenu *menu, Store &store, Folds &folds);
void fillTagMenu(QMenu *menu, const QString &tag, const SidebarCommands &commands);

// "Nuova cartella" of the block without section: unfolds it and asks for the sheet.
void newFolderWithoutSection(Store &store, Folds &folds);
// "Nuova cartella" of a section: unfolds it and asks for the sheet.
void newFolderInSection(Store &store, Folds &folds, const QUuid &sectionID);

} // namespace SidebarMenus
