// The storage tab as the user meets it: cards, the merge question, the file
// manager, the program's notes import that outlives the window, its exports
// and the line that tells how they went.

#include "SettingsFixture.h"

#include "importexport/FakeDialogs.h"
#include "importexport/FakeScriptHost.h"

#include "appearance/WindowSheet.h"
#include "importexport/AppleNotesImport.h"
#include "importexport/Exporter.h"
#include "importexport/NotesImporter.h"
#include "settings/SettingsControls.h"
#include "settings/StorageSettings.h"
#include "store/ItemsCopy.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

StorageSettings *storageTab(SettingsView &view)
{
    view.setTab(SettingsView::Tab::Storage);
    return qobject_cast<StorageSettings *>(view.content());
}

QAbstractButton *buttonOf(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class StorageSettingsTest : public SettingsFixture
{
};

TEST_F(StorageSettingsTest, ShowsWhereTheLibraryIs)
{
    makeStore();
    auto view = makeView();
    StorageSettings *tab = storageTab(*view);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->options().size(), 2);
    EXPECT_TRUE(tab->options()[0]->isSelected());
    EXPECT_FALSE(tab->options()[1]->isSelected());
    EXPECT_TRUE(tab->options()[1]->isEnabled()) << "the cloud's container is there";
    EXPECT_FALSE(tab->noteLine()->isVisibleTo(tab));
    EXPECT_EQ(tab->folderLine()->toolTip(),
              StoragePresenter::folderText(store->libraryFilePath(), QDir::homePath()));
    // The store has saved once in this run (its first-run library).
    ASSERT_TRUE(store->lastSaved());
    EXPECT_TRUE(tab->lastSavedLine()->isVisibleTo(tab));
    clock.advance(2 * 60 * 1000 + 100);
    EXPECT_EQ(tab->lastSavedLine()->text(), "Ultimo salvataggio 2 minuti fa");
    EXPECT_FALSE(tab->statusLine()->isVisibleTo(tab));

    tab->revealButton()->click();
    EXPECT_EQ(revealed, QStringList{store->libraryFilePath()});
    EXPECT_EQ(tab->revealButton()->text(), "Mostra nella cartella");
}

TEST_F(StorageSettingsTest, TheSyncedFolderIsChosenWithTheFolderDialog)
{
    QDir(cloud.path()).removeRecursively();
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
    QTemporaryDir shared;
    const QString chosen = shared.filePath("Note");
    QDir().mkpath(chosen);
    makeStore();
    std::optional<QString> answer; // the dialog is cancelled
    QStringList startedIn;
    SettingsServices services = recordingServices();
    services.chooseSyncFolder = [&](QWidget *, const QString &start) {
        startedIn.append(start);
        return answer;
    };
    auto view = makeView(services);
    StorageSettings *tab = storageTab(*view);

    // Nothing chosen yet: the card can be clicked, and the line says what
    // the synced folder is for.
    ASSERT_EQ(tab->options().size(), 2);
    EXPECT_TRUE(tab->options()[1]->isEnabled());
    EXPECT_EQ(tab->options()[1]->accessibleName(), "Cartella sincronizzata");
    EXPECT_TRUE(tab->noteLine()->isVisibleTo(tab));
    EXPECT_TRUE(tab->noteLine()->text().contains("Syncthing"))
            << tab->noteLine()->text().toStdString();
    EXPECT_FALSE(tab->noteLine()->text().contains("iCloud"));
    EXPECT_EQ(tab->folderButton()->text(), "Scegli la cartella…");

    tab->options()[1]->click();
    EXPECT_EQ(startedIn, QStringList{QDir::homePath()});
    EXPECT_EQ(store->storage(), StorageLocation::local());

    // A folder that cannot serve: the reason shows where the folder is chosen.
    answer = localFolder();
    tab->folderButton()->click();
    EXPECT_EQ(store->storage(), StorageLocation::local());
    EXPECT_TRUE(tab->noteLine()->text().contains("è la cartella delle note su questo computer"))
            << tab->noteLine()->text().toStdString();
    EXPECT_EQ(static_cast<ToneLabel *>(tab->noteLine())->tone(), Tone::Problem);

    // The library goes into a folder of its own inside the one chosen, which
    // the card shows.
    answer = chosen;
    tab->options()[1]->click();
    const QString library = QDir(chosen).filePath("Plumora");
    EXPECT_EQ(store->storage(), StorageLocation::syncedFolder(library));
    EXPECT_TRUE(QFile::exists(QDir(library).filePath("library.json")));
    EXPECT_FALSE(QFile::exists(QDir(chosen).filePath("library.json")));
    EXPECT_TRUE(tab->options()[1]->isSelected());
    EXPECT_EQ(tab->options()[1]->toolTip(), QDir::toNativeSeparators(library));
    EXPECT_FALSE(tab->noteLine()->isVisibleTo(tab));
    EXPECT_EQ(tab->folderButton()->text(), "Cambia cartella…");
    EXPECT_EQ(tab->statusText(), "Le note ora sono nella cartella sincronizzata › Plumora.");

    // Back here (the notes here are merged in), and to the synced folder
    // again with one click: no dialog, and the question, since the folder
    // holds the notes now.
    tab->options()[0]->click();
    ASSERT_NE(tab->question(), nullptr);
    buttonOf(tab->question(), "Unisci le note (consigliato)")->click();
    ASSERT_EQ(store->storage(), StorageLocation::local());
    startedIn.clear();
    tab->options()[1]->click();
    EXPECT_TRUE(startedIn.isEmpty());
    ASSERT_NE(tab->question(), nullptr);
    EXPECT_EQ(tab->question()->text(), "In “Plumora” ci sono già delle note");
    tab->question()->reject();

    // Another folder is looked for from the one chosen.
    answer.reset();
    tab->folderButton()->click();
    EXPECT_EQ(startedIn, QStringList{chosen});
}

TEST_F(StorageSettingsTest, ACopyShowsItsLineAndBarAndItsButtonStopsIt)
{
    ScopedEnv noCloud{"PLUMORA_CLOUD_ROOT", std::nullopt};
    QTemporaryDir shared;
    makeStore();
    HeldCopier held = holdCopyOfTwoAttachments();
    SettingsServices services = recordingServices();
    services.chooseSyncFolder = [&](QWidget *, const QString &) {
        return std::optional<QString>(shared.path());
    };
    auto view = makeView(services);
    view->show();
    StorageSettings *tab = storageTab(*view);
    EXPECT_FALSE(tab->copyRow()->isVisibleTo(tab));
    tab->folderButton()->setFocus();
    ASSERT_EQ(view->focusWidget(), tab->folderButton());

    tab->folderButton()->click();
    ASSERT_EVENTUALLY(held.reached());
    // The keys reach the stop at once, in place of the button now unavailable.
    EXPECT_EQ(view->focusWidget(), tab->stopCopyButton());
    clock.advance(ItemsCopy::pollMs); // the tab hears how far the copy is
    EXPECT_TRUE(tab->copyRow()->isVisibleTo(tab));
    EXPECT_EQ(tab->copyLine()->text(), "Copio allegati, disegni e PDF… 1 di 2");
    EXPECT_EQ(tab->copyBar()->maximum(), 1000);
    EXPECT_EQ(tab->copyBar()->value(), 500);
    EXPECT_EQ(tab->copyBar()->accessibleDescription(), tab->copyLine()->text());
    EXPECT_EQ(tab->stopCopyButton()->text(), "Annulla");
    // Nothing else moves the library meanwhile.
    EXPECT_FALSE(tab->options()[0]->isEnabled());
    EXPECT_FALSE(tab->options()[1]->isEnabled());
    EXPECT_FALSE(tab->folderButton()->isEnabled());

    tab->stopCopyButton()->click();
    EXPECT_FALSE(tab->copyRow()->isVisibleTo(tab));
    EXPECT_EQ(store->storage(), StorageLocation::local());
    EXPECT_EQ(tab->statusText(), "Spostamento interrotto: le note restano in "
                                         + QDir::toNativeSeparators(localFolder()) + ".");
    EXPECT_TRUE(tab->options()[1]->isEnabled());
    EXPECT_TRUE(tab->folderButton()->isEnabled());
    EXPECT_EQ(view->focusWidget(), tab->folderButton());
    held.letGo();
}

TEST_F(StorageSettingsTest, TheMergeQuestionDecidesAndThenGoesAway)
{
    QDir().mkpath(cloudFolder());
    {
        QFile file(QDir(cloudFolder()).filePath("library.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Library{}.toJson());
    }
    makeStore();
    auto view = makeView();
    view->show();
    StorageSettings *tab = storageTab(*view);

    tab->options()[1]->click();
    QMessageBox *question = tab->question();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_FALSE(question->isWindow());
    EXPECT_NE(WindowSheet::of(question), nullptr);
    EXPECT_EQ(question->text(), "In “Documents” ci sono già delle note");
    ASSERT_NE(buttonOf(question, "Annulla"), nullptr);
    ASSERT_NE(buttonOf(question, "Usa solo quelle in “Documents”"), nullptr);
    // Either answer moves the library; Return and Escape move nothing.
    EXPECT_EQ(question->defaultButton(), buttonOf(question, "Annulla"));
    EXPECT_EQ(question->escapeButton(), buttonOf(question, "Annulla"));
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([tab] { return tab->question() == nullptr; }));
    EXPECT_FALSE(tab->presenter().pendingLocation());
    EXPECT_EQ(store->storage(), StorageLocation::local());

    tab->options()[1]->click();
    question = tab->question();
    ASSERT_NE(question, nullptr);
    buttonOf(question, "Annulla")->click();
    EXPECT_TRUE(QTest::qWaitFor([tab] { return tab->question() == nullptr; }));
    EXPECT_EQ(store->storage(), StorageLocation::local());

    tab->options()[1]->click();
    question = tab->question();
    ASSERT_NE(question, nullptr);
    buttonOf(question, "Unisci le note (consigliato)")->click();
    EXPECT_EQ(store->storage(), StorageLocation::icloud());
    EXPECT_TRUE(tab->options()[1]->isSelected());
    EXPECT_EQ(tab->statusText(), "Le note ora sono nella cartella sincronizzata › Documents.");
}

TEST_F(StorageSettingsTest, BackupProposesTheUtcDateAndReportsTheOutcome)
{
    clock.setNow(QDateTime(QDate(2025, 3, 2), QTime(0, 30), QTimeZone("Europe/Rome")));
    makeStore();
    auto view = makeView();
    StorageSettings *tab = storageTab(*view);

    tab->backupButton()->click(); // cancelled
    EXPECT_EQ(proposedNames, QStringList{"Plumora-backup-2025-03-01.json"});
    EXPECT_FALSE(tab->statusLine()->isVisibleTo(tab));

    backupAnswer = home.filePath("copia.json");
    tab->backupButton()->click();
    EXPECT_EQ(tab->statusText(), "Backup salvato.");
    EXPECT_TRUE(QFile::exists(*backupAnswer));

    backupAnswer = store->libraryFilePath();
    tab->backupButton()->click();
    EXPECT_TRUE(tab->statusText().startsWith("Errore: ")) << tab->statusText().toStdString();
}

TEST_F(StorageSettingsTest, ExportAllRunsTheExporterAndReportsWhereTheNotesWent)
{
    makeStore();
    Note diary;
    diary.title = "Diario";
    diary.setBody("Oggi piove.");
    store->setNotes({diary});
    const QString target = home.filePath("Esportate");
    QDir().mkpath(target);
    auto owned = std::make_unique<FakeDialogs>();
    FakeDialogs *dialogs = owned.get();
    dialogs->directory = target;
    Exporter exporter(*store, settings, std::move(owned));
    SettingsServices services = recordingServices();
    services.exportAll = [&exporter] {
        exporter.exportFolder(std::nullopt);
    };
    auto view = makeView(services);
    StorageSettings *tab = storageTab(*view);

    QSignalSpy finished(&exporter, &Exporter::finished);
    tab->exportButton()->click();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(dialogs->asked, QStringList{"Esporta tutte le note in Markdown"});
    const QString folder = QDir(target).filePath("Plumora – note");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("Diario.md")));
    EXPECT_EQ(dialogs->revealed, QList<QStringList>{{folder}});
    EXPECT_EQ(tab->statusText(), "1 nota esportata in “Plumora – note”.");
    ASSERT_TRUE(tab->presenter().statusLine());
    EXPECT_FALSE(tab->presenter().statusLine()->problem);

    // With no exporter given, the tab offers no export.
    auto plain = makeView();
    EXPECT_FALSE(storageTab(*plain)->exportButton()->isEnabled());
}

TEST_F(StorageSettingsTest, AnImportOutlivesTheWindowAndReportsUnderItsButtonOnly)
{
    makeStore();
    auto view = makeView();
    StorageSettings *tab = storageTab(*view);
    EXPECT_FALSE(tab->importButton()->isEnabled()) << "no import given";
    EXPECT_TRUE(tab->importUnavailableLine()->isVisibleTo(tab));

    // An import without a host to read the notes cannot be started either.
    auto owned = std::make_unique<FakeDialogs>();
    FakeDialogs *dialogs = owned.get();
    NotesImporter importer(*store, clock, std::move(owned));
    importer.reader().setProgram(std::nullopt);
    activity->setImporter(&importer);
    EXPECT_FALSE(tab->importButton()->isEnabled());
    ASSERT_TRUE(tab->importUnavailableLine()->isVisibleTo(tab));
    // Said in the user's words: no variable, no file of the sources.
    const QString unavailable = tab->importUnavailableLine()->text();
    EXPECT_TRUE(unavailable.contains("Note di Apple")) << unavailable.toStdString();
    for (const char *developerWord : {"PLUMORA_", "README", "SCRIPT_HOST"})
        EXPECT_FALSE(unavailable.contains(developerWord)) << unavailable.toStdString();

    // The notes program's host answers once the test lets it.
    QTemporaryDir gate;
    const QString go = gate.filePath("go");
    FakeScriptHost host(QStringLiteral("while [ ! -e '%1' ]; do sleep 0.02; done\n").arg(go)
                        + QStringLiteral(R"(printf '[{"folder":"Casa","title":"Spesa",)"
                                         R"("body":"latte","created":null}]')"));
    importer.reader().setProgram(host.path());
    activity->setImporter(&importer);
    EXPECT_TRUE(tab->importButton()->isEnabled());
    EXPECT_FALSE(tab->importUnavailableLine()->isVisibleTo(tab));
    EXPECT_FALSE(tab->importProgress()->isVisibleTo(tab));

    tab->importButton()->click();
    EXPECT_EQ(dialogs->asked, QStringList{"Importare le Note di Apple?"});
    EXPECT_TRUE(importer.isRunning());
    EXPECT_FALSE(tab->importButton()->isEnabled());
    EXPECT_TRUE(tab->importProgress()->isVisibleTo(tab));
    activity->startImport(); // a second one cannot start meanwhile
    EXPECT_EQ(dialogs->asked.size(), 1);

    // The window closes; the import goes on and ends later.
    view.reset();
    QSignalSpy finished(&importer, &NotesImporter::finished);
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(store->notes().size(), 1);
    EXPECT_EQ(store->notes().at(0).title, "Spesa");

    // The result shows once, under the button that started the import: no
    // notice, and nothing in the status line.
    auto again = makeView();
    tab = storageTab(*again);
    EXPECT_TRUE(tab->importResultLine()->isVisibleTo(tab));
    EXPECT_EQ(tab->importResultLine()->text(),
              "Importata 1 nota in 1 cartella, nella sezione “Note di Apple”.");
    EXPECT_EQ(static_cast<ToneLabel *>(tab->importResultLine())->tone(), Tone::Secondary);
    EXPECT_TRUE(dialogs->notices.isEmpty()) << dialogs->notices.join('|').toStdString();
    EXPECT_EQ(tab->statusText(), QString());
    EXPECT_TRUE(tab->importButton()->isEnabled());
    EXPECT_FALSE(tab->importProgress()->isVisibleTo(tab));

    // A failure is shown as one, in the same place only.
    FakeScriptHost failing(QStringLiteral("echo 'Note non risponde' >&2; exit 1"));
    importer.reader().setProgram(failing.path());
    tab->importButton()->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(tab->importResultLine()->text(), "Importazione non riuscita: Note non risponde");
    EXPECT_EQ(static_cast<ToneLabel *>(tab->importResultLine())->tone(), Tone::Problem);
    EXPECT_TRUE(dialogs->failures.isEmpty()) << dialogs->failures.join('|').toStdString();
    EXPECT_EQ(tab->statusText(), QString());

    // The same import started by another caller tells its outcome itself.
    importer.reader().setProgram(host.path());
    importer.run();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(dialogs->notices,
              QStringList{"Erano già state importate tutte: nessuna nota nuova."});
}

TEST_F(StorageSettingsTest, TheTabsOwnMessageEndsWithTheTab)
{
    makeStore();
    auto view = makeView();
    backupAnswer = home.filePath("copia.json");
    storageTab(*view)->backupButton()->click();
    EXPECT_EQ(storageTab(*view)->statusText(), "Backup salvato.");

    view->setTab(SettingsView::Tab::General);
    EXPECT_FALSE(storageTab(*view)->statusLine()->isVisibleTo(view->content()));
}

TEST_F(StorageSettingsTest, ASymbolTellsAScreenReaderWhatItMeansInWords)
{
    makeStore();
    auto view = makeView();
    StorageSettings *tab = storageTab(*view);
    ASSERT_NE(tab, nullptr);
    // The names a screen reader reads for the symbols the tab shows.
    const auto spokenSymbols = [tab] {
        QStringList names;
        for (SymbolView *symbol : tab->findChildren<SymbolView *>()) {
            if (!symbol->isVisibleTo(tab))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(symbol);
            names.append(face ? face->text(QAccessible::Name) : QString());
        }
        names.sort();
        return names;
    };
    EXPECT_EQ(spokenSymbols(), QStringList{StorageLocation::local().label()});

    backupAnswer = home.filePath("copia.json");
    tab->backupButton()->click();
    EXPECT_EQ(spokenSymbols(), (QStringList{"Fatto", StorageLocation::local().label()}));
    backupAnswer = store->libraryFilePath();
    tab->backupButton()->click();
    EXPECT_EQ(spokenSymbols(), (QStringList{"Problema", StorageLocation::local().label()}));
}

TEST_F(StorageSettingsTest, EveryButtonHasTheLookOfTheWindow)
{
    makeStore();
    auto view = makeView();
    StorageSettings *tab = storageTab(*view);
    const QList<QPushButton *> buttons = tab->findChildren<QPushButton *>();
    ASSERT_GE(buttons.size(), 4);
    for (QPushButton *button : buttons)
        EXPECT_NE(qobject_cast<QuietButton *>(button), nullptr) << button->text().toStdString();
}
