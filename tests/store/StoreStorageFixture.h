/*
 * Gives the storage tests their folder paths, helpers to build and read library files, and stores
 * started on a chosen place. The place goes into the settings before the store is constructed, and
 * the new store is remembered before settle runs, since settle works on the store made last.
 */
#pragma once

#include "StoreFixture.h"
#include "support/StoragePlaces.h"

#include <QDir>
#include <QPointer>

#include <memory>

// A store in the storage places, whose cloud drive also has the folder that
// older versions kept the library in.
class StoreStorage : public StoragePlacesTest
{
protected:
    static Library libraryOf(QList<Note> notes)
    {
        Library library;
        library.sections = {Store::defaultSection()};
        library.notes = std::move(notes);
        return library;
    }

    StoreStorage() { QDir().mkpath(cloud.filePath("com~apple~CloudDocs")); }

    QString localFolder() const { return home.filePath("Plumora"); }
    QString cloudFolder() const { return cloud.filePath("iCloud~app~plumora~notes/Documents"); }
    QString legacyFolder() const { return cloud.filePath("com~apple~CloudDocs/Plumora"); }
    static QString fileIn(const QString &folder, const QString &name = "library.json")
    {
        return QDir(folder).filePath(name);
    }
    static Library libraryIn(const QString &folder)
    {
        // A file that cannot be read gives an empty library, so an empty result does not prove
        // that the file exists.
        return Store::readLibrary(fileIn(folder)).value_or(Library{});
    }

    std::unique_ptr<Store> makeStore(const QString &location = "local")
    {
        settings.setString("storageLocation", location);
        auto store = std::make_unique<Store>(settings, clock);
        latest = store.get();
        settle();
        return store;
    }
    void settle() { settleSaves(clock, latest.data()); }

    QPointer<Store> latest; // the store the last makeStore() made
};
