// Moving the library to a synced folder: the attachments, drawings and PDFs
// are copied on a worker while the library stays in use where it is, and the
// folder the user chooses gets a folder of the library's own unless it holds
// a library of Plumora already.

#include "StoreFixture.h"
#include "TestFiles.h"
#include "support/HeldCopier.h"
#include "support/ScopedEnv.h"
#include "support/StoragePlaces.h"
#include "support/Waits.h"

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
    EXPECT_EQ(filesBelow(syncFolder()),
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
    EXPECT_EQ(filesBelow(syncFolder()), (QStringList{"Allegati/a.bin", "Canva/disegno.json",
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
        EXPECT_EQ(filesBelow(syncFolder()), QStringList{"Allegati/a.bin"});
        EXPECT_EQ(filesBelow(localFolder()),
                  (QStringList{"Allegati/a.bin", "Allegati/b.bin", "Canva/disegno.json",
                               "PDF/libro.pdf", "library.json"}));
        copier.letGo();
    }
}

TEST_F(StoreSwitchCopy, ASwitchTakenUpAgainRenewsWhatItCopiedBeforeOnlyIfNoOneElseChangedIt)
{
    const struct
    {
        const char *name;
        bool programEnds; // rather than the user stopping the copy
        QByteArray changedThere; // written over the half copy by someone else; none: untouched
        QByteArray expected; // what the new folder holds in the end
    } cases[] = {
            {"stopped, changed here since", false, {}, "primo, cambiato"},
            {"stopped, changed there too", false, "dall'altro computer", "dall'altro computer"},
            {"ended, changed here since", true, {}, "primo, cambiato"},
            {"ended, changed there too", true, "dall'altro computer", "dall'altro computer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(syncFolder()).removeRecursively();
        QDir().mkpath(syncFolder());
        writeBytes(fileIn(localFolder(), "Allegati/a.bin"), "primo");
        copier = HeldCopier();
        copier.holdAt = "Allegati/b.bin";
        auto store = makeStore();
        store->switchStorage(synced(), Store::SwitchMode::Merge);
        ASSERT_EVENTUALLY(copier.reached());
        if (c.programEnds) {
            store.reset();
            Waits::deliverPendingEvents();
        } else {
            store->cancelSwitch();
        }
        ASSERT_EQ(readBytes(fileIn(syncFolder(), "Allegati/a.bin")), "primo");

        // The attachment copied by the stopped switch changes here before the
        // user tries again.
        ASSERT_TRUE(FileAccess::writeAtomically(fileIn(localFolder(), "Allegati/a.bin"),
                                                "primo, cambiato"));
        if (!c.changedThere.isNull()) {
            ASSERT_TRUE(FileAccess::writeAtomically(fileIn(syncFolder(), "Allegati/a.bin"),
                                                    c.changedThere));
        }
        copier.letGo();
        if (c.programEnds)
            store = makeStore();
        store->switchStorage(synced(), Store::SwitchMode::Merge);
        ASSERT_TRUE(switchOver(*store));

        EXPECT_EQ(store->storage(), synced());
        EXPECT_EQ(readBytes(fileIn(syncFolder(), "Allegati/a.bin")), c.expected);
        EXPECT_EQ(readBytes(fileIn(syncFolder(), "Allegati/b.bin")), "secondo");
        EXPECT_EQ(readBytes(fileIn(localFolder(), "Allegati/a.bin")), "primo, cambiato");
    }
}

// ----- The folder the user chooses -----

TEST_F(StoreSwitchCopy, AChosenFolderGetsAFolderOfItsOwnUnlessItHoldsALibrary)
{
    const QByteArray foreign = R"({"libri": [], "versione": 3})";
    const QByteArray ours = libraryBytes({note(3, "Dall'altro computer")});
    const struct
    {
        const char *name;
        QList<std::pair<QString, QByteArray>> files; // what the folder holds
        QString library; // where the library goes, inside the folder; none: refused
        QStringList titles;
    } cases[] = {
            {"empty", {}, "Plumora", {"Qui"}},
            {"with other files",
             {{"foto.jpg", "jpg"}, {"PDF/altro.pdf", "%PDF altro"}, {"Allegati", "un file"}},
             "Plumora",
             {"Qui"}},
            {"with our library", {{"library.json", ours}}, "", {"Dall'altro computer", "Qui"}},
            {"whose Plumora holds our library",
             {{"Plumora/library.json", ours}},
             "Plumora",
             {"Dall'altro computer", "Qui"}},
            {"with another program's library.json", {{"library.json", foreign}}, {}, {}},
            {"whose Plumora holds another library.json",
             {{"Plumora/library.json", foreign}},
             {},
             {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = shared.filePath(c.name);
        QDir().mkpath(chosen);
        for (const auto &[name, bytes] : c.files)
            writeBytes(fileIn(chosen, name), bytes);
        settings.remove("syncFolder");
        auto store = makeStore();

        QString problem;
        const std::optional<QString> library = store->syncLibraryFolder(chosen, &problem);

        if (c.library.isNull()) {
            ASSERT_FALSE(library);
            EXPECT_TRUE(problem.contains("library.json")) << problem.toStdString();
            // Nor does the store take the folder of that file when given it.
            const QString holder = QFileInfo(fileIn(chosen, c.files.first().first)).absolutePath();
            store->switchStorage(StorageLocation::syncedFolder(holder), Store::SwitchMode::Merge);
            EXPECT_EQ(store->storage(), StorageLocation::local());
            EXPECT_EQ(store->storageMessage(), problem);
        } else {
            ASSERT_TRUE(library) << problem.toStdString();
            EXPECT_EQ(*library, QDir::cleanPath(QDir(chosen).filePath(c.library)));
            store->switchStorage(StorageLocation::syncedFolder(*library), Store::SwitchMode::Merge);
            ASSERT_TRUE(switchOver(*store));
            EXPECT_EQ(store->libraryFilePath(), fileIn(*library));
            EXPECT_EQ(settings.stringValue("syncFolder"), *library);
            EXPECT_EQ(sortedTitles(libraryIn(*library).notes), c.titles);
            EXPECT_EQ(readBytes(fileIn(*library, "Allegati/a.bin")), "primo");
        }
        // What the folder held before is as it was.
        for (const auto &[name, bytes] : c.files) {
            if (name.endsWith("library.json") && !c.library.isNull())
                continue; // ours, merged
            EXPECT_EQ(readBytes(fileIn(chosen, name)), bytes) << name.toStdString();
        }
        if (c.library.isNull()) {
            EXPECT_FALSE(QFileInfo::exists(fileIn(chosen, "Plumora/Allegati")));
        }
    }

    // The folder that holds this computer's notes folder leads to it: refused.
    auto store = makeStore();
    QString problem;
    EXPECT_FALSE(store->syncLibraryFolder(home.path(), &problem));
    EXPECT_TRUE(problem.contains("è la cartella delle note su questo computer"))
            << problem.toStdString();
}

TEST_F(StoreSwitchCopy, TwoComputersChoosingTheSyncRootOrItsPlumoraFolderMeet)
{
    const QString root = syncFolder();
    auto first = makeStore();
    const std::optional<QString> firstFolder = first->syncLibraryFolder(root, nullptr);
    ASSERT_TRUE(firstFolder);
    first->switchStorage(StorageLocation::syncedFolder(*firstFolder), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*first));

    // Two more computers, with homes of their own: one chooses the same sync
    // root, the other the folder "Plumora" in it.
    QStringList titles = {"Qui"};
    int number = 2;
    for (const QString &chosen : {root, QDir(root).filePath("Plumora")}) {
        SCOPED_TRACE(chosen.toStdString());
        QTemporaryDir otherHome;
        ScopedEnv otherData{"XDG_DATA_HOME", otherHome.path().toUtf8()};
        Settings otherSettings(std::make_unique<MemorySettingsBackend>());
        otherSettings.setString("storageLocation", "local");
        Store other(otherSettings, clock);
        const QString title = QStringLiteral("Dal computer %1").arg(number);
        other.setNotes({note(10 + number++, title)});
        settleSaves(clock, &other);

        const std::optional<QString> folder = other.syncLibraryFolder(chosen, nullptr);
        EXPECT_EQ(folder, firstFolder);
        ASSERT_TRUE(Store::hasLibrary(StorageLocation::syncedFolder(*folder)));
        other.switchStorage(StorageLocation::syncedFolder(*folder), Store::SwitchMode::Merge);
        ASSERT_TRUE(switchOver(other));

        titles.append(title);
        titles.sort();
        EXPECT_EQ(sortedTitles(libraryIn(*firstFolder).notes), titles);
    }
    first->checkExternalChanges();
    settleSaves(clock, first.get());
    EXPECT_EQ(sortedTitles(first->notes()), titles);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Plumora"});
}
