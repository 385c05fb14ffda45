#pragma once

#include "support/SaveWait.h"
#include "support/ScopedEnv.h"

#include "model/StorageLocation.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const StorageLocation &location, std::ostream *out)
{
    *out << location.rawValue().toStdString();
    if (location.folder)
        *out << " in " << location.folder->toStdString();
}

// For stores without a library folder of their own: "this computer" is a
// data folder inside a temporary home, and the cloud is a temporary folder
// that stands in for the cloud drive, with the application's container.
// Settings in memory and a clock that only moves when told to.
class StoragePlacesTest : public ::testing::Test
{
protected:
    StoragePlacesTest()
        : settings(std::make_unique<MemorySettingsBackend>())
        , clock(QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC))
    {
        QDir().mkpath(cloud.filePath("iCloud~app~plumora~notes"));
    }

    QTemporaryDir home;
    QTemporaryDir cloud;
    ScopedEnv dataHome{"XDG_DATA_HOME", home.path().toUtf8()};
    // What the program keeps in its cache, a stopped switch's copy among it.
    QTemporaryDir cache;
    ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    ScopedEnv cloudRoot{"PLUMORA_CLOUD_ROOT", cloud.path().toUtf8()};
    ScopedEnv noDataDir{"PLUMORA_DATA_DIR", std::nullopt};
    Settings settings;
    ManualClock clock;
};

// Runs the event loop until the store's switch is over: a switch that copies
// attachments, drawings or PDFs ends after the call, once the worker is done.
inline ::testing::AssertionResult switchOver(const Store &store)
{
    if (QTest::qWaitFor([&store] { return !store.isSwitching(); }, 30 * 1000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the switch still copies after 30 s";
}

// Moves the store's library into a synced folder, as the settings do, and
// waits until it is written there.
inline void moveIntoSyncedFolder(Store &store, ManualClock &clock, const QString &folder)
{
    store.switchStorage(StorageLocation::syncedFolder(folder), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(store));
    settleSaves(clock, &store);
}
