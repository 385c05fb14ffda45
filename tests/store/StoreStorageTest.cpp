/*
 * Exercises switching a library between the local and the cloud folder, adopting the cloud
 * container and exporting a backup, all on real files. A test usually writes library files into
 * one or both folders, makes a store that loads one of them, calls the operation, and compares the
 * notes in memory, the files, the settings and the message. The order matters: a library must be
 * on disk before the store that loads it is made, and edits reach the disk only when a save runs,
 * which settle brings about.
 */
#include "StoreStorageFixture.h"

#include "TestFiles.h"
#include "support/ScopedEnv.h"

#include "model/StorageLocation.h"
#include "platform/FolderWriteLock.h"
#include "store/LibraryPersistence.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace fixture;
using namespace TestFiles;

namespace {

const QString localMessage = QStringLiteral("Le note ora sono salvate solo su questo dispositivo.");
const QString cloudMessage =
        QStringLiteral("Le note ora sono nella cartella sincronizzata › Documents.");

} // namespace

TEST_F(StoreStorage, SwitchingToAnEmptyPlaceTakesTheLibraryAlong)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Caffè ☕"), note(2, "東京")}).toJson());
    auto store = makeStore();
    ASSERT_EQ(store->storage(), StorageLocation::local());
    QSignalSpy storageSpy(store.get(), &Store::storageChanged);

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_EQ(store->libraryFilePath(), fileIn(cloudFolder()));
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    EXPECT_EQ(store->storageMessage(), cloudMessage);
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Report);
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes),
              (QStringList{"Caffè ☕", "東京"}));
    EXPECT_GE(storageSpy.count(), 1);
    // The old place keeps its copy.
    EXPECT_EQ(fixture::sortedTitles(libraryIn(localFolder()).notes),
              (QStringList{"Caffè ☕", "東京"}));

    // Edits now reach the new place only.
    store->setNotes(store->notes() + QList<Note>{note(3, "Nuova")});
    settle();
    EXPECT_EQ(libraryIn(cloudFolder()).notes.size(), 3);
    EXPECT_EQ(libraryIn(localFolder()).notes.size(), 2);

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    EXPECT_EQ(store->storage(), StorageLocation::local());
    EXPECT_EQ(settings.stringValue("storageLocation"), "local");
    EXPECT_EQ(store->storageMessage(), localMessage);
    // The local file had only two notes before this switch, so Nuova can only have come over with
    // the merge.
    EXPECT_EQ(fixture::sortedTitles(libraryIn(localFolder()).notes),
              (QStringList{"Caffè ☕", "Nuova", "東京"}));
}

TEST_F(StoreStorage, MergeBothWaysKeepsTheLaterCopyOfEachNote)
{
    // Note 1 is later in the cloud, note 4 has the same time on both sides, and notes 2 and 3
    // exist on one side only.
    writeBytes(fileIn(localFolder()),
               libraryOf({note(1, "Qui vecchia", at(10)), note(2, "Solo qui", at(10)),
                          note(4, "Pari qui", at(10))})
                       .toJson());
    writeBytes(fileIn(cloudFolder()),
               libraryOf({note(1, "Là nuova", at(11)), note(3, "Solo là", at(10)),
                          note(4, "Pari là", at(10))})
                       .toJson());
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    // Each other version is kept whole beside its note.
    const QStringList merged = {"Là nuova", "Pari là (conflitto)",
                                "Pari qui", "Qui vecchia (conflitto)",
                                "Solo là",  "Solo qui"};
    // Four ids give six notes. The cloud version of note 1 wins with at(11) against at(10), the
    // version here wins the tie on note 4, and each loser stays as a conflict copy.
    EXPECT_EQ(fixture::sortedTitlesWithCopies(store->notes()), merged);
    EXPECT_EQ(fixture::sortedTitlesWithCopies(libraryIn(cloudFolder()).notes), merged);
    // The 2 stands for notes 1 and 4, the ones that differed in both libraries. Notes found on one
    // side only are not counted.
    EXPECT_TRUE(store->storageMessage().value_or(QString()).startsWith(
            cloudMessage + " 2 note erano state cambiate"))
            << store->storageMessage().value_or(QString()).toStdString();

    // Back home: the library there is older in every note it shares, and
    // the copies made on the way there are not made again.
    store->update(id(2), true, [](Note &n) { n.title = "Solo qui, cambiata"; });
    settle();
    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);

    const QStringList back = {"Là nuova", "Pari là (conflitto)",
                              "Pari qui", "Qui vecchia (conflitto)",
                              "Solo là",  "Solo qui, cambiata"};
    EXPECT_EQ(fixture::sortedTitlesWithCopies(store->notes()), back);
    EXPECT_EQ(fixture::sortedTitlesWithCopies(libraryIn(localFolder()).notes), back);
    EXPECT_EQ(store->libraryFilePath(), fileIn(localFolder()));
    // The exact match matters: a sentence about changed notes after it would mean that the merge
    // had found new conflicts.
    EXPECT_EQ(store->storageMessage(), localMessage);
}

// One note changed in both libraries: a merge keeps the words of both
// versions, in the note when one version holds all the other's words, in a
// conflict copy beside it otherwise.
TEST_F(StoreStorage, MergeKeepsTheWordsOfBothVersionsOfANote)
{
    const auto withBody = [](int n, const QString &title, const QDateTime &time,
                             const QString &body) {
        Note made = note(n, title, time);
        made.setBody(body);
        return made;
    };
    // Diario has one more paragraph here than in the later cloud version, while Spesa has a
    // different second paragraph on each side.
    writeBytes(fileIn(localFolder()),
               libraryOf({withBody(1, "Diario", at(10), "lunedì\n\nmartedì\n\nscritto qui"),
                          withBody(2, "Spesa", at(10), "pane\n\nlatte di qui")})
                       .toJson());
    writeBytes(fileIn(cloudFolder()),
               libraryOf({withBody(1, "Diario", at(11), "lunedì\n\nmartedì"),
                          withBody(2, "Spesa", at(11), "pane\n\nuova di là")})
                       .toJson());
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    // The version here is older, at(10) against at(11), but it holds all of the other text, so it
    // wins and no copy is needed.
    EXPECT_EQ(store->note(id(1))->body(), "lunedì\n\nmartedì\n\nscritto qui");
    // Neither text holds the other, so the time decides and the later cloud version stays in the
    // note.
    EXPECT_EQ(store->note(id(2))->body(), "pane\n\nuova di là");
    EXPECT_EQ(fixture::sortedTitlesWithCopies(store->notes()),
              (QStringList{"Diario", "Spesa", "Spesa (conflitto)"}));
    // The conflict copy has an id of its own, so it is found as the one note that is neither 1 nor
    // 2.
    const auto copy = std::find_if(store->notes().cbegin(), store->notes().cend(),
                                   [](const Note &n) { return n.id != id(1) && n.id != id(2); });
    ASSERT_NE(copy, store->notes().cend());
    EXPECT_EQ(copy->body(), "pane\n\nlatte di qui");
    // The copy goes into the section of its original, where the user will come across it.
    EXPECT_EQ(copy->sectionID, store->note(id(2))->sectionID);
    // A single conflict has its own wording, which names the copy by its title instead of giving a
    // number.
    EXPECT_EQ(store->storageMessage(),
              cloudMessage
                      + " Una nota era stata cambiata in modo diverso nelle due librerie: resta "
                        "la versione più recente, e l'altra è nella nota «"
                      + copy->title + "», accanto all'originale.");
    EXPECT_EQ(fixture::sortedTitlesWithCopies(libraryIn(cloudFolder()).notes),
              fixture::sortedTitlesWithCopies(store->notes()));
}

// A note deleted in the other library long ago, after the version here was
// written: it stays deleted, and the words of the version here wait in the
// trash like any deleted note, not purged at once for the old deletion.
TEST_F(StoreStorage, MergeKeepsInTheTrashAVersionThatLosesToAnOldDeletion)
{
    const QDateTime longAgo = clock.now().addDays(-50);
    Note here = note(1, "Diario", longAgo);
    here.setBody("parole di qui");
    // Deleted 40 days before now, ten days after both versions were written. The deletion is
    // therefore the later change and wins over the note here.
    Note there = deleted(note(1, "Diario", longAgo), longAgo.addDays(10));
    there.setBody("parole di là");
    writeBytes(fileIn(localFolder()), libraryOf({here}).toJson());
    Library cloudLibrary = libraryOf({});
    cloudLibrary.trash = {there};
    writeBytes(fileIn(cloudFolder()), cloudLibrary.toJson());
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    EXPECT_TRUE(store->notes().isEmpty());
    QStringList bodies;
    for (const Note &n : store->trash())
        bodies.append(n.body());
    // Only the presence of these words is required. The test leaves open what else the trash
    // holds, such as the note that was deleted there.
    EXPECT_TRUE(bodies.contains("parole di qui")) << bodies.join(" | ").toStdString();
    // The message says where that copy is.
    EXPECT_TRUE(store->storageMessage().value_or(QString()).contains(
            "(conflitto, " + LibraryPersistence::computerName()))
            << store->storageMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(
            store->storageMessage().value_or(QString()).contains(")» (in “Eliminate di recente”)"))
            << store->storageMessage().value_or(QString()).toStdString();
}

// Back to a place that holds an older version of this very library: the
// words deleted since stay deleted, and no copy is made.
TEST_F(StoreStorage, MergeWithAnOlderVersionOfThisLibraryKeepsTheLaterOne)
{
    Note diary = note(1, "Diario", at(10));
    diary.setBody("alfa beta");
    writeBytes(fileIn(localFolder()), libraryOf({diary}).toJson());
    auto store = makeStore();
    // The clock moves before each edit so that every version gets a later time than the one
    // before, and settle writes it to the folder in use at that moment.
    const auto typeBody = [&](const QString &body) {
        clock.advance(1000);
        store->update(id(1), true, [&](Note &n) { n.setBody(body); });
        settle();
    };
    typeBody("alfa beta gamma"); // written here by this program
    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    typeBody("alfa gamma"); // "beta" deleted there

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);

    EXPECT_EQ(fixture::titles(store->notes()), QStringList{"Diario"});
    // The local file still says "alfa beta gamma", which holds every word of "alfa gamma". Going
    // by the words alone would bring "beta" back, so the merge has to recognise that file as an
    // earlier state of the same note.
    EXPECT_EQ(store->note(id(1))->body(), "alfa gamma");
    EXPECT_EQ(store->storageMessage(), localMessage);
}

TEST_F(StoreStorage, ReplaceBothWaysTakesTheLibraryThereAsItIs)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui"), note(2, "Anche qui")}).toJson());
    writeBytes(fileIn(cloudFolder()), libraryOf({note(3, "Là")}).toJson());
    auto store = makeStore();
    // Note 2 exists only in the library here, so replacing that library leaves the selection
    // pointing at nothing and it must be cleared.
    store->setSelectedNoteID(id(2));
    QSignalSpy selection(store.get(), &Store::selectedNoteIDChanged);

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Replace);

    EXPECT_EQ(fixture::sortedTitles(store->notes()), QStringList{"Là"});
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes), QStringList{"Là"});
    EXPECT_EQ(store->selectedNoteID(), std::nullopt);
    EXPECT_GE(selection.count(), 1);
    EXPECT_EQ(store->storageMessage(), cloudMessage);
    // Nothing of the library here was written into the one there, nor lost here.
    EXPECT_EQ(fixture::sortedTitles(libraryIn(localFolder()).notes),
              (QStringList{"Anche qui", "Qui"}));

    store->setSelectedNoteID(id(3));
    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Replace);

    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"Anche qui", "Qui"}));
    EXPECT_EQ(store->selectedNoteID(), std::nullopt);
    EXPECT_EQ(store->storageMessage(), localMessage);
}

TEST_F(StoreStorage, ReplaceDoesNotBringBackTrashThatTheRepairPurged)
{
    settings.setInt("trashDays", 30);
    Library there = libraryOf({note(3, "Là")});
    // The deletion lies 400 days before at(1), far beyond the 30 days set above, so loading this
    // library purges the note.
    there.trash = {deleted(note(5, "Vecchia"), at(1).addDays(-400))};
    writeBytes(fileIn(cloudFolder()), there.toJson());
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Replace);

    EXPECT_TRUE(store->trash().isEmpty());
    // The file must lose the note too, or the old trash would be there again at the next load.
    EXPECT_TRUE(libraryIn(cloudFolder()).trash.isEmpty());
}

TEST_F(StoreStorage, SwitchesThatDoNothing)
{
    auto store = makeStore();
    settle();
    const QByteArray before = readBytes(store->libraryFilePath());
    const std::optional<QDateTime> savedBefore = store->lastSaved();
    // With the clock a minute further on, a needless save would show up as a different lastSaved.
    clock.advance(60 * 1000);

    // The same place again: no save either.
    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    EXPECT_EQ(store->lastSaved(), savedBefore);

    // No cloud on this machine.
    {
        // The variable is unset only until the closing brace, so the checks after it run with the
        // cloud root back in place.
        ScopedEnv noCloud("PLUMORA_CLOUD_ROOT", std::nullopt);
        store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    }
    EXPECT_EQ(store->storage(), StorageLocation::local());
    // A switch without a cloud ends silently, with neither a report nor a problem.
    EXPECT_EQ(store->storageMessage(), std::nullopt);
    EXPECT_EQ(store->lastSaved(), savedBefore);
    EXPECT_EQ(readBytes(store->libraryFilePath()), before);
    EXPECT_FALSE(QFileInfo::exists(fileIn(cloudFolder())));
}

TEST_F(StoreStorage, ALibraryFolderNamedByTheEnvironmentStaysPut)
{
    QTemporaryDir named;
    // The explicit folder, not the storage setting, decides where this store lives, so a switch
    // must leave it alone.
    Store store(settings, clock, named.path());
    settle();

    store.switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    EXPECT_EQ(store.libraryFilePath(), fileIn(named.path()));
    EXPECT_EQ(store.storageMessage(), std::nullopt);
    // This test does not set the location itself, so it only checks that the refused switch did
    // not record the cloud.
    EXPECT_NE(settings.stringValue("storageLocation"), "icloud");
    EXPECT_FALSE(QFileInfo::exists(fileIn(cloudFolder())));
}

TEST_F(StoreStorage, AFolderThatCannotBeMadeKeepsTheStoreWhereItIs)
{
    auto store = makeStore("icloud");
    ASSERT_EQ(store->storage(), StorageLocation::icloud());
    // A plain file now occupies the path of the local folder, so no folder can be created there.
    writeBytes(localFolder(), "un file, non una cartella");

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);

    // The place, the file path and the setting must all stay as they were. If only one of them
    // moved, the next start could open a different library from the one in use.
    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_EQ(store->libraryFilePath(), fileIn(cloudFolder()));
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_TRUE(store->storageMessage().value_or(QString()).startsWith(
            "Non riesco a creare la cartella: "))
            << store->storageMessage().value_or(QString()).toStdString();
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
}

TEST_F(StoreStorage, AnUnreadableLibraryThereIsSetAsideNotDropped)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui")}).toJson());
    writeBytes(fileIn(cloudFolder()), "{ non è json");
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    // A broken file does not stop the switch: the notes from here are written under the usual
    // name, and the broken file is kept under another.
    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes), QStringList{"Qui"});
    // The middle of the name varies, so the file is found by pattern, and exactly one is expected.
    const QStringList aside =
            QDir(cloudFolder()).entryList({"library-illeggibile-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), aside.first())), "{ non è json");
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_TRUE(store->storageMessage().value_or(QString()).startsWith(cloudMessage));
    EXPECT_TRUE(store->storageMessage()->contains(aside.first()));
    // The switch worked, but the message counts as a problem because the user has to learn that a
    // file was set aside.
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
}

TEST_F(StoreStorage, ALibraryStillArrivingStopsTheSwitch)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui")}).toJson());
    // iCloud Drive leaves a hidden file with this kind of name for a file that is not downloaded
    // yet. The library exists there but cannot be read for now.
    writeBytes(fileIn(cloudFolder(), ".library.json.icloud"), "segnaposto");
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    EXPECT_EQ(store->storage(), StorageLocation::local());
    EXPECT_EQ(store->libraryFilePath(), fileIn(localFolder()));
    EXPECT_EQ(settings.stringValue("storageLocation"), "local");
    EXPECT_EQ(store->storageMessage(),
              "Il programma di sincronizzazione non ha ancora portato qui il file delle note. "
              "Riprova tra poco.");
    // No library may be written there meanwhile, since it would collide with the one that is still
    // to arrive.
    EXPECT_FALSE(QFileInfo::exists(fileIn(cloudFolder())));
}

TEST_F(StoreStorage, AFailedSaveThereIsReportedNotCoveredBySuccess)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui")}).toJson());
    auto store = makeStore();
    // The folder is created first so that the lock has a place to live before the store has ever
    // written there.
    QDir().mkpath(cloudFolder());
    // Another copy of the program is writing there.
    FolderWriteLock other(cloudFolder());
    // Without this lock the save would succeed and the test would prove nothing, hence the
    // assertion. A timeout of 0 means it does not wait.
    ASSERT_TRUE(other.tryLock(0));

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);

    // Only the save fails, not the switch. The store already works in the cloud folder and keeps
    // the notes in memory until a save succeeds.
    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_TRUE(store->storageMessage().value_or(QString()).startsWith("Non riesco a salvare: "))
            << store->storageMessage().value_or(QString()).toStdString();
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);

    // Once the other copy is done, the next save goes through.
    other.unlock();
    // The clock moves on by the check interval and no note is edited, so the save that follows is
    // a new attempt at the one that failed.
    clock.advance(Store::checkIntervalMs);
    settle();
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes), QStringList{"Qui"});
}

TEST_F(StoreStorage, AttachmentsDrawingsAndPdfsComeAlong)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui")}).toJson());
    writeBytes(fileIn(localFolder(), "Allegati/a.png"), "immagine qui");
    writeBytes(fileIn(localFolder(), "Allegati/b.png"), "seconda");
    writeBytes(fileIn(localFolder(), "Canva/disegno.json"), "{}");
    writeBytes(fileIn(localFolder(), "PDF/libro.pdf"), "%PDF");
    // The same name exists on both sides with different contents, to show which one survives.
    writeBytes(fileIn(cloudFolder(), "Allegati/a.png"), "immagine là");
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*store));

    // A file that is already there is not overwritten, so the cloud keeps its own a.png and gains
    // only what it lacked.
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), "Allegati/a.png")), "immagine là");
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), "Allegati/b.png")), "seconda");
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), "Canva/disegno.json")), "{}");
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), "PDF/libro.pdf")), "%PDF");
    // Copied, not moved.
    EXPECT_EQ(readBytes(fileIn(localFolder(), "Allegati/a.png")), "immagine qui");
    EXPECT_EQ(store->storageMessage(), cloudMessage);
}

TEST_F(StoreStorage, ReplacingLeavesTheOldItemsBehind)
{
    writeBytes(fileIn(localFolder(), "Allegati/a.png"), "immagine qui");
    writeBytes(fileIn(cloudFolder()), libraryOf({note(3, "Là")}).toJson());
    auto store = makeStore();

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Replace);

    // A merge would have brought a.png along. Replace takes the place as it is, so nothing from
    // here may be added to it.
    EXPECT_FALSE(QFileInfo::exists(fileIn(cloudFolder(), "Allegati/a.png")));
}

TEST_F(StoreStorage, NotesThatCouldNotBeSavedHereAreNeverReplaced)
{
    writeBytes(fileIn(localFolder()), libraryOf({note(1, "Qui")}).toJson());
    writeBytes(fileIn(cloudFolder()), libraryOf({note(3, "Là")}).toJson());
    auto store = makeStore();
    // The file here cannot be written over any more, and a word is typed.
    QFile::remove(fileIn(localFolder()));
    // A folder takes the name of the removed library file, so a save here has to fail.
    QDir().mkpath(fileIn(localFolder()));
    // The edit is not settled, so it exists only in memory when the switch begins.
    store->setNotes({note(1, "Qui, con una parola nuova")});

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Replace);

    // The word is nowhere on disk: the notes here stay.
    EXPECT_EQ(store->storage(), StorageLocation::local());
    EXPECT_EQ(fixture::sortedTitles(store->notes()), QStringList{"Qui, con una parola nuova"});
    // The library there must be untouched as well, since the refused switch may not write to
    // either side.
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes), QStringList{"Là"});
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
    ASSERT_TRUE(store->storageMessage().has_value());

    // Merging loses nothing, so it goes on.
    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes),
              (QStringList{"Là", "Qui, con una parola nuova"}));
}

TEST_F(StoreStorage, ItemsThatCannotComeAlongAreNamedInTheMessage)
{
    auto store = makeStore();
    QDir().mkpath(localFolder());
    // A link that leads nowhere cannot be copied.
    ASSERT_TRUE(QFile::link(home.filePath("nessuno"), fileIn(localFolder(), "PDF")));

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(*store));

    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_TRUE(store->storageMessage().value_or(QString()).startsWith(cloudMessage));
    // The message names the folder the items stayed in, written with the separators of the
    // platform, so that the user can fetch them by hand.
    EXPECT_TRUE(store->storageMessage()->contains(QDir::toNativeSeparators(localFolder())))
            << store->storageMessage().value_or(QString()).toStdString();
    // The switch itself succeeded, but items left behind turn the report into a problem.
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Problem);
}

// ----- Cloud container adoption -----

TEST_F(StoreStorage, TheContainerIsAdoptedAfterTheMigration)
{
    // Only the legacy folder holds a library: this run starts there and the
    // copy into the container begins.
    writeBytes(fileIn(legacyFolder()), libraryOf({note(1, "Dalla cartella di prima")}).toJson());
    writeBytes(fileIn(legacyFolder(), "Allegati/a.png"), "immagine");
    auto store = makeStore("icloud");
    // Everything below depends on this start. A store that opened the container at once would pass
    // the wait without any adoption.
    ASSERT_EQ(store->libraryFilePath(), fileIn(legacyFolder()));
    // An edit not yet saved must reach the container too.
    store->setNotes(store->notes() + QList<Note>{note(2, "Appena scritta")});

    QSignalSpy storageSpy(store.get(), &Store::storageChanged);
    // qWaitFor keeps the event loop running, so the store can change folders while the test waits,
    // for at most ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->libraryFilePath() == fileIn(cloudFolder()); },
                                10000));

    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    // Adoption is silent: the storage is still icloud for the user, and only the folder behind it
    // has changed.
    EXPECT_EQ(store->storageMessage(), std::nullopt);
    EXPECT_GE(storageSpy.count(), 1);
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes),
              (QStringList{"Appena scritta", "Dalla cartella di prima"}));
    EXPECT_EQ(readBytes(fileIn(cloudFolder(), "Allegati/a.png")), "immagine");

    store->setNotes(store->notes() + QList<Note>{note(3, "Dopo")});
    settle();
    // The legacy file has two notes and not one, so the edit made before the move was saved there
    // too. Only the note added afterwards is missing from it.
    EXPECT_EQ(libraryIn(cloudFolder()).notes.size(), 3);
    EXPECT_EQ(libraryIn(legacyFolder()).notes.size(), 2);
}

TEST_F(StoreStorage, AdoptionOnlyWhenTheStoreUsesTheLegacyFolder)
{
    writeBytes(fileIn(legacyFolder()), libraryOf({note(1, "Vecchia")}).toJson());
    QDir().mkpath(cloudFolder());

    auto local = makeStore("local");
    // This store works in the local folder, so the call must have no effect on it although both
    // paths exist.
    local->adoptICloudContainer(cloudFolder(), legacyFolder());
    // Waiting for background work gives an unwanted adoption the time to finish, so that the check
    // after it could catch it.
    Waits::finishBackgroundWork();
    EXPECT_EQ(local->libraryFilePath(), fileIn(localFolder()));

    QTemporaryDir named;
    Store pinned(settings, clock, named.path());
    // The setting now says icloud, yet the store was given its own folder. The folder in use must
    // decide, not the setting.
    settings.setString("storageLocation", "icloud");
    pinned.adoptICloudContainer(cloudFolder(), legacyFolder());
    Waits::finishBackgroundWork();
    EXPECT_EQ(pinned.libraryFilePath(), fileIn(named.path()));
    EXPECT_FALSE(QFileInfo::exists(fileIn(cloudFolder())));

    // A store already in the container.
    writeBytes(fileIn(cloudFolder()), libraryOf({note(2, "Nuova")}).toJson());
    // The container has only now received a library, so a folder resolved earlier must be
    // forgotten before the next store picks its own.
    StorageLocation::forgetResolvedFolders();
    auto inContainer = makeStore("icloud");
    ASSERT_EQ(inContainer->libraryFilePath(), fileIn(cloudFolder()));
    inContainer->adoptICloudContainer(cloudFolder(), legacyFolder());
    Waits::finishBackgroundWork();
    EXPECT_EQ(inContainer->libraryFilePath(), fileIn(cloudFolder()));
    // Vecchia from the legacy folder must not turn up here, as an adoption into a container
    // already in use would mix old notes into it.
    EXPECT_EQ(fixture::sortedTitles(libraryIn(cloudFolder()).notes), QStringList{"Nuova"});
}

// ----- Backup -----

TEST_F(StoreStorage, BackupIsTheSavedLibraryFile)
{
    auto store = makeStore();
    store->setNotes({note(1, "Da salvare 💾")}); // not saved yet
    QTemporaryDir out;
    const QString target = out.filePath("copia.json");
    // The target exists already, so the export must replace its contents instead of failing or
    // leaving them.
    writeBytes(target, "backup di prima");

    QString error;
    // No settle comes before this call, so the export has to save the waiting note itself before
    // it copies the file.
    ASSERT_TRUE(store->exportBackup(target, &error)) << error.toStdString();

    EXPECT_EQ(readBytes(target), readBytes(store->libraryFilePath()));
    EXPECT_EQ(fixture::sortedTitles(Store::readLibrary(target).value_or(Library{}).notes),
              QStringList{"Da salvare 💾"});
}

TEST_F(StoreStorage, BackupOntoTheLibraryFileIsRefused)
{
    auto store = makeStore();
    store->setNotes({note(1, "Viva")});
    settle();
    const QByteArray before = readBytes(store->libraryFilePath());
    // This path leaves the folder and enters it again, so it differs as text but leads to the same
    // file. Comparing the strings would not be enough.
    const QString roundabout = QDir(localFolder()).filePath("../Plumora/./library.json");

    for (const QString &target : {store->libraryFilePath(), roundabout}) {
        QString error;
        EXPECT_FALSE(store->exportBackup(target, &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QTemporaryDir out;
    const QString link = out.filePath("collegamento.json");
    // A link in another folder also ends at the library file, so the target has to be followed to
    // where it leads.
    ASSERT_TRUE(QFile::link(store->libraryFilePath(), link));
    QString error;
    EXPECT_FALSE(store->exportBackup(link, &error));

    EXPECT_EQ(readBytes(store->libraryFilePath()), before);
}

TEST_F(StoreStorage, BackupAfterAFailedSaveIsRefused)
{
    auto store = makeStore();
    store->setNotes({note(1, "Non salvata")});
    // The lock is taken after the edit and before the export, so the save that the export needs is
    // the one that fails.
    FolderWriteLock other(localFolder());
    ASSERT_TRUE(other.tryLock(0));
    QTemporaryDir out;
    const QString target = out.filePath("copia.json");
    writeBytes(target, "backup di prima");

    QString error;
    EXPECT_FALSE(store->exportBackup(target, &error));

    EXPECT_FALSE(error.isEmpty());
    // The earlier backup must survive. A copy made now would replace it with a library that lacks
    // the latest note.
    EXPECT_EQ(readBytes(target), "backup di prima");
}

TEST_F(StoreStorage, BackupCopyFailureIsReported)
{
    auto store = makeStore();
    QTemporaryDir out;

    QString error;
    // The folder manca does not exist, and the export reports that as an error instead of creating
    // it.
    EXPECT_FALSE(store->exportBackup(out.filePath("manca/copia.json"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store->exportBackup(out.path(), &error)); // a folder
}
