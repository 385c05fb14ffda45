/*
 * Starts the program with the import, export and settings hosts on an empty temporary library,
 * then checks that the export commands follow the open note and that the settings' storage tab and
 * the program share a single NotesImporter.
 */
#include "app/ImportExportHosting.h"
#include "app/MenuCommands.h"
#include "app/PlumoraApp.h"
#include "app/SettingsHosting.h"
#include "importexport/NotesImporter.h"
#include "settings/SettingsView.h"
#include "settings/StorageSettings.h"
#include "store/Store.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(ImportExportHosting, EnablesTheExportCommandsAndOffersTheImportInTheSettings)
{
    QTemporaryDir dir;
    // Set before the program is created, so that it uses the temporary folder.
    qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
    auto app = std::make_unique<PlumoraApp>(
            std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
    hostImportExport(*app);
    hostSettings(*app);
    app->start();
    MenuCommands &commands = *app->commands();

    EXPECT_TRUE(commands.action(u"Esporta tutte le note in Markdown…"_s)->isEnabled());
    // No tutorial is hosted here, so no note is open yet; exporting everything needs none, while
    // exporting one note waits for newNote() below.
    EXPECT_FALSE(commands.action(u"Esporta nota come PDF…"_s)->isEnabled());
    app->store()->newNote();
    for (const QString &title : {u"Esporta nota come PDF…"_s, u"Esporta nota come Word…"_s,
                                 u"Esporta nota come Markdown…"_s})
        EXPECT_TRUE(commands.action(title)->isEnabled()) << title.toStdString();
    const ShellServices &services = app->services();
    EXPECT_TRUE(services.exportNotes && services.importNotes);

    // The settings' storage tab offers the program's one import, which the
    // menu starts too.
    auto *view = app->openSettingsWindow()->findChild<SettingsView *>();
    ASSERT_NE(view, nullptr);
    // content() returns the page of the current tab, so the tab is chosen before the cast.
    view->setTab(SettingsView::Tab::Storage);
    auto *storage = qobject_cast<StorageSettings *>(view->content());
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->importButton()->text(), u"Importa da Note di Apple…"_s);
    // No host reads the notes here: the button waits, and its line says why.
    EXPECT_FALSE(storage->importButton()->isEnabled());
    // isVisibleTo asks about the line relative to its page, whether or not the window is on
    // screen.
    EXPECT_TRUE(storage->importUnavailableLine()->isVisibleTo(storage));
    EXPECT_TRUE(storage->exportButton()->isEnabled());
    const QList<NotesImporter *> importers = app->findChildren<NotesImporter *>();
    ASSERT_EQ(importers.size(), 1);
    EXPECT_EQ(&programImporter(*app), importers.constFirst());

    // The program is destroyed before its variable is cleared and before dir removes the folder.
    app.reset();
    qunsetenv("PLUMORA_DATA_DIR");
}
