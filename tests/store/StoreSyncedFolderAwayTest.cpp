#include "StoreStorageFixture.h"

#include "TestFiles.h"
#include "support/ScopedEnv.h"

#include "model/StorageLocation.h"
#include "store/KeptChanges.h"

#include <QFileInfo>

using namespace fixture;
using namespace TestFiles;

// The synced folder that holds the library goes away (a disk unmounted, the
// folder removed) and comes back.
class StoreSyncedFolderAway : public StoreStorage
{
protected:
    StoreSyncedFolderAway() { QDir().mkpath(syncFolder()); }

    QString syncFolder() const { return shared.filePath("Disco/Plumora"); }
    StorageLocation synced() const { return StorageLocation::syncedFolder(syncFolder()); }

    // The library of this computer in the synced folder, holding notes.
    std::unique_ptr<Store> storeInTheFolder(const QList<Note> &notes)
    {
        auto store = makeStore();
        store->setNotes(notes);
        store->switchStorage(synced(), Store::SwitchMode::Merge);
        EXPECT_TRUE(switchOver(*store));
        settle();
        EXPECT_TRUE(QFileInfo::exists(fileIn(syncFolder())));
        return store;
    }
    static QStringList titlesOf(const Library &library) { return sortedTitles(library.notes); }
    static Library kept() { return KeptChanges::read().value_or(Library{}); }
    // The periodic look at the folder.
    void lookAgain()
    {
        clock.advance(Store::checkIntervalMs);
        settle();
    }

    QTemporaryDir shared;
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
};

// While the program runs, the folder is removed, or its disk unmounted and
// the mount point left empty: nothing is made in its place, the window says
// so, and what is typed is kept on this computer. When the folder is back,
// with what another computer wrote meanwhile, the two are merged in it.
TEST_F(StoreSyncedFolderAway, AFolderThatGoesAwayIsNeverMadeAgainAndChangesWaitForIt)
{
    enum class Away { Removed, MountPointEmpty };
    for (const Away away : {Away::Removed, Away::MountPointEmpty}) {
        SCOPED_TRACE(away == Away::Removed ? "removed" : "mount point empty");
        QDir(shared.filePath("Disco")).removeRecursively();
        QDir().mkpath(syncFolder());
        KeptChanges::remove();
        auto store = storeInTheFolder({note(1, "Prima")});

        QDir disk(away == Away::Removed ? syncFolder() : shared.filePath("Disco"));
        ASSERT_TRUE(disk.removeRecursively());
        if (away == Away::MountPointEmpty)
            QDir().mkpath(shared.filePath("Disco"));
        lookAgain();
        ASSERT_TRUE(store->libraryNotice());
        EXPECT_TRUE(store->libraryNotice()->contains("non si raggiunge più"))
                << store->libraryNotice()->toStdString();
        EXPECT_TRUE(
                store->libraryNotice()->contains(QDir::toNativeSeparators(KeptChanges::folder())));

        store->setNotes({note(1, "Prima"), note(2, "Durante")});
        settle();
        store->saveNow();
        EXPECT_FALSE(QFileInfo::exists(syncFolder())) << "nothing is made in its place";
        EXPECT_EQ(titlesOf(kept()), (QStringList{"Durante", "Prima"}));
        EXPECT_FALSE(store->saveError()) << "the changes are kept";

        // Back, with a note another computer wrote meanwhile.
        writeBytes(fileIn(syncFolder()),
                   libraryOf({note(1, "Prima"), note(3, "Dall'altro")}).toJson());
        lookAgain();
        EXPECT_EQ(titlesOf(libraryIn(syncFolder())),
                  (QStringList{"Dall'altro", "Durante", "Prima"}));
        EXPECT_EQ(sortedTitles(store->notes()), (QStringList{"Dall'altro", "Durante", "Prima"}));
        ASSERT_TRUE(store->libraryNotice());
        EXPECT_TRUE(store->libraryNotice()->contains("di nuovo raggiungibile"))
                << store->libraryNotice()->toStdString();
        EXPECT_FALSE(KeptChanges::exist()) << "what was kept goes once the folder holds it";
    }
}

// A start while the folder is away never shows an older copy of the notes
// as if it were the library: it says the folder is missing and works on what
// was kept, and writes nothing in the folder's place until it is back.
TEST_F(StoreSyncedFolderAway, AStartWithoutTheFolderWorksFromTheKeptChanges)
{
    auto first = storeInTheFolder({note(1, "Prima")});
    first.reset();
    writeBytes(fileIn(localFolder()), libraryOf({note(9, "Vecchia copia")}).toJson());
    ASSERT_TRUE(KeptChanges::write(libraryOf({note(1, "Prima"), note(2, "Tenuta")})));
    ASSERT_TRUE(QDir(shared.filePath("Disco")).removeRecursively());

    auto store = makeStore("icloud");
    EXPECT_EQ(store->storage(), synced()) << "the choice stays";
    EXPECT_EQ(sortedTitles(store->notes()), (QStringList{"Prima", "Tenuta"}));
    ASSERT_TRUE(store->libraryNotice());
    EXPECT_TRUE(store->libraryNotice()->startsWith("La cartella sincronizzata “"
                                                   + QDir::toNativeSeparators(syncFolder())
                                                   + "” non si trova"))
            << store->libraryNotice()->toStdString();

    store->setNotes({note(1, "Prima"), note(2, "Tenuta"), note(3, "Scritta ora")});
    settle();
    store->saveNow();
    lookAgain();
    EXPECT_FALSE(QFileInfo::exists(shared.filePath("Disco")));
    EXPECT_EQ(titlesOf(kept()), (QStringList{"Prima", "Scritta ora", "Tenuta"}));

    writeBytes(fileIn(syncFolder()),
               libraryOf({note(1, "Prima"), note(4, "Nella cartella")}).toJson());
    lookAgain();
    EXPECT_EQ(titlesOf(libraryIn(syncFolder())),
              (QStringList{"Nella cartella", "Prima", "Scritta ora", "Tenuta"}));
    EXPECT_FALSE(KeptChanges::exist());
}
