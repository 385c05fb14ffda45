#pragma once

#include "support/StandardSettings.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A library folder of its own, settings in memory and a clock that only moves
// when told to; stores made here live on that folder.
class StoreOnFolder : public ::testing::Test
{
protected:
    static QDateTime defaultStart() { return QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC); }

    explicit StoreOnFolder(const QDateTime &start = defaultStart())
        : settings(std::make_unique<MemorySettingsBackend>())
        , clock(start)
    { }

    std::unique_ptr<Store> makeStore(Store::FirstRunContent firstRun = {})
    {
        return std::make_unique<Store>(settings, clock, dir.path(), std::move(firstRun));
    }

    QTemporaryDir dir;
    Settings settings;
    ManualClock clock;
};

// A store already open on the folder, with the settings as the standard
// ones; the store goes before the settings stop being standard.
class StandardStoreOnFolder : public StoreOnFolder
{
protected:
    StandardSettingsScope standard{settings};
    std::unique_ptr<Store> store = makeStore();
};
