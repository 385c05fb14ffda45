#include "SidebarFixture.h"

#include "appearance/Animations.h"
#include "sidebar/SidebarCountRolls.h"
#include "support/Waits.h"

class SidebarCountRollsTest : public SidebarFixture
{
protected:
    const SidebarCountRolls &rolls() { return list().countRolls(); }
    std::optional<RollingText::Step> pinnedStep() { return rolls().step(pinnedKey); }

    const QString pinnedKey = rowKey(SidebarItem::pinned());
};

// Pinning rolls the "Fissate" count upward from its old number, unpinning
// downward; each roll passes through the middle and ends at rest.
TEST_F(SidebarCountRollsTest, APinnedCountRollsUpAndDownThenRests)
{
    for (const bool bouncy : {true, false}) {
        SCOPED_TRACE(bouncy ? "springs" : "plain ease");
        settings.setValue(Animation::bouncyKey, bouncy);
        showView();
        const int row = rowOf(pinnedKey);
        ASSERT_EQ(model().entry(row).count, 1);

        store->togglePin(id(101));
        ASSERT_EQ(model().entry(row).count, 2);
        std::optional<RollingText::Step> step = pinnedStep();
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->from, "1");
        EXPECT_TRUE(step->up);
        // Only the changed line rolls.
        EXPECT_EQ(rolls().steps().size(), 1);
        ASSERT_EVENTUALLY(pinnedStep() && pinnedStep()->progress > 0.2
                          && pinnedStep()->progress < 0.8);
        ASSERT_EVENTUALLY(!pinnedStep());

        store->togglePin(id(101));
        store->togglePin(id(100));
        step = pinnedStep();
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->from, "1");
        EXPECT_FALSE(step->up);
        EXPECT_EQ(SidebarCountRolls::text(model().entry(row).count), "");
        ASSERT_EVENTUALLY(!pinnedStep());
        store->togglePin(id(100));
        ASSERT_EVENTUALLY(!pinnedStep());
    }
}

TEST_F(SidebarCountRollsTest, AHiddenSidebarDoesNotRoll)
{
    showView();
    view->hide();
    store->togglePin(id(101));
    EXPECT_EQ(model().entry(rowOf(pinnedKey)).count, 2);
    EXPECT_TRUE(rolls().steps().isEmpty());
}

// A folded section shows its count; a note moving into it rolls that count.
TEST_F(SidebarCountRollsTest, AFoldedSectionsCountRolls)
{
    showView();
    const QString key = sectionKey(alfa);
    const int before = model().entry(rowOf(key)).count;
    store->moveNote(id(104), lavoro);
    ASSERT_EQ(model().entry(rowOf(key)).count, before + 1);
    const std::optional<RollingText::Step> step = rolls().step(key);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->from, QString::number(before));
    EXPECT_TRUE(step->up);
}
