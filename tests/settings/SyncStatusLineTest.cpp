#include "settings/SyncStatusLine.h"
#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

// A store whose places are temporary folders, and a bar to show the line in.
class SyncStatusLineTest : public StoragePlacesTest
{
protected:
    std::unique_ptr<Store> makeStore(const QString &location)
    {
        settings.setString("storageLocation", location);
        auto store = std::make_unique<Store>(settings, clock);
        settleSaves(clock, store.get());
        return store;
    }

    QWidget bar;
};

TEST_F(SyncStatusLineTest, AbsentOnThisComputerShownAfterASwitchToTheCloud)
{
    auto store = makeStore("local");
    SyncStatusLine line(*store, &bar);
    EXPECT_FALSE(line.isVisibleTo(&bar));

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    EXPECT_TRUE(line.isVisibleTo(&bar));
    EXPECT_TRUE(line.toolTip().endsWith(
            QDir::toNativeSeparators(cloud.filePath("iCloud~app~plumora~notes/Documents"))));

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    EXPECT_FALSE(line.isVisibleTo(&bar));
}

TEST_F(SyncStatusLineTest, TellsTheLastSaveWithoutClaimingASync)
{
    auto store = makeStore("icloud");
    ASSERT_EQ(store->storage(), StorageLocation::icloud());
    SyncStatusLine line(*store, &bar);
    ASSERT_TRUE(line.isVisibleTo(&bar));
    ASSERT_TRUE(store->lastSaved().has_value());

    line.refresh(store->lastSaved()->addSecs(2 * 3600));

    EXPECT_EQ(line.status().text, "Ultimo salvataggio: 2 h fa");
    EXPECT_EQ(line.status().icon, "icloud");
    EXPECT_FALSE(line.status().problem);
}

TEST_F(SyncStatusLineTest, EachPressSavesChecksAndTurnsTheOtherWay)
{
    auto store = makeStore("icloud");
    SyncStatusLine line(*store, &bar);
    QAbstractButton *button = line.syncButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Sincronizza ora");
    EXPECT_EQ(button->accessibleName(), "Sincronizza ora");

    int saves = 0;
    QObject::connect(store.get(), &Store::lastSavedChanged, [&saves] { ++saves; });
    store->setNotes({}); // a pending save
    ASSERT_TRUE(store->isSavePending());

    button->click();
    EXPECT_TRUE(line.spinning());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(store->isSavePending());

    button->click();
    EXPECT_FALSE(line.spinning());
    EXPECT_EQ(saves, 2);
}
