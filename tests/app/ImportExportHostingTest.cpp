#include "app/ImportExportHosting.h"
#include "app/MenuCommands.h"
#include "app/PlumoraApp.h"
#include "store/Store.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(ImportExportHosting, EnablesTheExportCommandsAndOffersTheImport)
{
    QTemporaryDir dir;
    qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
    auto app = std::make_unique<PlumoraApp>(
            std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
    hostImportExport(*app);
    app->start();
    MenuCommands &commands = *app->commands();

    EXPECT_TRUE(commands.action(u"Esporta tutte le note in Markdown…"_s)->isEnabled());
    EXPECT_FALSE(commands.action(u"Esporta nota come PDF…"_s)->isEnabled());
    app->store()->newNote();
    for (const QString &title : {u"Esporta nota come PDF…"_s, u"Esporta nota come Word…"_s,
                                 u"Esporta nota come Markdown…"_s})
        EXPECT_TRUE(commands.action(title)->isEnabled()) << title.toStdString();
    const ShellServices &services = app->services();
    EXPECT_TRUE(services.exportNotes && services.importNotes);

    QWidget *settings = app->openSettingsWindow();
    bool offered = false;
    for (QPushButton *button : settings->findChildren<QPushButton *>())
        offered = offered || button->text() == u"Importa da Note di Apple…"_s;
    EXPECT_TRUE(offered);

    app.reset();
    qunsetenv("PLUMORA_DATA_DIR");
}
