#include "StoreOpsFixture.h"

#include "model/DisplayChoices.h"
#include "platform/NameCollation.h"
#include "store/NoteSearch.h"
#include "store/TitleKeys.h"

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

// Titles that differ by accents, letter case and numbers, an empty one (its
// first body line stands for it) and one of spaces only.
QList<Note> titleKeysLibrary()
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
// the given order.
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

QList<QUuid> keyedOrder(const QList<Note> &notes, TitleKeys &keys)
{
    QList<qsizetype> positions(notes.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    NoteSearch::sortPositionsForList(notes, positions, NoteOrder::Title, &keys);
    QList<QUuid> ids;
    for (const qsizetype at : std::as_const(positions))
        ids.append(notes.at(at).id);
    return ids;
}

TEST(TitleKeys, KeptKeysSortAsTheCollatorComparesAndAreMadeOncePerTitle)
{
    QList<Note> notes = titleKeysLibrary();
    TitleKeys keys;
    EXPECT_EQ(keyedOrder(notes, keys), collatorOrder(notes));
    EXPECT_EQ(keys.made(), notes.size());

    // Sorting again makes no key; a changed title makes one.
    std::reverse(notes.begin(), notes.end());
    EXPECT_EQ(keyedOrder(notes, keys), collatorOrder(notes));
    EXPECT_EQ(keys.made(), notes.size());
    notes[0].title = u"Aaa prima"_s;
    notes[3].title = u""_s; // its body's first line now names it
    notes[3].setBody(u"zzz ultima"_s);
    EXPECT_EQ(keyedOrder(notes, keys), collatorOrder(notes));
    EXPECT_EQ(keys.made(), notes.size() + 2);

    keys.retainOnly(notes.mid(0, 5));
    EXPECT_EQ(keys.size(), 5);
}

class StoreTitleOrder : public StoreOpsTest
{
};

TEST_F(StoreTitleOrder, TheListByTitleFollowsRenamesAsTheCollatorOrders)
{
    settings.setString(DisplayChoices::noteOrderKey, u"title"_s);
    store.setNotes(titleKeysLibrary());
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
