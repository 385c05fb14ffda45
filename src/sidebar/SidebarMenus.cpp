/*
 * Fills the sidebar's context menus and starts new folders in a block. Each fill function appends
 * to a menu it is handed, reading the store once for what to offer, while the actions act later,
 * when triggered. Store changes go straight through the store; deletions, tag changes and the
 * export go through the callbacks in SidebarCommands. The actions hold plain pointers to the store
 * and the folds, so both must outlive the menu.
 */
#include "sidebar/SidebarMenus.h"

#include "appearance/ColorMenuItems.h"
#include "sidebar/SidebarEntries.h"
#include "store/Folds.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

// The Italian text is itself the lookup key within the "SidebarView" context, and Qt returns it
// unchanged when no translation is found. Rewording it here drops its translations until they are
// keyed to the new text.
QString menuText(const char *italian)
{
    return QCoreApplication::translate("SidebarView", italian);
}

// Edits a copy of the collapsed set and writes it back only if the id was in it, so a block
// already open causes no call to setCollapsed().
void unfold(Folds &folds, const QUuid &id)
{
    QSet<QUuid> collapsed = folds.collapsed();
    if (collapsed.remove(id))
        folds.setCollapsed(collapsed);
}

} // namespace

void SidebarMenus::newFolderWithoutSection(Store &store, Folds &folds)
{
    // This block has no section id of its own, so a fixed key stands for it among the collapsed
    // ids.
    unfold(folds, noSectionFoldKey());
    NewFolderRequest request;
    request.noSection = true;
    store.setNewFolderRequest(request);
}

void SidebarMenus::newFolderInSection(Store &store, Folds &folds, const QUuid &sectionID)
{
    unfold(folds, sectionID);
    NewFolderRequest request;
    request.sectionID = sectionID;
    store.setNewFolderRequest(request);
}

void SidebarMenus::fillFolderMenu(QMenu *menu, Store &store, Folds &folds, const Folder &folder,
                                  const SidebarCommands &commands)
{
    // The actions run after this function has returned, so they capture the id by value rather
    // than the folder reference.
    const QUuid id = folder.id;
    Store *s = &store;
    Folds *f = &folds;
    menu->addAction(menuText("Nuova nota qui"), menu, [s, id] {
        // newNote() is given no folder, so the selection has to move to this one first.
        s->setSidebarSelection(SidebarItem::folder(id));
        s->newNote();
    });
    menu->addAction(menuText("Nuova sottocartella"), menu, [s, f, id] {
        unfold(*f, id);
        s->newFolder({.parent = id, .select = true, .askName = true});
    });
    menu->addSeparator();
    menu->addAction(menuText("Modifica cartella…"), menu, [s, id] { s->setFolderSettingsID(id); });
    menu->addAction(folder.pinned ? menuText("Togli dalle fissate") : menuText("Fissa in alto"),
                    menu, [s, id] { s->toggleFolderPin(id); });
    QMenu *colors = menu->addMenu(menuText("Colore"));
    ColorMenuItems::addTo(colors, folder.color,
                          [s, id](int index) { s->setFolderColor(id, index); });
    if (folder.parentID) {
        menu->addAction(menuText("Sposta al livello principale"), menu,
                        [s, id] { s->moveFolder(id, std::nullopt); });
    }
    // Empty for a folder without section; it then differs from every id below, and all sections
    // are offered. With sections A and B and the folder in A, only B is.
    const std::optional<QUuid> own = store.sectionID(id);
    QList<Notebook> targets;
    for (const Notebook &section : store.sortedSections()) {
        if (section.id != own)
            targets.append(section);
    }
    if (!targets.isEmpty()) {
        QMenu *move = menu->addMenu(menuText("Sposta nella sezione"));
        for (const Notebook &section : std::as_const(targets)) {
            const QUuid target = section.id;
            move->addAction(section.name, move,
                            [s, id, target] { s->moveFolderToSection(id, target); });
        }
    }
    QAction *exportAction = menu->addAction(menuText("Esporta cartella in Markdown…"));
    exportAction->setEnabled(bool(commands.exportFolder));
    // Calling an empty std::function throws, so the action is connected only when there is one to
    // run.
    if (commands.exportFolder) {
        QObject::connect(exportAction, &QAction::triggered, menu,
                         [run = commands.exportFolder, id] { run(id); });
    }
    menu->addSeparator();
    menu->addAction(menuText("Elimina…"), menu, [run = commands.deleteFolder, folder] {
        if (run)
            run(folder);
    });
}

void SidebarMenus::fillSectionMenu(QMenu *menu, Store &store, Folds &folds, const Notebook &section,
                                   const SidebarCommands &commands)
{
    const QUuid id = section.id;
    Store *s = &store;
    Folds *f = &folds;
    menu->addAction(menuText("Nuova cartella"), menu,
                    [s, f, id] { newFolderInSection(*s, *f, id); });
    menu->addSeparator();
    menu->addAction(menuText("Rinomina…"), menu, [s, id] { s->setRenamingSectionID(id); });
    QMenu *colors = menu->addMenu(menuText("Colore"));
    ColorMenuItems::addTo(colors, section.color,
                          [s, id](int index) { s->setSectionColor(id, index); });
    menu->addSeparator();
    QAction *remove = menu->addAction(menuText("Elimina sezione…"), menu,
                                      [run = commands.deleteSection, section] {
                                          if (run)
                                              run(section);
                                      });
    // Counted as the menu is filled: with one section the item is greyed, with two it can be
    // chosen.
    remove->setEnabled(store.sections().size() >= 2);
}

void SidebarMenus::fillNoSectionMenu(QMenu *menu, Store &store, Folds &folds)
{
    Store *s = &store;
    Folds *f = &folds;
    menu->addAction(menuText("Nuova cartella"), menu, [s, f] { newFolderWithoutSection(*s, *f); });
}

void SidebarMenus::fillTagMenu(QMenu *menu, const QString &tag, const SidebarCommands &commands)
{
    menu->addAction(menuText("Rinomina…"), menu, [run = commands.renameTag, tag] {
        if (run)
            run(tag);
    });
    menu->addAction(menuText("Rimuovi tag…"), menu, [run = commands.deleteTag, tag] {
        if (run)
            run(tag);
    });
}
