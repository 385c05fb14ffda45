#include "ShellFixture.h"

#include "app/SelectionSummary.h"

using namespace shell;

TEST_F(ShellTest, SummaryShowsTheNewestFourAndCountsEveryLiveNote)
{
    QList<Note> notes;
    for (int n = 1; n <= 7; ++n)
        notes.append(note(n, QStringLiteral("Nota %1 ✨").arg(n), n));
    store->setNotes(notes);
    QSet<QUuid> ids;
    for (int n = 1; n <= 7; ++n)
        ids.insert(id(n));
    store->setMultiSelection(ids);
    const SelectionSummary::Contents shown = SelectionSummary::contents(*store);
    EXPECT_EQ(shown.count, 7);
    ASSERT_EQ(shown.cards.size(), 4);
    EXPECT_EQ(shown.cards.at(0).id, id(7));
    EXPECT_EQ(shown.cards.at(3).id, id(4));
}

TEST_F(ShellTest, SummarySkipsNotesThatAreNoLongerLive)
{
    store->setNotes({note(1, QStringLiteral("Uno")), note(2, QStringLiteral("Due"))});
    store->setMultiSelection({id(1), id(2)});
    store->deleteNote(id(2));
    SelectionSummary::Contents shown = SelectionSummary::contents(*store);
    EXPECT_EQ(shown.count, 1);
    ASSERT_EQ(shown.cards.size(), 1);
    EXPECT_EQ(shown.cards.first().id, id(1));
    SelectionSummary summary(*store);
    EXPECT_EQ(summary.heading(), QStringLiteral("1 nota selezionata"));

    store->deleteNote(id(1));
    shown = SelectionSummary::contents(*store);
    EXPECT_EQ(shown.count, 0);
    EXPECT_TRUE(shown.cards.isEmpty());
    EXPECT_EQ(summary.heading(), QStringLiteral("0 note selezionate"));
}

TEST_F(ShellTest, SummaryPutsAnEditedNoteAtTheBottomOfThePile)
{
    store->setNotes({note(1, QStringLiteral("Uno"), 9), note(2, QStringLiteral("Due"), 11)});
    store->setMultiSelection({id(1), id(2)});
    EXPECT_EQ(SelectionSummary::contents(*store).cards.first().id, id(2));
    clock.setNow(at(13));
    store->update(id(1), true, [](Note &note) { note.title = QStringLiteral("Uno, rivista"); });
    EXPECT_EQ(SelectionSummary::contents(*store).cards.first().id, id(1));
}

TEST(SelectionSummaryCards, FanOutByIndex)
{
    const QList<std::pair<qreal, QPointF>> expected{
            {-6, {0, 0}}, {-2, {10, -6}}, {2, {20, -12}}, {6, {30, -18}}};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(SelectionSummary::cardRotation(i), expected.at(i).first);
        EXPECT_EQ(SelectionSummary::cardOffset(i), expected.at(i).second);
    }
}
