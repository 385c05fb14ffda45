// Moving the library to a synced folder: the attachments, drawings and PDFs
// are copied on a worker while the library stays in use where it is.

#include "StoreFixture.h"
#include "TestFiles.h"
#include "support/HeldCopier.h"
#include "support/ScopedEnv.h"
#include "support/StoragePlaces.h"
#include "support/Waits.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace fixture;
using namespace TestFiles;

namespace {

QString fileIn(const QString &folder, const QString &name = "library.json")
{
    return QDir(folder).filePath(name);
}

Library libraryIn(const QString &folder)
{
    return Store::readLibrary(fileIn(folder)).value_or(Library{});
}

QByteArray libraryBytes(QList<Note> notes)
{
    Library library;
    library.sections = {Store::defaultSection()};
    library.notes = std::move(notes);
    return library.toJson();
}

// Every file under folder, as paths relative to it, hidden ones included.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(QDir(folder).relativeFilePath(walk.next()));
    files.sort();
    return files;
}

} // namespace

// This computer's library with its files, and a folder a sync tool shares.
class StoreSwitchCopy : public StoragePlacesTest
{
protected:
    StoreSwitchCopy()
    {
        writeBytes(fileIn(localFolder()), libraryBytes({note(1, "Qui")}));
        writeBytes(fileIn(localFolder(), "Allegati/a.bin"), "primo");
        writeBytes(fileIn(localFolder(), "Allegati/b.bin"), "secondo");
        writeBytes(fileIn(localFolder(), "Canva/disegno.json"), "{\"titolo\":\"prima\"}");
        writeBytes(fileIn(localFolder(), "PDF/libro.pdf"), "%PDF");
        QDir().mkpath(syncFolder());
    }

    QString localFolder() const { return home.filePath("Plumora"); }
    QString syncFolder() const { return shared.filePath("Note condivise"); }
    StorageLocation synced() const { return StorageLocation::syncedFolder(syncFolder()); }

    std::unique_ptr<Store> makeStore()
    {
        settings.setString("storageLocation", "local");
        auto store = std::make_unique<Store>(settings, clock);
        store->setSwitchFileCopier(copier.copier());
        settleSaves(clock, store.get());
        return store;
    }

    QTemporaryDir shared;
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
    HeldCopier copier;
};

TEST_F(StoreSwitchCopy, TheLibraryStaysInUseWhileItsFilesAreCopied)
{
    copier.holdAt = "PDF/libro.pdf";
    auto store = makeStore();

    store->switchStorage(synced(), Store::SwitchMode::Merge);

    // The call returns at once; the store stays here until the files are there.
    EXPECT_TRUE(store->isSwitching());
    EXPECT_EQ(store->storage(), StorageLocation::local());
    ASSERT_EVENTUALLY(copier.reached());
    ASSERT_TRUE(store->switchProgress());
    EXPECT_EQ(store->switchProgress()->filesTotal, 4);
    EXPECT_EQ(store->switchProgress()->filesDone, 3);
    EXPECT_FALSE(QFileInfo::exists(fileIn(syncFolder())));

    // Meanwhile a note is written and saved here, an attachment too large to
    // copy at the end is added, and a drawing already copied is changed.
    store->setNotes(store->notes() + QList<Note>{note(2, "Scritta durante la copia")});
    settleSaves(clock, store.get());
    EXPECT_EQ(sortedTitles(libraryIn(localFolder()).notes),
              (QStringList{"Qui", "Scritta durante la copia"}));
    const QByteArray large(3 << 20, 'x');
    writeBytes(fileIn(localFolder(), "Allegati/c.bin"), large);
    ASSERT_TRUE(FileAccess::writeAtomically(fileIn(localFolder(), "Canva/disegno.json"),
                                            "{\"titolo\":\"dopo\"}"));
    // Another switch is not taken meanwhile: the first one goes on.
    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    EXPECT_TRUE(store->isSwitching());

    copier.letGo();
    ASSERT_TRUE(switchOver(*store));

    EXPECT_EQ(store->storage(), synced());
    EXPECT_EQ(store->libraryFilePath(), fileIn(syncFolder()));
    EXPECT_EQ(store->storageMessage(),
              "Le note ora sono nella cartella sincronizzata › Note condivise.");
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Report);
    EXPECT_EQ(sortedTitles(libraryIn(syncFolder()).notes),
              (QStringList{"Qui", "Scritta durante la copia"}));
    EXPECT_EQ(filesUnder(syncFolder()),
              (QStringList{"Allegati/a.bin", "Allegati/b.bin", "Allegati/c.bin",
                           "Canva/disegno.json", "PDF/libro.pdf", "library.json"}));
    EXPECT_EQ(readBytes(fileIn(syncFolder(), "Allegati/c.bin")), large);
    EXPECT_EQ(readBytes(fileIn(syncFolder(), "Canva/disegno.json")), "{\"titolo\":\"dopo\"}");
    // Nothing at the old place was moved or removed.
    EXPECT_EQ(readBytes(fileIn(localFolder(), "Allegati/a.bin")), "primo");
    EXPECT_EQ(readBytes(fileIn(localFolder(), "PDF/libro.pdf")), "%PDF");
    EXPECT_FALSE(store->switchProgress());
}

TEST_F(StoreSwitchCopy, AFileThatFailsMidCopyIsNamedAndTheRestComesAlong)
{
    copier.failAt = "Allegati/b.bin";
    auto store = makeStore();

    store->switchStorage(synced(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*store));

    EXPECT_EQ(store->storage(), synced());
    ASSERT_TRUE(store->storageMessage());
    const QString message = *store->storageMessage();
    EXPECT_TRUE(message.startsWith("Le note ora sono nella cartella sincronizzata › Note "
                                   "condivise. Allegati, disegni e PDF non copiati ("
                                   + QDir::toNativeSeparators("Allegati/b.bin") + ") restano in "
                                   + QDir::toNativeSeparators(localFolder())))
            << message.toStdString();
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
    EXPECT_EQ(filesUnder(syncFolder()), (QStringList{"Allegati/a.bin", "Canva/disegno.json",
                                                     "PDF/libro.pdf", "library.json"}));
    EXPECT_EQ(readBytes(fileIn(localFolder(), "Allegati/b.bin")), "secondo");
}

TEST_F(StoreSwitchCopy, StoppedMidCopyTheLibraryStaysWhereItWas)
{
    const struct
    {
        const char *name;
        bool storeGoes; // the program ends, rather than the user stopping the copy
    } cases[] = {{"stopped by the user", false}, {"the program ends", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(syncFolder()).removeRecursively();
        QDir().mkpath(syncFolder());
        copier = HeldCopier();
        copier.holdAt = "Allegati/b.bin";
        auto store = makeStore();
        store->switchStorage(synced(), Store::SwitchMode::Merge);
        ASSERT_EVENTUALLY(copier.reached());
        store->setNotes(store->notes() + QList<Note>{note(2, "Scritta durante la copia")});
        settleSaves(clock, store.get());

        if (c.storeGoes) {
            store.reset(); // returns: the worker stops between two chunks
            Waits::deliverPendingEvents();
            store = makeStore();
        } else {
            store->cancelSwitch();
            EXPECT_FALSE(store->isSwitching());
            EXPECT_EQ(store->storageMessage(), "Spostamento interrotto: le note restano in "
                                                       + QDir::toNativeSeparators(localFolder())
                                                       + ".");
            Waits::deliverPendingEvents(); // nothing of the copy comes back
        }

        EXPECT_EQ(store->storage(), StorageLocation::local());
        EXPECT_EQ(store->libraryFilePath(), fileIn(localFolder()));
        EXPECT_EQ(settings.stringValue("storageLocation"), "local");
        EXPECT_FALSE(settings.contains("syncFolder"));
        EXPECT_EQ(sortedTitles(store->notes()), (QStringList{"Qui", "Scritta durante la copia"}));
        // The half copy is whole files only, and no library that anyone uses.
        EXPECT_EQ(filesUnder(syncFolder()), QStringList{"Allegati/a.bin"});
        EXPECT_EQ(filesUnder(localFolder()),
                  (QStringList{"Allegati/a.bin", "Allegati/b.bin", "Canva/disegno.json",
                               "PDF/libro.pdf", "library.json"}));
        copier.letGo();
    }
}
