#include "ShellFixture.h"
#include "support/Waits.h"

#include "app/SelectionSummary.h"
#include "model/Counts.h"

#include <QPaintEvent>
#include <QTest>

using namespace fixture;

// A selection of most of the library and one of a few notes are read in two
// ways; both give the newest four.
TEST_F(ShellTest, SummaryShowsTheNewestFourAndCountsEveryLiveNote)
{
    QList<Note> notes;
    for (int n = 1; n <= 40; ++n)
        notes.append(note(n, QStringLiteral("Nota %1 ✨").arg(n), at(0, n % 40)));
    store->setNotes(notes);
    const struct
    {
        QList<int> selected;
        QList<int> newestFour;
        bool allBut = false; // every note except the ones named
    } cases[] = {
            {{3, 9, 17, 25, 38, 2}, {38, 25, 17, 9}},
            {{}, {39, 38, 37, 36}, true}, // every note, of which 40 is the oldest
            {{39, 37, 35}, {38, 36, 34, 33}, true},
    };
    for (const auto &c : cases) {
        QSet<QUuid> ids;
        for (int n = 1; n <= 40; ++n) {
            if (c.selected.contains(n) != c.allBut)
                ids.insert(id(n));
        }
        store->setMultiSelection(ids);
        const SelectionSummary::Contents shown = SelectionSummary::contents(*store);
        EXPECT_EQ(shown.count, ids.size());
        QList<int> cards;
        for (const Note &card : shown.cards) {
            for (int n = 1; n <= 40; ++n) {
                if (card.id == id(n))
                    cards.append(n);
            }
        }
        EXPECT_EQ(cards, c.newestFour);
    }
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
    SelectionSummary summary(*store, settings);
    EXPECT_EQ(summary.heading(), QStringLiteral("1 nota selezionata"));

    store->deleteNote(id(1));
    shown = SelectionSummary::contents(*store);
    EXPECT_EQ(shown.count, 0);
    EXPECT_TRUE(shown.cards.isEmpty());
    EXPECT_EQ(summary.heading(), QStringLiteral("0 note selezionate"));
}

TEST_F(ShellTest, SummaryPutsAnEditedNoteAtTheBottomOfThePile)
{
    store->setNotes(
            {note(1, QStringLiteral("Uno"), at(9)), note(2, QStringLiteral("Due"), at(11))});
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

namespace {

// The characters of text whose flag is set (or clear, with rolling false).
QString picked(const QString &text, const QList<bool> &flags, bool rolling = true)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (flags.at(i) == rolling)
            result.append(text.at(i));
    }
    return result;
}

} // namespace

TEST(SelectionSummaryRoll, RollsTheDigitsThatChangeAlignedOnTheRight)
{
    struct Case
    {
        QString from, to, outgoing, incoming;
    };
    const auto selected = [](qint64 count) {
        return Counts::selected(count);
    };
    const QList<Case> cases{
            {selected(9), selected(10), u"9"_qs, u"10"_qs},
            {selected(12), selected(13), u"2"_qs, u"3"_qs},
            {selected(19), selected(20), u"19"_qs, u"20"_qs},
            {selected(110), selected(10), u"1"_qs, u""_qs}, // only the hundreds go
            {selected(100), selected(99), u"100"_qs, u"99"_qs},
            {selected(0), selected(2), u"0"_qs, u"2"_qs},
            {selected(4), selected(4), u""_qs, u""_qs},
            // Singular and plural differ in their words: all of both texts rolls.
            {selected(2), selected(1), selected(2), selected(1)},
            {selected(1), selected(2), selected(1), selected(2)},
            {u"✨ 9 note già scelte"_qs, u"✨ 10 note già scelte"_qs, u"9"_qs, u"10"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.from + u" -> "_qs + c.to).toStdString());
        const SelectionSummary::CountRoll roll = SelectionSummary::countRoll(c.from, c.to);
        ASSERT_EQ(roll.outgoing.size(), c.from.size());
        ASSERT_EQ(roll.incoming.size(), c.to.size());
        EXPECT_EQ(picked(c.from, roll.outgoing), c.outgoing);
        EXPECT_EQ(picked(c.to, roll.incoming), c.incoming);
        // What stays still is the same text on both sides.
        EXPECT_EQ(picked(c.from, roll.outgoing, false), picked(c.to, roll.incoming, false));
    }
}

TEST_F(ShellTest, SummaryHeadingRollsAndSettlesOnTheNewCount)
{
    store->setNotes({note(1, QStringLiteral("Uno")), note(2, QStringLiteral("Due")),
                     note(3, QStringLiteral("Tre"))});
    store->setMultiSelection({id(1), id(2)});
    SelectionSummary summary(*store, settings);
    summary.resize(640, 520);
    summary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
    ASSERT_TRUE(
            QTest::qWaitFor([&] { return summary.paintedHeading() == u"2 note selezionate"_qs; }));

    store->setMultiSelection({id(1), id(2), id(3)});
    // While the count rolls, no settled heading is painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary.paintedHeading().isEmpty(); }));
    EXPECT_TRUE(QTest::qWaitFor(
            [&] { return summary.paintedHeading() == u"3 note selezionate"_qs; }, 5000));
    EXPECT_EQ(summary.pileProgress(), 1.0);
}

namespace {

// The areas of the paints a widget receives.
class PaintedAreas : public QObject
{
public:
    explicit PaintedAreas(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRect> areas;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

} // namespace

// While the pile moves, each frame draws the pile and the heading's words
// again, not the whole width of the summary around them.
TEST_F(ShellTest, SummaryFramesRepaintOnlyThePileAndTheHeading)
{
    QList<Note> notes;
    for (int n = 1; n <= 5; ++n)
        notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(0, n)));
    store->setNotes(notes);
    store->setMultiSelection({id(1), id(2)});
    SelectionSummary summary(*store, settings);
    summary.resize(1000, 600);
    summary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
    ASSERT_EVENTUALLY(summary.paintedHeading() == u"2 note selezionate"_qs);

    PaintedAreas painted(&summary);
    store->setMultiSelection({id(1), id(2), id(3), id(4), id(5)});
    ASSERT_EVENTUALLY(summary.paintedHeading() == u"5 note selezionate"_qs);
    // The first paint after the change is whole; the frames follow.
    ASSERT_GE(painted.areas.size(), 4);
    for (qsizetype i = 1; i < painted.areas.size(); ++i)
        EXPECT_LE(painted.areas.at(i).width(), summary.width() / 2) << "frame " << i;
}

// A selection that ends keeps the pictures of its pile for the same notes
// selected again; a card whose note changed meanwhile is drawn anew.
TEST_F(ShellTest, SummarySelectedAgainShowsThePileAsAFreshSummaryDoes)
{
    QList<Note> notes;
    for (int n = 1; n <= 3; ++n)
        notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(0, n), QStringLiteral("testo")));
    store->setNotes(notes);
    const QSet<QUuid> chosen{id(1), id(2), id(3)};
    const auto shown = [&](SelectionSummary &summary) {
        summary.resize(640, 520);
        summary.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&summary));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return summary.paintedHeading() == u"3 note selezionate"_qs
                   && summary.pileProgress() == 1.0;
        }));
        return summary.grab().toImage();
    };
    store->setMultiSelection(chosen);
    SelectionSummary kept(*store, settings);
    const QImage first = shown(kept);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a note changed meanwhile" : "unchanged");
        store->setMultiSelection({});
        if (changed)
            store->update(id(1), false, [](Note &n) { n.title = QStringLiteral("Nota nuova"); });
        store->setMultiSelection(chosen);
        const QImage again = shown(kept);
        SelectionSummary fresh(*store, settings);
        EXPECT_EQ(again, shown(fresh));
        EXPECT_EQ(again == first, !changed);
    }
}

// A summary that comes into view with the change shows its pile and count at
// rest: the user saw no count to roll from. One hidden while it rolled shows
// its count at rest when it comes back.
TEST_F(ShellTest, SummaryAppearingWithTheChangeShowsItAtRest)
{
    QList<Note> notes;
    for (int n = 1; n <= 6; ++n)
        notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(0, n)));
    store->setNotes(notes);
    QWidget host;
    host.resize(640, 520);
    // The window shows the summary when the selection grows to several
    // notes, hearing the store before the summary does.
    SelectionSummary *summary = nullptr;
    QObject::connect(store.get(), &Store::multiSelectionChanged, &host, [&] {
        if (summary)
            summary->setVisible(store->multiSelection().size() >= 2);
    });
    summary = new SelectionSummary(*store, settings, &host);
    summary->resize(host.size());
    summary->hide();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    for (const bool hiddenWhileRolling : {false, true}) {
        SCOPED_TRACE(hiddenWhileRolling ? "hidden while rolling" : "shown by the change");
        store->setMultiSelection({});
        if (hiddenWhileRolling) {
            store->setMultiSelection({id(1), id(2)});
            ASSERT_EVENTUALLY(summary->paintedHeading() == u"2 note selezionate"_qs);
            store->setMultiSelection({id(1), id(2), id(3)});
            ASSERT_LT(summary->pileProgress(), 1.0);
            summary->hide();
            summary->show();
        } else {
            store->setMultiSelection({id(1), id(2), id(3)});
        }
        EXPECT_EQ(summary->pileProgress(), 1.0);
        ASSERT_EVENTUALLY(summary->paintedHeading() == u"3 note selezionate"_qs);
        EXPECT_EQ(summary->pileProgress(), 1.0);
    }
}
