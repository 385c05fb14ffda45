/*
 * Checks how the store adds, removes, renames, deletes and counts tags. The tests give notes known
 * tags, hand them over with setNotes, run tag operations and read back notes, trash, sidebar
 * selection and the pending-save flag. Adding a tag stamps the note's update time, while renaming
 * or deleting one leaves it alone and does not reach into the trash. The last test calls TagEdits
 * directly, without a store.
 */
#include "StoreOpsFixture.h"

#include "store/TagEdits.h"

using fixture::id;

namespace {

class StoreTags : public StoreOpsTest
{
};

struct AddCase
{
    // Used as the suffix of the test's name, so it must be unique and made of plain letters and
    // digits.
    const char *name;
    QStringList before;
    QString typed;
    QStringList after;
};

class AddTags : public StoreOpsTest, public testing::WithParamInterface<AddCase>
{
};

TEST_P(AddTags, AppendsNormalTagsOnce)
{
    Note n = addNote(u"n"_qs);
    n.tags = GetParam().before;
    store.setNotes({n});
    clock.advance(2000);
    store.addTags(GetParam().typed, n.id);
    EXPECT_EQ(store.note(n.id)->tags, GetParam().after);
    EXPECT_EQ(store.note(n.id)->updatedAt, clock.now()); // stamped even with nothing new
}

// Commas separate the tags and each part is normalised, so "da  fare" becomes "da-fare". In the
// second case four parts shrink to one new tag: duplicates are looked for among the tags just
// added as well as the old ones.
INSTANTIATE_TEST_SUITE_P(
        Cases, AddTags,
        testing::Values(AddCase{"ThreeParts",
                                {},
                                u"#Idea, Lavoro,da  fare"_qs,
                                {u"idea"_qs, u"lavoro"_qs, u"da-fare"_qs}},
                        AddCase{"KnownTagsNotTwice",
                                {u"idea"_qs},
                                u"idea, #IDEA, nuovo, nuovo"_qs,
                                {u"idea"_qs, u"nuovo"_qs}},
                        AddCase{"AlreadyThere", {u"idea"_qs}, u"Idea"_qs, {u"idea"_qs}},
                        AddCase{"NonAscii",
                                {},
                                u"Città, 日本, 🍵 tè"_qs,
                                {u"città"_qs, u"日本"_qs, u"🍵-tè"_qs}}),
        [](const testing::TestParamInfo<AddCase> &info) { return std::string(info.param.name); });

TEST_F(StoreTags, NothingToAddSchedulesNoSave)
{
    const Note n = addNote(u"n"_qs);
    // A save still due from the setup would spoil the check below.
    settle();
    // Each part normalises to nothing, so nothing is saved. In the AlreadyThere case a real tag
    // that adds nothing still stamps the note.
    store.addTags(u" , ,# ,"_qs, n.id);
    EXPECT_FALSE(store.isSavePending());

    Note journal = addNote(u"j"_qs);
    journal.setJournalDay(u"2025-03-01"_qs);
    store.setNotes({journal});
    settle();
    // A note with a journal day takes no tags, even a valid one.
    store.addTags(u"idea"_qs, journal.id);
    EXPECT_FALSE(store.isSavePending());
    EXPECT_TRUE(store.note(journal.id)->tags.isEmpty());
}

TEST_F(StoreTags, RemoveTagIsExact)
{
    Note n = addNote(u"n"_qs);
    n.tags = QStringList{u"a"_qs, u"B"_qs, u"a"_qs};
    store.setNotes({n});
    store.removeTag(u"b"_qs, n.id); // not normalised first
    EXPECT_EQ(store.note(n.id)->tags, QStringList({u"a"_qs, u"B"_qs, u"a"_qs}));
    store.removeTag(u"a"_qs, n.id);
    EXPECT_EQ(store.note(n.id)->tags, QStringList({u"B"_qs}));
}

TEST_F(StoreTags, RenameNormalisesAndMerges)
{
    Note both = addNote(u"both"_qs);
    both.tags = QStringList{u"casa"_qs, u"x"_qs, u"lavoro"_qs};
    Note one = addNote(u"one"_qs);
    one.tags = QStringList{u"lavoro"_qs};
    Note none = addNote(u"none"_qs);
    store.setNotes({both, one, none});
    Note trashed = fixture::note(u"trashed"_qs);
    trashed.tags = QStringList{u"lavoro"_qs};
    store.setTrash({trashed});
    store.setSidebarSelection(SidebarItem::tagNamed(u"lavoro"_qs));

    settle();
    // The first name normalises to "lavoro" itself and the second to nothing: neither counts as a
    // change.
    store.renameTag(u"lavoro"_qs, u" #Lavoro "_qs);
    store.renameTag(u"lavoro"_qs, u" # "_qs);
    EXPECT_FALSE(store.isSavePending());

    // The tags casa, x, lavoro would become casa, x, casa, so the second casa is dropped. The
    // sidebar selection follows the tag to its new name.
    store.renameTag(u"lavoro"_qs, u"Casa"_qs);
    EXPECT_EQ(store.note(both.id)->tags, QStringList({u"casa"_qs, u"x"_qs}));
    EXPECT_EQ(store.note(one.id)->tags, QStringList({u"casa"_qs}));
    EXPECT_EQ(store.note(both.id)->updatedAt, both.updatedAt);
    EXPECT_EQ(store.trash().first().tags, QStringList({u"lavoro"_qs}));
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::tagNamed(u"casa"_qs));

    store.renameTag(u"x"_qs, u"Nuovo Nome"_qs);
    EXPECT_EQ(store.note(both.id)->tags, QStringList({u"casa"_qs, u"nuovo-nome"_qs}));
    EXPECT_EQ(saved().notes.first().tags, QStringList({u"casa"_qs, u"nuovo-nome"_qs}));
}

TEST_F(StoreTags, DeleteLeavesTrashAndDefaultTags)
{
    Note n = addNote(u"n"_qs);
    n.tags = QStringList{u"via"_qs, u"resta"_qs};
    store.setNotes({n});
    Note trashed = fixture::note(u"t"_qs);
    trashed.tags = QStringList{u"via"_qs};
    store.setTrash({trashed});
    Folder f = fixture::folder(u"f"_qs);
    f.defaultTag = u"via"_qs;
    store.setFolders({f});
    store.setSidebarSelection(SidebarItem::tagNamed(u"via"_qs));

    // Only live notes lose the tag. The selection was on the deleted tag, so it falls back to all
    // notes.
    store.deleteTag(u"via"_qs);
    EXPECT_EQ(store.note(n.id)->tags, QStringList({u"resta"_qs}));
    EXPECT_EQ(store.note(n.id)->updatedAt, n.updatedAt);
    EXPECT_EQ(store.trash().first().tags, QStringList({u"via"_qs}));
    EXPECT_EQ(store.folder(f.id)->defaultTag, u"via"_qs);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::all());
}

TEST_F(StoreTags, AllTagsCountsLiveNotesInNameOrder)
{
    const QList<QStringList> tagLists{
            {u"tag10"_qs, u"Zeta"_qs}, {u"tag2"_qs}, {u"tag10"_qs, u"alfa"_qs}, {}};
    QList<Note> notes;
    for (const QStringList &tags : tagLists) {
        Note n = fixture::note(u"n"_qs);
        n.tags = tags;
        notes.append(n);
    }
    store.setNotes(notes);
    Note trashed = fixture::note(u"t"_qs);
    trashed.tags = QStringList{u"solo-cestino"_qs};
    store.setTrash({trashed});

    // Names sort without regard to case and with numbers by value: plain character order would put
    // Zeta first and tag10 before tag2.
    const QList<TagInfo> expected{
            {u"alfa"_qs, 1}, {u"tag2"_qs, 1}, {u"tag10"_qs, 2}, {u"Zeta"_qs, 1}};
    EXPECT_EQ(store.allTags(), expected);
}

TEST(TagEdits, RenameKeepsTheFirstOfTwoMergedTags)
{
    Note n = fixture::note(u"n"_qs);
    n.tags = QStringList{u"b"_qs, u"a"_qs, u"c"_qs};
    // Here b, a, c turns into b, b, c and then b, c. Below, a, c, b turns into b, c, b, and the
    // new name keeps the place of the old one.
    EXPECT_EQ(TagEdits::renamed({n}, u"a"_qs, u"b"_qs).first().tags,
              QStringList({u"b"_qs, u"c"_qs}));
    n.tags = QStringList{u"a"_qs, u"c"_qs, u"b"_qs};
    EXPECT_EQ(TagEdits::renamed({n}, u"a"_qs, u"b"_qs).first().tags,
              QStringList({u"b"_qs, u"c"_qs}));
}

} // namespace
