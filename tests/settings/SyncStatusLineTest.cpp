/*
 * Builds a Store over temporary folders, hangs a SyncStatusLine in a plain widget and reads back
 * its visibility, status, button and drawing. The line takes its facts from the store and its
 * refresh times from the fixture's clock, so the tests move the clock forward by hand instead of
 * waiting. A test first makes the store with the location it needs, then the line, and then drives
 * either the store, the button or the clock. The expected texts are the Italian ones shown to the
 * user.
 */
#include "settings/SyncStatusLine.h"
#include "support/Fixtures.h"
#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A store whose places are temporary folders, and a bar to show the line in.
class SyncStatusLineTest : public StoragePlacesTest
{
protected:
    // The location has to be in the settings before the Store is built, because the constructor
    // gets nothing but the settings and the clock to learn its place from. The saves are settled
    // before the store is handed over, so a test starts with none of them left to disturb its own
    // counts.
    std::unique_ptr<Store> makeStore(const QString &location)
    {
        settings.setString("storageLocation", location);
        auto store = std::make_unique<Store>(settings, clock);
        settleSaves(clock, store.get());
        return store;
    }

    // Declared in the fixture, so it outlives the lines that tests create on the stack with it as
    // parent; each of those detaches itself when destroyed, and the bar does not delete it a
    // second time.
    QWidget bar;
};

TEST_F(SyncStatusLineTest, AbsentOnThisComputerShownAfterASwitchToTheCloud)
{
    auto store = makeStore("local");
    SyncStatusLine line(*store, clock, &bar);
    // The bar itself is not shown, so isVisible() would be false whatever the line did.
    // isVisibleTo() asks whether the line would appear if the bar did.
    EXPECT_FALSE(line.isVisibleTo(&bar));

    store->switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    EXPECT_TRUE(line.isVisibleTo(&bar));
    // Just the end of the tool tip is compared, in the platform's own separators, so the wording
    // before the path may change freely.
    EXPECT_TRUE(line.toolTip().endsWith(
            QDir::toNativeSeparators(cloud.filePath("iCloud~app~plumora~notes/Documents"))));

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    EXPECT_FALSE(line.isVisibleTo(&bar));
}

TEST_F(SyncStatusLineTest, TellsTheLastSaveWithoutClaimingASync)
{
    auto store = makeStore("icloud");
    ASSERT_EQ(store->storage(), StorageLocation::icloud());
    SyncStatusLine line(*store, clock, &bar);
    ASSERT_TRUE(line.isVisibleTo(&bar));
    ASSERT_TRUE(store->lastSaved().has_value());

    // The moment to measure from is passed in, so the clock stays where it is: 2 * 3600 = 7200 s
    // after the save must read as "2 h fa".
    line.refresh(store->lastSaved()->addSecs(2 * 3600));

    EXPECT_EQ(line.status().text, "Ultimo salvataggio: 2 h fa");
    EXPECT_EQ(line.status().icon, "icloud");
    EXPECT_FALSE(line.status().problem);
}

TEST_F(SyncStatusLineTest, EachPressSavesChecksAndTurnsTheOtherWay)
{
    auto store = makeStore("icloud");
    SyncStatusLine line(*store, clock, &bar);
    QAbstractButton *button = line.syncButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Sincronizza ora");
    EXPECT_EQ(button->accessibleName(), "Sincronizza ora");

    // The counter is connected after makeStore has settled the first saves, so it starts at 0 and
    // counts those caused by the presses.
    int saves = 0;
    QObject::connect(store.get(), &Store::lastSavedChanged, [&saves] { ++saves; });
    store->setNotes({}); // a pending save
    ASSERT_TRUE(store->isSavePending());

    // The save happens within the click: the count is checked straight after it, with no clock
    // step or event loop between.
    button->click();
    EXPECT_TRUE(line.spinning());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(store->isSavePending());

    store->setNotes({fixture::note(QStringLiteral("Nuova"))}); // another change
    // The second press stops the spinning but must still save. The turning alternates from press
    // to press, the saving does not.
    button->click();
    EXPECT_FALSE(line.spinning());
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(store->isSavePending());
}

TEST_F(SyncStatusLineTest, RefreshesEveryFifteenSecondsOnTheClock)
{
    auto store = makeStore("icloud");
    ASSERT_TRUE(store->lastSaved().has_value());
    // The 46 s are chosen so that the minute passes before the first refresh. After 14 s more the
    // save is 60 s old, yet the text still stands from the building of the line; one second later
    // the 15 s are up and an age of 61 s reads as one minute.
    clock.advance(46 * 1000); // the line is built 46 s after the save
    SyncStatusLine line(*store, clock, &bar);
    EXPECT_EQ(line.status().text, "Ultimo salvataggio: ora");

    clock.advance(14 * 1000);
    EXPECT_EQ(line.status().text, "Ultimo salvataggio: ora") << "no refresh before 15 s";
    clock.advance(1000);
    EXPECT_EQ(line.status().text, "Ultimo salvataggio: 1 min fa") << "refreshed at 15 s";
    // 61 s plus 900 s make 961 s, which is 16 full minutes and one second.
    clock.advance(15 * 60 * 1000);
    EXPECT_EQ(line.status().text, "Ultimo salvataggio: 16 min fa") << "and again after";

    store->switchStorage(StorageLocation::local(), Store::SwitchMode::Merge);
    // Taken after the switch, so whatever the switch itself changes in the status is not mistaken
    // for a refresh during the hour that follows.
    const SyncStatus hidden = line.status();
    clock.advance(60 * 60 * 1000);
    EXPECT_EQ(line.status(), hidden) << "no refresh while the line is absent";
}

TEST_F(SyncStatusLineTest, DrawsTheSymbolsAndTextsAtTheirSizes)
{
    auto store = makeStore("icloud");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window owns the line as its child. It is declared after the store and so destroyed
    // before it, which keeps the store alive for as long as the line refers to it.
    auto *line = new SyncStatusLine(*store, clock, &window);
    layout->addWidget(line);
    PaletteEnvironment::set(&window, Palette::qLight());
    window.resize(320, 40);
    window.show();

    const QFont text = Typography::system(11);
    EXPECT_DOUBLE_EQ(line->statusText()->font().pointSizeF(), text.pointSizeF());
    EXPECT_LT(line->statusText()->font().pointSizeF(), 11) << "layout points, not font points";
    EXPECT_EQ(line->statusText()->accessibleName(), line->status().text);
    const QFont icon = Typography::system(11, QFont::Medium);
    // Font metrics are fractional and widget heights whole, hence the rounding up; rounding down
    // could cut the symbol.
    EXPECT_EQ(line->statusIcon()->height(), qCeil(QFontMetricsF(icon).height()));
    EXPECT_EQ(line->statusIcon()->accessibleName(), line->status().icon);
    EXPECT_TRUE(Icons::codepoint(line->status().icon)) << "a symbol of the icon set";
    EXPECT_DOUBLE_EQ(line->syncButton()->font().pointSizeF(),
                     Typography::system(10.5).pointSizeF());
    EXPECT_EQ(line->syncButton()->size(), QSize(20, 20));
    EXPECT_TRUE(line->syncButton()->text().isEmpty()) << "the arrow is drawn, not typed";

    const QImage picture = window.grab().toImage();
    QDir().mkpath(qEnvironmentVariable("PLUMORA_TEST_OUTPUT"));
    picture.save(
            QDir(qEnvironmentVariable("PLUMORA_TEST_OUTPUT")).filePath("sync-status-line.png"));
    const QImage arrow = line->syncButton()->grab().toImage();
    // Looks for one clearly red pixel. A grey has equal channels and gives a difference of 0,
    // while a red of 200 with a blue of 80 gives 120 and passes the threshold of 60. One hit ends
    // both loops.
    bool accent = false;
    for (int y = 0; y < arrow.height() && !accent; ++y) {
        for (int x = 0; x < arrow.width() && !accent; ++x)
            accent = arrow.pixelColor(x, y).red() - arrow.pixelColor(x, y).blue() > 60;
    }
    EXPECT_TRUE(accent) << "the arrow in the palette's red accent";
}
