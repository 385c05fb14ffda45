#include "StoreOpsFixture.h"

#include "model/DisplayChoices.h"
#include "platform/NameCollation.h"
#include "store/NoteSearch.h"
#include "store/TitleOrder.h"

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

// Titles that differ by accents, letter case and numbers, an empty one (its
// first body line stands for it) and one of spaces only.
QList<Note> titledLibrary()
{
    const QStringList titles{u"nota 10"_s, u"Nota 9"_s,  u"àncora"_s, u"Ancora"_s,  u"ancora"_s,
                             u"Éclair"_s,  u"eclair"_s,  u"Zucca"_s,  u"zucca 2"_s, u"Ölio"_s,
                             u"olio"_s,    u"Ñandú"_s,   u"nandu"_s,  u"  "_s,      u""_s,
                             u"Straße"_s,  u"strasse"_s, u"Ärger"_s,  u"arger"_s,   u"nota 9"_s};
    QList<Note> notes;
    for (qsizetype i = 0; i < titles.size(); ++i)
        notes.append(fixture::note(titles.at(i), u"riga %1\naltro"_s.arg(i), int(i)));
    notes[7].pinned = true;
    notes[12].pinned = true;
    return notes;
}

// The title order as a collator compares each pair: pinned first, ties in
// the list's order.
QList<QUuid> collatorOrder(QList<Note> notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const Note &a, const Note &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return NameCollation::compare(a.displayTitle(), b.displayTitle()) < 0;
    });
    QList<QUuid> ids;
    for (const Note &note : std::as_const(notes))
        ids.append(note.id);
    return ids;
}

QList<QUuid> keptOrder(const QList<Note> &notes, const TitleOrder &order)
{
    QList<qsizetype> positions(notes.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    NoteSearch::sortPositionsForList(notes, positions, NoteOrder::Title, &order);
    QList<QUuid> ids;
    for (const qsizetype at : std::as_const(positions))
        ids.append(notes.at(at).id);
    return ids;
}

// The changes a store makes to its notes, told to the order as it tells it.
struct Changes
{
    QList<Note> &notes;
    TitleOrder &order;

    void rename(qsizetype position, const QString &title)
    {
        notes[position].title = title;
        order.changed(position);
    }
    void append(const QString &title) { notes.append(fixture::note(title)); }
    void remove(qsizetype position)
    {
        notes.removeAt(position);
        order.removed(position);
    }
    void removeMany(const QList<qsizetype> &places)
    {
        for (qsizetype i = places.size() - 1; i >= 0; --i)
            notes.removeAt(places.at(i));
        order.removedMany(places);
    }
    // Renames to the front and to the back, a title emptied (its body's
    // first line names it), notes added with equal titles, one removed and
    // several at once.
    void mixed()
    {
        rename(0, u"Aaa prima"_s);
        rename(3, u""_s);
        notes[3].setBody(u"zzz ultima"_s);
        order.changed(3);
        rename(notes.size() - 1, u"Mezzo"_s);
        append(u"zucca 1"_s);
        append(u"Ancora"_s);
        append(u"b"_s);
        remove(2);
        removeMany({0, 5, 6, notes.size() - 1});
        rename(4, u"nota 9"_s);
    }
};

TEST(TitleOrder, RanksSortAsTheCollatorComparesThroughRenamesAdditionsAndRemovals)
{
    QList<Note> notes = titledLibrary();
    TitleOrder order(notes);
    EXPECT_EQ(keptOrder(notes, order), collatorOrder(notes));
    Changes changes{notes, order};
    changes.mixed();
    EXPECT_EQ(keptOrder(notes, order), collatorOrder(notes));
    changes.append(u"Bbb"_s); // one note alone
    changes.rename(1, u"Zz"_s);
    EXPECT_EQ(keptOrder(notes, order), collatorOrder(notes));
    EXPECT_EQ(order.madeHere(), 1);
}

TEST(TitleOrder, APreparedOrderTakesInWhatChangedWhileItWasMade)
{
    // Enough notes to be prepared on workers, with titles out of order and
    // many alike; the changes come before the order is first asked for, so
    // they all fall while it is under way, whenever the workers end.
    QList<Note> notes;
    const QList<Note> titled = titledLibrary();
    for (qsizetype i = 0; i < TitleOrder::preparationMinimum; ++i) {
        Note note = titled.at(i % titled.size());
        note.id = QUuid::createUuid();
        note.title += u" %1"_s.arg((i * 7919) % 1000);
        notes.append(note);
    }
    TitleOrder order(notes);
    order.prepare();
    ASSERT_TRUE(order.isPreparing());
    Changes changes{notes, order};
    changes.mixed();
    changes.removeMany({10, 11, 12, 4000, 19000});
    changes.rename(100, u"0 davanti a tutte"_s);
    changes.append(u"nota 10"_s);
    changes.remove(notes.size() - 2); // one added meanwhile

    // As a fresh order of the notes as they are now, which the collator
    // confirms on a share of them.
    const std::vector<qsizetype> prepared = order.ranks();
    EXPECT_FALSE(order.isPreparing());
    EXPECT_EQ(order.madeHere(), 0);
    TitleOrder fresh(notes);
    EXPECT_EQ(prepared, fresh.ranks());
    const QList<Note> sample = notes.mid(0, 400);
    TitleOrder ofSample(sample);
    EXPECT_EQ(keptOrder(sample, ofSample), collatorOrder(sample));
}

class StoreTitleOrder : public StoreOpsTest
{
};

TEST_F(StoreTitleOrder, TheListByTitleFollowsRenamesAsTheCollatorOrders)
{
    settings.setString(DisplayChoices::noteOrderKey, u"title"_s);
    store.setNotes(titledLibrary());
    store.setSidebarSelection(SidebarItem::all());
    EXPECT_EQ(store.filteredNoteIDs(), collatorOrder(store.notes()));

    // Renames move single notes through the kept list.
    const QUuid first = store.notes().at(0).id;
    const QUuid fifth = store.notes().at(4).id;
    store.update(first, false, [](Note &note) { note.title = u"Aardvark"_s; });
    store.update(fifth, false, [](Note &note) { note.title = u"Zzz"_s; });
    EXPECT_EQ(store.filteredNoteIDs(), collatorOrder(store.notes()));
}

} // namespace
