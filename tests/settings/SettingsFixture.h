#pragma once

#include "SettingsPrinters.h"
#include "settings/SettingsView.h"
#include "settings/StorageActivity.h"
#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include "store/Store.h"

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
        services.chooseBackupFile = [this](QWidget *, const QString &proposed) {
            proposedNames.append(proposed);
            return backupAnswer;
        };
        return services;
    }

    std::unique_ptr<SettingsView> makeView(SettingsServices services)
    {
        return std::make_unique<SettingsView>(
                SettingsContext{*store, settings, clock, *activity, std::move(services)});
    }
    std::unique_ptr<SettingsView> makeView() { return makeView(recordingServices()); }

    std::unique_ptr<Store> store;
    std::unique_ptr<StorageActivity> activity;
    QStringList revealed;
    QStringList proposedNames;
    std::optional<QString> backupAnswer;
};
