/*
 * Builds a store and a SettingsView around it for the tests that derive from it. makeStore has to
 * run first, because the attachment helper and makeView use the store and the activity it creates.
 * The recording services write into the fixture's own lists, so a view that holds them must not be
 * used after the fixture is gone.
 */
#pragma once

#include "SettingsPrinters.h"
#include "settings/SettingsView.h"
#include "settings/StorageActivity.h"
#include "support/HeldCopier.h"
#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

// A store in temporary places, its lasting storage activity, and services
// that record what the window asked of them.
class SettingsFixture : public StoragePlacesTest
{
protected:
    QString localFolder() const { return home.filePath("Plumora"); }
    QString cloudFolder() const { return cloud.filePath("iCloud~app~plumora~notes/Documents"); }

    // The location is written before the store is built on these settings, and pending saves are
    // settled before the activity is created.
    void makeStore(const QString &location = "local")
    {
        settings.setString("storageLocation", location);
        store = std::make_unique<Store>(settings, clock);
        settleSaves(clock, store.get());
        activity = std::make_unique<StorageActivity>(*store);
    }

    SettingsServices recordingServices()
    {
        SettingsServices services;
        services.reveal = [this](const QString &path) {
            revealed.append(path);
        };
        // Notes the proposed name and returns whatever answer the test has set, which is an empty
        // optional by default.
        services.chooseBackupFile = [this](QWidget *, const QString &proposed) {
            proposedNames.append(proposed);
            return backupAnswer;
        };
        return services;
    }

    // Two attachments beside the store's library, which a switch copies
    // holding on before the second ("Allegati/b.bin") until let go.
    HeldCopier holdCopyOfTwoAttachments()
    {
        for (const char *name : {"Allegati/a.bin", "Allegati/b.bin"}) {
            QDir().mkpath(QDir(localFolder()).filePath("Allegati"));
            QFile file(QDir(localFolder()).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("allegato");
        }
        HeldCopier held;
        held.holdAt = "Allegati/b.bin";
        store->setSwitchFileCopier(held.copier());
        return held;
    }

    std::unique_ptr<SettingsView> makeView(SettingsServices services)
    {
        return std::make_unique<SettingsView>(
                SettingsContext{*store, settings, clock, *activity, std::move(services)});
    }
    std::unique_ptr<SettingsView> makeView() { return makeView(recordingServices()); }

    // Declared before the activity, which is built on it and so is destroyed first.
    std::unique_ptr<Store> store;
    std::unique_ptr<StorageActivity> activity;
    QStringList revealed;
    QStringList proposedNames;
    std::optional<QString> backupAnswer;
};
