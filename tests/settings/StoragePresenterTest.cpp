// The storage tab's decisions: the cards, what a click does, the merge
// question, the status line and the texts around them.

#include "SettingsFixture.h"

#include "settings/StoragePresenter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Decision = StoragePresenter::Decision;

const StorageLocation localPlace = StorageLocation::local();
const StorageLocation cloudPlace = StorageLocation::icloud();
const StorageLocation syncedA = StorageLocation::syncedFolder(QStringLiteral("/home/ada/Sync/A"));
const StorageLocation syncedB = StorageLocation::syncedFolder(QStringLiteral("/home/ada/Sync/B"));

const char *name(Decision decision)
{
    switch (decision) {
    case Decision::Stay:
        return "stay";
    case Decision::Ask:
        return "ask";
    case Decision::Switch:
        return "switch";
    case Decision::ChooseFolder:
        return "choose a folder";
    }
    return "?";
}

StorageFacts factsOf(StorageLocation current, bool cloudAvailable, bool forced)
{
    StorageFacts facts;
    facts.current = current;
    facts.cloudAvailable = cloudAvailable;
    facts.home = QStringLiteral("/home/ada");
    if (forced)
        facts.forcedFolder = QStringLiteral("/srv/note");
    return facts;
}

} // namespace

TEST(StorageDecisions, WhatAClickOnACardDoes)
{
    const struct
    {
        StorageLocation current;
        StorageLocation target;
        bool cloudAvailable;
        bool forced;
        bool targetHasLibrary;
        Decision expected;
    } cases[] = {
            // the current place: nothing
            {localPlace, localPlace, true, false, false, Decision::Stay},
            {cloudPlace, cloudPlace, true, false, true, Decision::Stay},
            // an empty place: at once
            {localPlace, cloudPlace, true, false, false, Decision::Switch},
            {cloudPlace, localPlace, true, false, false, Decision::Switch},
            {cloudPlace, localPlace, false, false, false, Decision::Switch},
            // a place with notes: the question first
            {localPlace, cloudPlace, true, false, true, Decision::Ask},
            {cloudPlace, localPlace, true, false, true, Decision::Ask},
            // no cloud drive and no folder chosen yet: the folder comes first
            {localPlace, cloudPlace, false, false, false, Decision::ChooseFolder},
            {localPlace, cloudPlace, false, false, true, Decision::ChooseFolder},
            // a chosen folder needs no cloud drive
            {localPlace, syncedA, false, false, false, Decision::Switch},
            {localPlace, syncedA, false, false, true, Decision::Ask},
            {syncedA, syncedA, false, false, true, Decision::Stay},
            {syncedA, syncedB, false, false, false, Decision::Switch},
            {syncedA, syncedB, false, false, true, Decision::Ask},
            {syncedA, localPlace, false, false, false, Decision::Switch},
            // a folder forced by the environment: nothing, and no question
            {localPlace, cloudPlace, true, true, true, Decision::Stay},
            {cloudPlace, localPlace, true, true, false, Decision::Stay},
            {localPlace, syncedA, false, true, false, Decision::Stay},
    };
    int row = 0;
    for (const auto &c : cases) {
        int asked = 0;
        const Decision decision =
                StoragePresenter::decide(factsOf(c.current, c.cloudAvailable, c.forced), c.target,
                                         [&](const StorageLocation &location) {
                                             ++asked;
                                             EXPECT_EQ(location, c.target);
                                             return c.targetHasLibrary;
                                         });
        EXPECT_STREQ(name(decision), name(c.expected)) << "row " << row;
        EXPECT_LE(asked, 1) << "row " << row;
        if (c.expected == Decision::Stay || c.expected == Decision::ChooseFolder) {
            EXPECT_EQ(asked, 0) << "row " << row << ": no look at the disk for nothing";
        }
        ++row;
    }
}

TEST(StorageDecisions, CardsAndTheLineUnderThem)
{
    QTemporaryDir sync;
    const QString found = sync.filePath("Note");
    QDir().mkpath(found);
    const QString gone = sync.filePath("Staccata");
    const auto withFolder = [](StorageFacts facts, const QString &folder, bool present) {
        facts.syncFolder = folder;
        facts.syncFolderFound = present;
        return facts;
    };
    const QString info = "Plumora non porta le note da un computer all'altro da sé: scegli una "
                         "cartella che un programma di sincronizzazione (Syncthing, Nextcloud, "
                         "Dropbox…) tiene uguale su tutti i tuoi computer.";
    const QString forced = "Le note stanno nella cartella indicata da PLUMORA_DATA_DIR";
    const struct
    {
        StorageFacts facts;
        bool localSelected, syncedSelected, syncedEnabled;
        StorageLocation syncedTarget;
        QString syncedSubtitle;
        QString noteStart; // empty: no line
        bool noteProblem;
        QString button;
    } cases[] = {
            // Nothing chosen yet: the card asks for a folder, the line says why.
            {factsOf(localPlace, false, false), true, false, true, cloudPlace,
             "Una cartella che tieni sincronizzata", info, false, "Scegli la cartella…"},
            // The cloud drive's folder that tests name.
            {factsOf(localPlace, true, false), true, false, true, cloudPlace,
             "Nella cartella indicata da PLUMORA_CLOUD_ROOT", "", false, "Scegli la cartella…"},
            {factsOf(cloudPlace, true, false), false, true, true, cloudPlace,
             "Nella cartella indicata da PLUMORA_CLOUD_ROOT", "", false, "Scegli la cartella…"},
            // A chosen folder: the card goes there and shows where it is.
            {withFolder(factsOf(localPlace, false, false), found, true), true, false, true,
             StorageLocation::syncedFolder(found), QDir::toNativeSeparators(found), "", false,
             "Cambia cartella…"},
            {withFolder(factsOf(StorageLocation::syncedFolder(found), false, false), found, true),
             false, true, true, StorageLocation::syncedFolder(found),
             QDir::toNativeSeparators(found), "", false, "Cambia cartella…"},
            // A chosen folder that is not there: the line says so.
            {withFolder(factsOf(localPlace, false, false), gone, false), true, false, true,
             cloudPlace, QDir::toNativeSeparators(gone),
             QStringLiteral("La cartella sincronizzata “%1” non si trova")
                     .arg(QDir::toNativeSeparators(gone)),
             true, "Cambia cartella…"},
            // The folder forced by the environment is the chosen card.
            {factsOf(localPlace, true, true), true, false, false, cloudPlace,
             "Nella cartella indicata da PLUMORA_CLOUD_ROOT", forced, false, "Scegli la cartella…"},
            {factsOf(cloudPlace, false, true), true, false, false, cloudPlace,
             "Una cartella che tieni sincronizzata", forced, false, "Scegli la cartella…"},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(row++);
        const QList<StorageCard> cards = StoragePresenter::cards(c.facts);
        ASSERT_EQ(cards.size(), 2);
        EXPECT_EQ(cards[0].location, localPlace);
        EXPECT_EQ(cards[0].label, "Su questo computer");
        EXPECT_EQ(cards[0].subtitle, c.facts.forcedFolder
                                             ? "Nella cartella fissata da PLUMORA_DATA_DIR"
                                             : "Restano solo qui");
        EXPECT_EQ(cards[0].selected, c.localSelected);
        EXPECT_TRUE(cards[0].enabled);
        EXPECT_EQ(cards[1].label, "Cartella sincronizzata");
        EXPECT_EQ(cards[1].location, c.syncedTarget);
        EXPECT_EQ(cards[1].subtitle, c.syncedSubtitle);
        EXPECT_EQ(cards[1].subtitleIsPath, c.facts.syncFolder.has_value());
        EXPECT_EQ(cards[1].selected, c.syncedSelected);
        EXPECT_EQ(cards[1].enabled, c.syncedEnabled);
        EXPECT_EQ(StoragePresenter::folderButtonText(c.facts), c.button);
        const std::optional<StorageNote> note = StoragePresenter::note(c.facts);
        if (c.noteStart.isEmpty()) {
            EXPECT_FALSE(note);
        } else {
            ASSERT_TRUE(note);
            EXPECT_TRUE(note->text.startsWith(c.noteStart)) << note->text.toStdString();
            EXPECT_EQ(note->problem, c.noteProblem);
            EXPECT_FALSE(note->text.contains("iCloud")) << note->text.toStdString();
        }
    }
}

TEST(StorageTexts, TheMergeQuestion)
{
    const MergeQuestion question = StoragePresenter::mergeQuestion(localPlace);
    // This computer is named as a place, not as the choice's label.
    EXPECT_EQ(question.title, "Su questo computer ci sono già delle note");
    EXPECT_EQ(question.merge, "Unisci le note (consigliato)");
    EXPECT_EQ(question.adopt, "Usa solo quelle su questo computer");
    EXPECT_EQ(question.cancel, "Annulla");
    // Joining keeps both versions' words: no side simply wins.
    EXPECT_EQ(question.message, "Unendo, nessuna nota va persa: una nota che c'è in entrambi i "
                                "posti tiene le parole di tutte e due le versioni, e dove non si "
                                "possono unire l'altra versione resta in una copia accanto.");
    EXPECT_FALSE(question.message.contains("vince"));
    // A synced folder is called by its name.
    QTemporaryDir sync;
    const QString folder = sync.filePath("Note condivise");
    QDir().mkpath(folder);
    const MergeQuestion synced =
            StoragePresenter::mergeQuestion(StorageLocation::syncedFolder(folder));
    EXPECT_EQ(synced.title, "In “Note condivise” ci sono già delle note");
    EXPECT_EQ(synced.adopt, "Usa solo quelle in “Note condivise”");
}

TEST(StorageTexts, TheCopyLineAndItsBar)
{
    const struct
    {
        CopyProgress progress;
        const char *text;
        std::optional<int> permille;
    } cases[] = {
            // still counting: a busy bar
            {{0, 0, 0, 0, false}, "Copio allegati, disegni e PDF…", std::nullopt},
            {{120, 900, 60, 240, true}, "Copio allegati, disegni e PDF… 120 di 900", 250},
            // the bar follows the bytes: a large file moves it before it is done
            {{0, 2, 900, 1000, true}, "Copio allegati, disegni e PDF… 0 di 2", 900},
            // empty files only: by the files
            {{1, 4, 0, 0, true}, "Copio allegati, disegni e PDF… 1 di 4", 250},
            {{0, 0, 0, 0, true}, "Copio allegati, disegni e PDF… 0 di 0", 1000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StoragePresenter::copyText(c.progress), QString::fromUtf8(c.text));
        EXPECT_EQ(StoragePresenter::copyPermille(c.progress), c.permille) << c.text;
    }
}

TEST(StorageTexts, TheBackupIsNamedByTheDateInUtc)
{
    const QTimeZone rome("Europe/Rome");
    const QTimeZone auckland("Pacific/Auckland");
    const QTimeZone newYork("America/New_York");
    const std::pair<QDateTime, const char *> cases[] = {
            // half past midnight ahead of UTC: still the day before there
            {QDateTime(QDate(2025, 3, 2), QTime(0, 30), rome), "Plumora-backup-2025-03-01.json"},
            {QDateTime(QDate(2025, 1, 1), QTime(9, 0), auckland), "Plumora-backup-2024-12-31.json"},
            // late evening behind UTC: already the next day
            {QDateTime(QDate(2025, 6, 30), QTime(22, 0), newYork),
             "Plumora-backup-2025-07-01.json"},
            {QDateTime(QDate(2025, 3, 2), QTime(12, 0), QTimeZone::utc()),
             "Plumora-backup-2025-03-02.json"},
    };
    for (const auto &[now, expected] : cases)
        EXPECT_EQ(StoragePresenter::backupFileName(now), QLatin1String(expected))
                << now.toString(Qt::ISODate).toStdString();
}

TEST(StorageTexts, TheFolderIsWrittenFromTheHomeFolder)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
            {"/home/ada/.local/share/Plumora/library.json", "/home/ada", "~/.local/share/Plumora"},
            {"/home/ada/library.json", "/home/ada", "~"},
            {"/home/ada/library.json", "/home/ada/", "~"},
            {"/home/adamo/Plumora/library.json", "/home/ada", "/home/adamo/Plumora"},
            {"/srv/note/library.json", "/home/ada", "/srv/note"},
            {"/srv/home/ada/library.json", "/home/ada", "/srv/home/ada"},
            {"/home/ada/x/library.json", "/", "/home/ada/x"},
    };
    for (const auto &[file, home, expected] : cases)
        EXPECT_EQ(StoragePresenter::folderText(QLatin1String(file), QLatin1String(home)),
                  QLatin1String(expected))
                << file << " in " << home;
}

TEST(StorageTexts, TheLastSaveInWords)
{
    const QDateTime now(QDate(2025, 3, 12), QTime(15, 0), QTimeZone::utc());
    const std::pair<qint64, const char *> cases[] = {
            {0, "ora"},
            {-30, "ora"},
            {59, "ora"},
            {60, "1 minuto fa"},
            {2 * 60, "2 minuti fa"},
            {59 * 60 + 59, "59 minuti fa"},
            {3600, "1 ora fa"},
            {5 * 3600, "5 ore fa"},
            {3 * 86400, "3 giorni fa"},
            {8 * 86400, "la settimana scorsa"},
            {15 * 86400, "2 settimane fa"},
            {40 * 86400, "il mese scorso"},
            {400 * 86400, "l'anno scorso"},
    };
    for (const auto &[secondsAgo, text] : cases)
        EXPECT_EQ(StoragePresenter::relativeText(now.addSecs(-secondsAgo), now),
                  QString::fromUtf8(text))
                << secondsAgo;
    EXPECT_EQ(StoragePresenter::lastSavedText(now.addSecs(-120), now),
              "Ultimo salvataggio 2 minuti fa");
}

TEST(StorageTexts, TheStatusLineShowsTheNewestMessage)
{
    const StatusMessage saved{"Backup salvato.", false};
    const StatusMessage failed{"Non riesco a salvare: disco pieno", true};
    const StatusMessage imported{"Importate 3 note in 1 cartelle", false};
    EXPECT_FALSE(StoragePresenter::newest({{0, std::nullopt}, {0, std::nullopt}}));
    EXPECT_EQ(StoragePresenter::newest({{1, saved}, {2, failed}, {0, std::nullopt}}), failed);
    EXPECT_EQ(StoragePresenter::newest({{3, saved}, {2, failed}, {1, imported}}), saved);
    EXPECT_EQ(StoragePresenter::newest({{3, std::nullopt}, {2, failed}, {4, imported}}), imported);
    EXPECT_EQ(saved.icon(), "checkmark.circle");
    EXPECT_EQ(failed.icon(), "exclamationmark.triangle.fill");
}

// ----- With a store in its places -----

class StoragePresenterStore : public SettingsFixture
{
protected:
    void makeStore(const QString &location = "local")
    {
        SettingsFixture::makeStore(location);
        presenter = std::make_unique<StoragePresenter>(*store, *activity);
    }
    static void putLibrary(const QString &folder)
    {
        QDir().mkpath(folder);
        Library library;
        library.sections = {Store::defaultSection()};
        QFile file(QDir(folder).filePath("library.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(library.toJson());
    }

    std::unique_ptr<StoragePresenter> presenter;
};

TEST_F(StoragePresenterStore, AnEmptyPlaceIsTakenAtOnceAndTheReportShows)
{
    makeStore();
    EXPECT_EQ(presenter->choose(localPlace), Decision::Stay);
    EXPECT_FALSE(presenter->statusLine());

    EXPECT_EQ(presenter->choose(cloudPlace), Decision::Switch);
    EXPECT_EQ(store->storage(), cloudPlace);
    EXPECT_FALSE(presenter->pendingLocation());
    EXPECT_EQ(presenter->statusLine(),
              StatusMessage({"Le note ora sono nella cartella sincronizzata › Documents.", false}));
}

TEST_F(StoragePresenterStore, APlaceWithNotesAsksFirst)
{
    putLibrary(cloudFolder());
    makeStore();

    EXPECT_EQ(presenter->choose(cloudPlace), Decision::Ask);
    EXPECT_EQ(presenter->pendingLocation(), cloudPlace);
    EXPECT_EQ(store->storage(), localPlace) << "nothing moves before the answer";
    presenter->answer(std::nullopt);
    EXPECT_FALSE(presenter->pendingLocation());
    EXPECT_EQ(store->storage(), localPlace);

    EXPECT_EQ(presenter->choose(cloudPlace), Decision::Ask);
    presenter->answer(Store::SwitchMode::Merge);
    EXPECT_EQ(store->storage(), cloudPlace);
    EXPECT_FALSE(presenter->pendingLocation());
    presenter->answer(Store::SwitchMode::Replace); // no question pending: nothing
    EXPECT_EQ(store->storage(), cloudPlace);

    // And back, using only the notes there.
    putLibrary(localFolder());
    EXPECT_EQ(presenter->choose(localPlace), Decision::Ask);
    presenter->answer(Store::SwitchMode::Replace);
    EXPECT_EQ(store->storage(), localPlace);
}

TEST_F(StoragePresenterStore, FailuresShowAsFailuresAndNewerMessagesAreNeverHidden)
{
    makeStore();
    const QString backup = home.filePath("copia.json");
    presenter->backup(backup);
    EXPECT_EQ(presenter->statusLine(), StatusMessage({"Backup salvato.", false}));
    EXPECT_TRUE(QFile::exists(backup));

    // A later store message shows, though the backup's is still the tab's own.
    store->setStorageMessage("Non riesco a salvare: disco pieno");
    EXPECT_EQ(presenter->statusLine(), StatusMessage({"Non riesco a salvare: disco pieno", true}));
    // Once the store clears it, the tab's older message is all there is.
    store->setStorageMessage(std::nullopt);
    EXPECT_EQ(presenter->statusLine(), StatusMessage({"Backup salvato.", false}));

    // A backup onto the library file itself is refused, and says so.
    presenter->backup(store->libraryFilePath());
    ASSERT_TRUE(presenter->statusLine());
    EXPECT_TRUE(presenter->statusLine()->problem);
    EXPECT_TRUE(presenter->statusLine()->text.startsWith("Errore: "));

    // A folder that cannot be made is the store's failure, shown as one.
    QFile blocker(cloudFolder());
    QDir().mkpath(cloud.filePath("iCloud~app~plumora~notes"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(presenter->choose(cloudPlace), Decision::Switch);
    EXPECT_EQ(store->storage(), localPlace);
    ASSERT_TRUE(presenter->statusLine());
    EXPECT_TRUE(presenter->statusLine()->problem);
    EXPECT_TRUE(presenter->statusLine()->text.startsWith("Non riesco a creare la cartella"));
}

TEST_F(StoragePresenterStore, ACopyUnderWayShowsAndNothingElseMovesTheLibraryMeanwhile)
{
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
    QTemporaryDir shared;
    makeStore();
    HeldCopier held = holdCopyOfTwoAttachments();

    EXPECT_EQ(presenter->chooseFolder(shared.path()), Decision::Switch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.reached(); }));
    ASSERT_TRUE(presenter->copyProgress());
    EXPECT_EQ(StoragePresenter::copyText(*presenter->copyProgress()),
              "Copio allegati, disegni e PDF… 1 di 2");
    const StorageFacts facts = presenter->facts();
    EXPECT_TRUE(facts.switching);
    for (const StorageCard &card : StoragePresenter::cards(facts))
        EXPECT_FALSE(card.enabled) << card.label.toStdString();
    EXPECT_EQ(presenter->choose(localPlace), Decision::Stay);
    EXPECT_EQ(presenter->chooseFolder(home.path()), Decision::Stay);

    presenter->stopCopy();
    EXPECT_FALSE(presenter->copyProgress());
    EXPECT_EQ(store->storage(), localPlace);
    EXPECT_EQ(presenter->statusLine(),
              StatusMessage({"Spostamento interrotto: le note restano in "
                                     + QDir::toNativeSeparators(localFolder()) + ".",
                             false}));

    // Again, to the end: the library goes into a folder of its own there.
    store->setSwitchFileCopier({});
    EXPECT_EQ(presenter->chooseFolder(shared.path()), Decision::Switch);
    ASSERT_TRUE(switchOver(*store));
    const QString library = QDir(shared.path()).filePath("Plumora");
    EXPECT_EQ(store->storage(), StorageLocation::syncedFolder(library));
    EXPECT_EQ(presenter->facts().syncFolder, library);
    EXPECT_EQ(presenter->statusLine(),
              StatusMessage({"Le note ora sono nella cartella sincronizzata › Plumora.", false}));
    held.letGo();
}

class ForcedFolder : public StoragePlacesTest
{
protected:
    QTemporaryDir forced;
};

TEST_F(ForcedFolder, NeitherCardMovesTheLibraryAndNoQuestionIsAsked)
{
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", forced.path().toUtf8()};
    // Notes in both places, which would otherwise bring the question.
    for (const QString &folder :
         {home.filePath("Plumora"), cloud.filePath("iCloud~app~plumora~notes/Documents")}) {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath("library.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Library{}.toJson());
    }
    Store store(settings, clock);
    settleSaves(clock, &store);
    StorageActivity activity(store);
    StoragePresenter presenter(store, activity);

    const StorageFacts facts = presenter.facts();
    ASSERT_TRUE(facts.forcedFolder);
    // The fixed folder is the one chosen card; the cloud cannot be chosen.
    const QList<StorageCard> cards = StoragePresenter::cards(facts);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards[0].selected);
    EXPECT_FALSE(cards[1].selected);
    EXPECT_FALSE(cards[1].enabled);
    for (const StorageLocation &location : StorageLocation::allCases()) {
        EXPECT_EQ(presenter.choose(location), Decision::Stay);
        EXPECT_FALSE(presenter.pendingLocation());
    }
    EXPECT_EQ(QFileInfo(store.libraryFilePath()).absolutePath(),
              QDir(forced.path()).absolutePath());
}
