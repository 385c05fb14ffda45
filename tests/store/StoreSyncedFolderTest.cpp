#include "StoreStorageFixture.h"

#include "TestFiles.h"
#include "support/ScopedEnv.h"

#include "model/StorageLocation.h"

#include <QFileInfo>

using namespace fixture;
using namespace TestFiles;

// Two computers' stores on the folder a sync tool shares; no cloud drive.
class StoreSyncedFolder : public StoreStorage
{
protected:
    StoreSyncedFolder() { QDir().mkpath(syncFolder()); }

    QString syncFolder() const { return shared.filePath("Note condivise"); }
    StorageLocation synced() const { return StorageLocation::syncedFolder(syncFolder()); }

    QTemporaryDir shared;
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
};

// A second computer: a home of its own, its library kept there and holding
// one note of its own, "Dal secondo", saved.
struct SecondComputer
{
    explicit SecondComputer(ManualClock &clock)
        : store(keptHere(settings), clock)
    {
        store.setNotes({note(2, "Dal secondo")});
        settleSaves(clock, &store);
    }

    static Settings &keptHere(Settings &settings)
    {
        settings.setString("storageLocation", "local");
        return settings;
    }

    QTemporaryDir home;
    ScopedEnv data{"XDG_DATA_HOME", home.path().toUtf8()};
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    Store store;
};

TEST_F(StoreSyncedFolder, AChosenFolderTakesTheLibraryWithItsFilesAndIsRemembered)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui"), note(2, "Anche qui")}).toJson());
    writeBytes(fileIn(localFolder(), "Allegati/a.png"), "immagine");
    writeBytes(fileIn(localFolder(), "Canva/disegno.json"), "{}");
    writeBytes(fileIn(localFolder(), "PDF/libro.pdf"), "%PDF");
    auto store = makeStore();

    store->switchStorage(synced(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*store));

    EXPECT_EQ(store->storage(), synced());
    EXPECT_TRUE(store->storage().isSynced());
    EXPECT_EQ(store->libraryFilePath(), fileIn(syncFolder()));
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    EXPECT_EQ(settings.stringValue("syncFolder"), syncFolder());
    EXPECT_EQ(store->chosenSyncFolder(), syncFolder());
    EXPECT_EQ(store->storageMessage(),
              "Le note ora sono nella cartella sincronizzata › Note condivise.");
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Report);
    EXPECT_EQ(fixture::sortedTitles(libraryIn(syncFolder()).notes),
              (QStringList{"Anche qui", "Qui"}));
    EXPECT_EQ(readBytes(fileIn(syncFolder(), "Allegati/a.png")), "immagine");
    EXPECT_EQ(readBytes(fileIn(syncFolder(), "Canva/disegno.json")), "{}");
    EXPECT_EQ(readBytes(fileIn(syncFolder(), "PDF/libro.pdf")), "%PDF");

    // The next start opens the chosen folder.
    store.reset();
    auto again = makeStore("icloud");
    EXPECT_EQ(again->storage(), synced());
    EXPECT_EQ(again->libraryFilePath(), fileIn(syncFolder()));

    // Back on this computer, the folder stays remembered for next time.
    again->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*again));
    EXPECT_EQ(again->storage(), StorageLocation::local());
    EXPECT_EQ(settings.stringValue("storageLocation"), "local");
    EXPECT_EQ(again->chosenSyncFolder(), syncFolder());
}

TEST_F(StoreSyncedFolder, ALibraryAlreadyThereIsMergedOrTakenAsItIs)
{
    // The other computer put its library in the shared folder first.
    writeBytes(fileIn(syncFolder()),
               libraryOf({note(1, "Là, più nuova", at(11)), note(3, "Solo là")}).toJson());
    writeBytes(fileIn(syncFolder(), "Allegati/b.png"), "di là");
    const struct
    {
        Store::SwitchMode mode;
        QStringList titles;
        bool attachmentsComeAlong;
    } cases[] = {
            {Store::SwitchMode::Merge,
             {"Là, più nuova", "Qui, più vecchia (conflitto)", "Solo là", "Solo qui"},
             true},
            {Store::SwitchMode::Replace, {"Là, più nuova", "Solo là"}, false},
    };
    const QByteArray there = readBytes(fileIn(syncFolder()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode == Store::SwitchMode::Merge ? "merge" : "replace");
        writeBytes(fileIn(syncFolder()), there);
        QFile::remove(fileIn(syncFolder(), "Allegati/a.png"));
        writeBytes(fileIn(localFolder()),
                   libraryOf({note(1, "Qui, più vecchia", at(10)), note(2, "Solo qui")}).toJson());
        writeBytes(fileIn(localFolder(), "Allegati/a.png"), "di qui");
        settings.remove("syncFolder");
        auto store = makeStore();
        ASSERT_TRUE(Store::hasLibrary(synced()));

        store->switchStorage(synced(), c.mode);
        ASSERT_TRUE(switchOver(*store));

        EXPECT_EQ(store->storage(), synced());
        EXPECT_EQ(fixture::sortedTitlesWithCopies(store->notes()), c.titles);
        EXPECT_EQ(fixture::sortedTitlesWithCopies(libraryIn(syncFolder()).notes), c.titles);
        EXPECT_EQ(QFileInfo::exists(fileIn(syncFolder(), "Allegati/a.png")),
                  c.attachmentsComeAlong);
        EXPECT_EQ(readBytes(fileIn(syncFolder(), "Allegati/b.png")), "di là");
        // What stayed on this computer is not touched.
        EXPECT_EQ(fixture::sortedTitles(libraryIn(localFolder()).notes),
                  (QStringList{"Qui, più vecchia", "Solo qui"}));
    }
}

TEST_F(StoreSyncedFolder, TwoComputersOnOneFolderEndWithTheNotesOfBoth)
{
    auto first = makeStore();
    first->setNotes({note(1, "Dal primo")});
    settle();
    first->switchStorage(synced(), Store::SwitchMode::Merge);

    // The second computer: a home of its own, the same shared folder.
    SecondComputer other(clock);
    Store &second = other.store;
    ASSERT_TRUE(Store::hasLibrary(synced()));
    second.switchStorage(synced(), Store::SwitchMode::Merge);

    const QStringList both = {"Dal primo", "Dal secondo"};
    EXPECT_EQ(fixture::sortedTitles(second.notes()), both);
    EXPECT_EQ(fixture::sortedTitles(libraryIn(syncFolder()).notes), both);
    // The first computer takes in what the second wrote.
    first->checkExternalChanges();
    settle();
    EXPECT_EQ(fixture::sortedTitles(first->notes()), both);
}

// A computer joins its library to the folder while another works there: the
// one working there takes the joined file in as a newer version of its own
// last write, so what it deleted since stays deleted.
TEST_F(StoreSyncedFolder, AJoinedLibraryIsANewerVersionForTheComputerAlreadyThere)
{
    Note diary = note(1, "Diario");
    diary.setBody("alfa");
    writeBytes(fileIn(syncFolder()), libraryOf({diary}).toJson());
    settings.setString("syncFolder", syncFolder());
    auto first = makeStore("icloud");
    ASSERT_EQ(first->libraryFilePath(), fileIn(syncFolder()));
    const auto typeBody = [this](Store &store, const QString &body) {
        clock.advance(1000);
        store.update(id(1), true, [&](Note &n) { n.setBody(body); });
    };
    typeBody(*first, "alfa beta");
    first->saveNow();

    SecondComputer other(clock);
    Store &second = other.store;
    second.switchStorage(synced(), Store::SwitchMode::Merge);

    typeBody(*first, "alfa gamma"); // "beta" deleted
    first->saveNow();
    EXPECT_EQ(first->note(id(1))->body(), "alfa gamma");
    EXPECT_EQ(fixture::sortedTitles(first->notes()), (QStringList{"Dal secondo", "Diario"}));
    EXPECT_EQ(fixture::sortedTitles(libraryIn(syncFolder()).notes),
              (QStringList{"Dal secondo", "Diario"}));
}

TEST_F(StoreSyncedFolder, FilesThatCannotJoinAFolderWithALibraryAreNamedInTheMessage)
{
    // The other computer's library is there, and its attachments' place
    // cannot take this computer's: a link to a folder outside, or a file.
    const QString outside = shared.filePath("fuori");
    QDir().mkpath(outside);
    const struct
    {
        const char *name;
        std::function<void()> plant;
    } cases[] = {
            {"a link",
             [&] {
                 QFile::link(outside, fileIn(syncFolder(), "Allegati"));
             }},
            {"a file",
             [&] {
                 writeBytes(fileIn(syncFolder(), "Allegati"), "non una cartella");
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(syncFolder()).removeRecursively();
        QDir().mkpath(syncFolder());
        writeBytes(fileIn(syncFolder()), libraryOf({note(3, "Solo là")}).toJson());
        c.plant();
        writeBytes(fileIn(localFolder()), libraryOf({note(2, "Solo qui")}).toJson());
        writeBytes(fileIn(localFolder(), "Allegati/a.png"), "di qui");
        settings.remove("syncFolder");
        auto store = makeStore();

        store->switchStorage(synced(), Store::SwitchMode::Merge);
        ASSERT_TRUE(switchOver(*store));

        EXPECT_EQ(store->storage(), synced());
        ASSERT_TRUE(store->storageMessage().has_value());
        EXPECT_TRUE(store->storageMessage()->contains(QDir::toNativeSeparators(localFolder())))
                << store->storageMessage().value_or(QString()).toStdString();
        EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
        EXPECT_TRUE(QDir(outside).isEmpty()) << "nothing is written through the link";
        EXPECT_EQ(readBytes(fileIn(localFolder(), "Allegati/a.png")), "di qui");
    }
}

TEST_F(StoreSyncedFolder, AFolderThatCannotServeIsRefusedWithItsReason)
{
    auto store = makeStore();
    settle();
    writeBytes(shared.filePath("un file"), "non una cartella");
    const struct
    {
        QString folder;
        QString reasonStart;
    } cases[] = {
            {shared.filePath("manca"), "La cartella “"},
            {shared.filePath("un file"), "La cartella “"},
            {localFolder(), "“" + QDir::toNativeSeparators(localFolder())
                                    + "” è la cartella delle note su questo computer"},
            {fileIn(localFolder(), "Allegati"), "“"},
            {home.path() + "/Plumora/./PDF/../Canva", "“"},
    };
    QDir().mkpath(fileIn(localFolder(), "Allegati"));
    QDir().mkpath(fileIn(localFolder(), "Canva"));
    QDir().mkpath(fileIn(localFolder(), "PDF"));
    const QByteArray before = readBytes(store->libraryFilePath());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const bool hadLibrary = QFileInfo::exists(QDir(c.folder).filePath("library.json"));
        const std::optional<QString> problem = store->syncFolderProblem(c.folder);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith(c.reasonStart)) << problem->toStdString();

        store->switchStorage(StorageLocation::syncedFolder(c.folder), Store::SwitchMode::Merge);

        EXPECT_EQ(store->storage(), StorageLocation::local());
        EXPECT_EQ(store->storageMessage(), problem);
        EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
        EXPECT_EQ(QFileInfo::exists(QDir(c.folder).filePath("library.json")), hadLibrary);
        EXPECT_FALSE(settings.contains("syncFolder"));
    }
    EXPECT_EQ(readBytes(store->libraryFilePath()), before);
    EXPECT_EQ(store->syncFolderProblem(syncFolder()), std::nullopt);

    // Once in a synced folder, a folder inside it cannot be the next one.
    store->switchStorage(synced(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*store));
    ASSERT_EQ(store->storage(), synced());
    QDir().mkpath(fileIn(syncFolder(), "Dentro"));
    ASSERT_TRUE(store->syncFolderProblem(fileIn(syncFolder(), "Dentro")).has_value());
    EXPECT_TRUE(store->syncFolderProblem(fileIn(syncFolder(), "Dentro"))
                        ->contains("sta dentro la cartella delle note"));
}

TEST_F(StoreSyncedFolder, AChosenFolderThatIsGoneIsWaitedForAndNeverMadeAgain)
{
    const QString gone = shared.filePath("Disco staccato");
    settings.setString("syncFolder", gone);
    auto store = makeStore("icloud");

    EXPECT_EQ(store->storage(), StorageLocation::syncedFolder(gone));
    EXPECT_EQ(store->libraryFilePath(), fileIn(gone));
    EXPECT_FALSE(QFileInfo::exists(gone)) << "no library is made in its place";
    // The choice stays for the next start.
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    EXPECT_EQ(store->chosenSyncFolder(), gone);
    // The window says that the notes of the synced folder are not here.
    ASSERT_TRUE(store->libraryNotice());
    EXPECT_TRUE(store->libraryNotice()->startsWith(
            "La cartella sincronizzata “" + QDir::toNativeSeparators(gone) + "” non si trova"))
            << store->libraryNotice()->toStdString();

    // Another place chosen meanwhile: the notice goes.
    store->setNotes({note(1, "Scritta qui")});
    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    ASSERT_EQ(store->storage(), StorageLocation::local());
    EXPECT_FALSE(store->libraryNotice());
    EXPECT_EQ(fixture::sortedTitles(libraryIn(localFolder()).notes), QStringList{"Scritta qui"});
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(StoreSyncedFolder, AnotherChosenFolderMovesTheLibraryOnAgain)
{
    auto store = makeStore();
    store->setNotes({note(1, "In viaggio")});
    store->switchStorage(synced(), Store::SwitchMode::Merge);
    const QString next = shared.filePath("Nuova cartella");
    QDir().mkpath(next);

    store->switchStorage(StorageLocation::syncedFolder(next), Store::SwitchMode::Merge);

    EXPECT_EQ(store->libraryFilePath(), fileIn(next));
    EXPECT_EQ(settings.stringValue("syncFolder"), next);
    EXPECT_EQ(fixture::sortedTitles(libraryIn(next).notes), QStringList{"In viaggio"});
    EXPECT_EQ(store->storageMessage(),
              "Le note ora sono nella cartella sincronizzata › Nuova cartella.");
}
