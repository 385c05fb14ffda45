#include "SidebarFixture.h"

#include "appearance/Animations.h"
#include "sidebar/SidebarCountRolls.h"
#include "support/Waits.h"

#include <QPaintEvent>

// Keeps the rectangles the list repaints, each with whether a roll was under way.
class SidebarPaintRecorder : public QObject
{
public:
    SidebarPaintRecorder(const SidebarCountRolls &rolls)
        : m_rolls(rolls)
    { }

    struct Paint
    {
        QRect rect;
        bool rolling;
    };
    QList<Paint> paints;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append({static_cast<QPaintEvent *>(event)->rect(), !m_rolls.steps().isEmpty()});
        return false;
    }

private:
    const SidebarCountRolls &m_rolls;
};

class SidebarCountRollsTest : public SidebarFixture
{
protected:
    const SidebarCountRolls &rolls() { return list().countRolls(); }
    std::optional<RollingText::Step> pinnedStep() { return rolls().step(pinnedKey); }

    const QString pinnedKey = rowKey(SidebarItem::pinned());
};

// Pinning rolls the "Fissate" count upward from its old number, unpinning
// downward; each roll is seen on its way and ends at rest.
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
        // On its way at some frame: a busy machine may pass any narrower
        // stretch of it between two frames.
        ASSERT_EVENTUALLY(pinnedStep() && pinnedStep()->progress > 0 && pinnedStep()->progress < 1);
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

// Only a line on screen rolls its count: one scrolled out of sight takes its
// new number at once, as a move of notes between a thousand folders changes
// lines far below the few shown, and rolls again once scrolled into sight.
TEST_F(SidebarCountRollsTest, OnlyALineOnScreenRolls)
{
    unfold(alfa);
    unfold(beta);
    showView();
    const QString viaggiKey = folderKey(viaggi);
    const auto lineOf = [&](const QString &key) {
        return list().visualRect(model().index(rowOf(key)));
    };
    // The column as low as the lines above Viaggi's.
    const int over = lineOf(viaggiKey).top() - list().viewport()->height() + 1;
    view->resize(260, view->height() + std::min(0, over) - 1);
    ASSERT_EVENTUALLY(!list().viewport()->rect().intersects(lineOf(viaggiKey)));
    ASSERT_TRUE(list().viewport()->rect().contains(lineOf(pinnedKey)));
    const int viaggiCount = model().entry(rowOf(viaggiKey)).count;

    store->moveNote(id(104), viaggi);
    store->togglePin(id(101));
    EXPECT_EQ(model().entry(rowOf(viaggiKey)).count, viaggiCount + 1);
    EXPECT_FALSE(rolls().step(viaggiKey).has_value());
    EXPECT_TRUE(pinnedStep().has_value());
    ASSERT_EVENTUALLY(rolls().steps().isEmpty());

    list().scrollTo(model().index(rowOf(viaggiKey)));
    ASSERT_EVENTUALLY(list().viewport()->rect().contains(lineOf(viaggiKey)));
    store->moveNote(id(102), viaggi);
    EXPECT_EQ(model().entry(rowOf(viaggiKey)).count, viaggiCount + 2);
    const std::optional<RollingText::Step> step = rolls().step(viaggiKey);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->from, QString::number(viaggiCount + 1));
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

// The change redraws the count's line once; then, while the count rolls,
// each frame repaints the count alone, and once it rests the whole line is
// drawn again.
TEST_F(SidebarCountRollsTest, ARollingCountRepaintsItselfNotItsLine)
{
    showView();
    const int row = rowOf(pinnedKey);
    const QRect line = list().visualRect(model().index(row));
    SidebarPaintRecorder recorder(rolls());
    list().viewport()->installEventFilter(&recorder);
    store->togglePin(id(101));
    ASSERT_EVENTUALLY(!pinnedStep());
    ASSERT_EVENTUALLY(!recorder.paints.isEmpty() && !recorder.paints.last().rolling);

    int rollingFrames = 0;
    for (const SidebarPaintRecorder::Paint &paint : recorder.paints) {
        if (!paint.rolling || rollingFrames++ == 0)
            continue;
        EXPECT_TRUE(line.contains(paint.rect)) << paint.rect.x() << "," << paint.rect.y();
        EXPECT_LT(paint.rect.width(), line.width() / 4);
        EXPECT_GT(paint.rect.left(), line.center().x());
    }
    EXPECT_GT(rollingFrames, 3);
    EXPECT_TRUE(recorder.paints.last().rect.contains(line));
}

TEST(SidebarCountRolls, CountsAreWrittenWithTheirThousandsGrouped)
{
    EXPECT_EQ(SidebarCountRolls::text(0), QString());
    EXPECT_EQ(SidebarCountRolls::text(999), QStringLiteral("999"));
    EXPECT_EQ(SidebarCountRolls::text(1482), QStringLiteral("1.482"));
    EXPECT_EQ(SidebarCountRolls::text(10000), QStringLiteral("10.000"));
}
