#pragma once

#include "StorePrinters.h"
#include "support/Fixtures.h"
#include "support/SaveWait.h"
#include "support/StoreOnFolder.h"

#include "store/Store.h"

#include <gtest/gtest.h>

// A store on a fresh library folder, with settings in memory and a clock
// that only moves when told to. Tests set the arrays they need.
class StoreOpsTest : public StoreOnFolder
{
protected:
    StoreOpsTest()
        : StoreOnFolder(QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC))
        , store(settings, clock, dir.path())
    {
        store.setSections({});
        store.setFolders({});
        store.setNotes({});
        store.setTrash({});
        settle();
    }

    // Lets the debounced save run; the clock stays on whole seconds, as the
    // file keeps its dates.
    void settle()
    {
        static_assert(Store::saveDelayMs < 1000);
        settleSaves(clock, &store, 1000);
    }

    // The library as the file holds it after the pending save ran.
    Library saved()
    {
        settle();
        const std::optional<Library> library = Store::readLibrary(store.libraryFilePath());
        EXPECT_TRUE(library.has_value());
        return library.value_or(Library{});
    }

    Notebook addSection(const QString &name, std::optional<int> order = std::nullopt)
    {
        Notebook section;
        section.name = name;
        section.order = order;
        section.createdAt = clock.now();
        store.setSections(store.sections() + QList<Notebook>{section});
        return section;
    }

    Folder addFolder(const QString &name, std::optional<QUuid> parent = std::nullopt,
                     std::optional<QUuid> section = std::nullopt,
                     std::optional<int> color = std::nullopt)
    {
        Folder f = fixture::folder(name, parent, section);
        f.color = color;
        f.createdAt = clock.now(); // whole seconds, as the file keeps them
        store.setFolders(store.folders() + QList<Folder>{f});
        return f;
    }

    Note addNote(const QString &title, std::optional<QUuid> folderID = std::nullopt)
    {
        return addNote(fixture::inFolder(fixture::note(title), folderID));
    }

    // Adds the note as built, made and last changed a day ago.
    Note addNote(Note n)
    {
        n.createdAt = clock.now().addDays(-1);
        n.updatedAt = n.createdAt;
        store.setNotes(store.notes() + QList<Note>{n});
        return n;
    }

    Store store;
};
