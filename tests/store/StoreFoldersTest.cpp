#include "StoreOpsFixture.h"

using fixture::id;

namespace {

class StoreFolders : public StoreOpsTest
{
};

QStringList namesOf(const QList<Folder> &folders)
{
    QStringList names;
    for (const Folder &f : folders)
        names.append(f.name);
    return names;
}

TEST_F(StoreFolders, NewFolderNamesAreUniqueAmongSiblingsOnly)
{
    const Notebook s = addSection(u"S"_qs);
    addFolder(u"Nuova cartella"_qs, std::nullopt, s.id);
    addFolder(u"Nuova cartella 2"_qs, std::nullopt, s.id);
    const Folder elsewhere = addFolder(u"Nuova cartella 3"_qs, std::nullopt, id(77));

    const QUuid third = store.newFolder({.section = s.id});
    EXPECT_EQ(store.folder(third)->name, u"Nuova cartella 3"_qs);

    const QUuid child = store.newFolder({.parent = elsewhere.id, .name = u"   "_qs});
    EXPECT_EQ(store.folder(child)->name, u"Nuova cartella"_qs); // no sibling below it yet

    const QUuid typed = store.newFolder({.section = s.id, .name = u"  Nuova cartella \n"_qs});
    EXPECT_EQ(store.folder(typed)->name, u"Nuova cartella"_qs); // a given name may repeat

    const Notebook t = addSection(u"T"_qs);
    addFolder(u"nuova cartella"_qs, std::nullopt, t.id);
    const QUuid caseDiffers = store.newFolder({.section = t.id});
    EXPECT_EQ(store.folder(caseDiffers)->name, u"Nuova cartella"_qs);
}

struct PlaceCase
{
    const char *name;
    bool withParent;
    std::optional<int> passedSection; // index into {A, B}
    bool noSection;
    std::optional<int> scope; // 0: folder in B, 1: folder without section, 2: all, 3: section B
    std::optional<int> expected; // index into {A, B}, nothing for no section
};

class NewFolderSection : public StoreOpsTest, public testing::WithParamInterface<PlaceCase>
{
};

TEST_P(NewFolderSection, IsChosenByPlace)
{
    const PlaceCase &c = GetParam();
    const Notebook a = addSection(u"A"_qs, 0);
    const Notebook b = addSection(u"B"_qs, 1);
    const QList<QUuid> ids{a.id, b.id};
    const Folder inB = addFolder(u"in B"_qs, std::nullopt, b.id);
    const Folder loose = addFolder(u"loose"_qs);
    const QList<SidebarItem> scopes{SidebarItem::folder(inB.id), SidebarItem::folder(loose.id),
                                    SidebarItem::all(), SidebarItem::section(b.id)};
    if (c.scope)
        store.setSidebarSelection(scopes.at(*c.scope));

    const std::optional<QUuid> section =
            c.passedSection ? std::optional(ids.at(*c.passedSection)) : std::nullopt;
    const std::optional<QUuid> parent = c.withParent ? std::optional(inB.id) : std::nullopt;
    const QUuid id =
            store.newFolder({.parent = parent, .section = section, .noSection = c.noSection});
    const std::optional<QUuid> expected =
            c.expected ? std::optional(ids.at(*c.expected)) : std::nullopt;
    EXPECT_EQ(store.folder(id)->sectionID, expected);
    EXPECT_EQ(store.folder(id)->parentID, parent);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, NewFolderSection,
        testing::Values(
                PlaceCase{"ParentWinsOverSection", true, 0, false, std::nullopt, std::nullopt},
                PlaceCase{"NoSectionWinsOverSection", false, 0, true, std::nullopt, std::nullopt},
                PlaceCase{"GivenSection", false, 1, false, 2, 1},
                PlaceCase{"ScopeFolderOfSection", false, std::nullopt, false, 0, 1},
                PlaceCase{"ScopeSection", false, std::nullopt, false, 3, 1},
                PlaceCase{"ScopeFolderWithoutSectionTakesFirst", false, std::nullopt, false, 1, 0},
                PlaceCase{"ScopeAllTakesFirst", false, std::nullopt, false, 2, 0},
                PlaceCase{"NoScopeTakesFirst", false, std::nullopt, false, std::nullopt, 0}),
        [](const testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

TEST_F(StoreFolders, NewFolderWithoutAnySectionHasNone)
{
    const QUuid id = store.newFolder({});
    EXPECT_FALSE(store.folder(id)->sectionID.has_value());
}

TEST_F(StoreFolders, NewFolderColoursAvoidSiblingsAndTheParent)
{
    const Notebook s = addSection(u"S"_qs);
    const QUuid first = store.newFolder({.section = s.id});
    EXPECT_EQ(store.folder(first)->color, 0);

    const Folder parent = addFolder(u"P"_qs, std::nullopt, s.id, 3);
    addFolder(u"c0"_qs, parent.id, std::nullopt, 0);
    addFolder(u"c1"_qs, parent.id, std::nullopt, 1);
    addFolder(u"c2"_qs, parent.id, std::nullopt, 2);
    addFolder(u"deep"_qs, id(5), std::nullopt, 4); // not a sibling
    const QUuid child = store.newFolder({.parent = parent.id, .section = s.id});
    EXPECT_EQ(store.folder(child)->color, 4);
    EXPECT_FALSE(store.folder(child)->sectionID.has_value());
}

TEST_F(StoreFolders, NewFolderSelectsAndAsksForItsName)
{
    const QUuid quiet = store.newFolder({.name = u"Quiet"_qs});
    EXPECT_FALSE(store.sidebarSelection().has_value());
    EXPECT_FALSE(store.renamingFolderID().has_value());

    const QUuid asked = store.newFolder({.parent = quiet, .select = true, .askName = true});
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::folder(asked));
    EXPECT_EQ(store.renamingFolderID(), asked);
    EXPECT_EQ(store.folder(asked)->createdAt, clock.now());

    const Library library = saved();
    EXPECT_EQ(library.folders.size(), 2);
    EXPECT_EQ(library.folders.last().id, asked);
}

TEST_F(StoreFolders, MovesKeepTheSectionAndNeverEnterTheSubtree)
{
    const Notebook s = addSection(u"S"_qs);
    const Folder root = addFolder(u"root"_qs, std::nullopt, s.id);
    const Folder child = addFolder(u"child"_qs, root.id);
    const Folder grandchild = addFolder(u"grandchild"_qs, child.id);

    store.moveFolder(child.id, std::nullopt);
    EXPECT_FALSE(store.folder(child.id)->parentID.has_value());
    EXPECT_EQ(store.folder(child.id)->sectionID, s.id);
    EXPECT_EQ(store.sectionID(grandchild.id), s.id);

    const QList<Folder> before = store.folders();
    store.moveFolder(child.id, grandchild.id); // its own subfolder
    store.moveFolder(child.id, child.id);
    EXPECT_EQ(store.folders(), before);

    store.moveFolder(root.id, child.id);
    EXPECT_EQ(store.folder(root.id)->parentID, child.id);

    store.moveFolderToNoSection(child.id);
    EXPECT_FALSE(store.sectionID(root.id).has_value()); // the cache follows the change
    store.moveFolderToSection(child.id, id(404)); // stored all the same
    EXPECT_EQ(store.sectionID(grandchild.id), id(404));
    EXPECT_EQ(saved().folders, store.folders());
}

TEST_F(StoreFolders, PlaceFolderRenumbersTheSiblingGroup)
{
    const Notebook s = addSection(u"S"_qs);
    const Folder a = addFolder(u"A"_qs, std::nullopt, s.id);
    const Folder b = addFolder(u"B"_qs, std::nullopt, s.id);
    const Folder c = addFolder(u"C"_qs, std::nullopt, s.id);
    const Folder x = addFolder(u"X"_qs, a.id);
    const Folder outside = addFolder(u"Outside"_qs, std::nullopt, id(9));

    store.placeFolder(x.id, b.id);
    EXPECT_EQ(store.folder(a.id)->order, 0);
    EXPECT_EQ(store.folder(x.id)->order, 1);
    EXPECT_EQ(store.folder(b.id)->order, 2);
    EXPECT_EQ(store.folder(c.id)->order, 3);
    EXPECT_FALSE(store.folder(outside.id)->order.has_value());
    EXPECT_EQ(store.folder(x.id)->sectionID, s.id);
    EXPECT_FALSE(store.folder(x.id)->parentID.has_value());

    // Before a pinned target: a small order, still after the pinned ones.
    store.toggleFolderPin(c.id);
    store.placeFolder(a.id, c.id);
    EXPECT_EQ(namesOf(store.subfolders(a.id)), QStringList());
    EXPECT_EQ(namesOf(FolderTree::sorted(store.foldersInSection(s.id))),
              QStringList({u"C"_qs, u"A"_qs, u"X"_qs, u"B"_qs}));
    EXPECT_EQ(store.folder(a.id)->order, 0);

    // Onto a root of another section: the folder moves into it.
    store.placeFolder(b.id, outside.id);
    EXPECT_EQ(store.folder(b.id)->sectionID, id(9));

    const QList<Folder> before = store.folders();
    store.placeFolder(a.id, a.id);
    store.placeFolder(a.id, id(1234));
    EXPECT_EQ(store.folders(), before);
}

TEST_F(StoreFolders, PlaceFolderNeverIntoItsSubtree)
{
    const Folder root = addFolder(u"root"_qs);
    const Folder child = addFolder(u"child"_qs, root.id);
    const Folder sibling = addFolder(u"sibling"_qs, child.id);
    const QList<Folder> before = store.folders();
    store.placeFolder(root.id, sibling.id);
    EXPECT_EQ(store.folders(), before);
}

TEST_F(StoreFolders, FolderByNameIgnoresSurroundingSpaceAndCase)
{
    const Folder city = addFolder(u" Città 🌿 "_qs);
    const Folder first = addFolder(u"Progetti"_qs);
    addFolder(u"progetti"_qs);

    EXPECT_EQ(store.folder(u"CITTÀ 🌿\n"_qs)->id, city.id);
    EXPECT_EQ(store.folder(u"  progetti"_qs)->id, first.id); // the first in stored order
    EXPECT_FALSE(store.folder(u"Citta 🌿"_qs)); // accents count
    EXPECT_FALSE(store.folder(u"Progetti vecchi"_qs));
    EXPECT_FALSE(store.folder(QString()));
}

TEST_F(StoreFolders, RenameColourAndPin)
{
    const Folder f = addFolder(u"Old"_qs);
    store.renameFolder(f.id, u"  \n "_qs);
    EXPECT_EQ(store.folder(f.id)->name, u"Old"_qs);
    store.renameFolder(f.id, u"  Città 🌿\n"_qs);
    EXPECT_EQ(store.folder(f.id)->name, u"Città 🌿"_qs);
    store.setFolderColor(f.id, 42); // any integer is stored
    EXPECT_EQ(store.folder(f.id)->color, 42);
    store.toggleFolderPin(f.id);
    EXPECT_TRUE(store.folder(f.id)->pinned);

    settle();
    const int stamp = store.notesStamp();
    store.renameFolder(id(3), u"nothing"_qs);
    store.setFolderColor(id(3), 1);
    store.toggleFolderPin(id(3));
    EXPECT_FALSE(store.isSavePending());
    EXPECT_EQ(store.notesStamp(), stamp);
    EXPECT_EQ(saved().folders.first().name, u"Città 🌿"_qs);
}

TEST_F(StoreFolders, DefaultTagIsNormalisedAndAppliedToDirectNotes)
{
    const Folder f = addFolder(u"F"_qs);
    const Folder sub = addFolder(u"Sub"_qs, f.id);
    Note has = addNote(u"has"_qs, f.id);
    has.tags = QStringList{u"da-fare"_qs};
    store.setNotes({has});
    const Note lacks = addNote(u"lacks"_qs, f.id);
    const Note inSub = addNote(u"in sub"_qs, sub.id);

    store.setFolderDefaultTag(f.id, u"  #Da Fare "_qs, true);
    EXPECT_EQ(store.folder(f.id)->defaultTag, u"da-fare"_qs);
    EXPECT_EQ(store.note(has.id)->tags, QStringList({u"da-fare"_qs}));
    EXPECT_EQ(store.note(lacks.id)->tags, QStringList({u"da-fare"_qs}));
    EXPECT_TRUE(store.note(inSub.id)->tags.isEmpty());
    EXPECT_EQ(store.note(lacks.id)->updatedAt, lacks.updatedAt);

    store.setFolderDefaultTag(f.id, u" # "_qs, true);
    EXPECT_FALSE(store.folder(f.id)->defaultTag.has_value());
    EXPECT_EQ(store.note(lacks.id)->tags, QStringList({u"da-fare"_qs})); // clearing removes nothing
    store.setFolderDefaultTag(f.id, u"Idee"_qs, false);
    EXPECT_EQ(store.folder(f.id)->defaultTag, u"idee"_qs);
    EXPECT_EQ(store.note(lacks.id)->tags, QStringList({u"da-fare"_qs}));
}

TEST_F(StoreFolders, DeleteFolderMovesNotesUpAndTrashesNothing)
{
    const Folder root = addFolder(u"root"_qs, std::nullopt, id(1));
    const Folder child = addFolder(u"child"_qs, root.id);
    const Folder grandchild = addFolder(u"grandchild"_qs, child.id);
    const Folder other = addFolder(u"other"_qs);
    Note inRoot = addNote(u"in root"_qs, root.id);
    inRoot.sectionID = id(1);
    store.setNotes({inRoot});
    const Note inGrandchild = addNote(u"in grandchild"_qs, grandchild.id);

    store.setSidebarSelection(SidebarItem::folder(grandchild.id));
    store.deleteFolder(child.id);
    EXPECT_EQ(store.note(inGrandchild.id)->folderID, root.id);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::folder(root.id));
    EXPECT_EQ(namesOf(store.folders()), QStringList({u"root"_qs, u"other"_qs}));

    store.deleteFolder(root.id);
    EXPECT_FALSE(store.note(inRoot.id)->folderID.has_value());
    EXPECT_FALSE(store.note(inRoot.id)->sectionID.has_value());
    EXPECT_EQ(store.note(inRoot.id)->updatedAt, inRoot.updatedAt);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::all());
    EXPECT_TRUE(store.trash().isEmpty());
    EXPECT_EQ(namesOf(saved().folders), QStringList({u"other"_qs}));
    store.deleteFolder(id(999));
    EXPECT_EQ(store.folders().size(), 1);
    Q_UNUSED(other);
}

TEST_F(StoreFolders, DeleteFolderKeepingChosenNotesTrashesTheRest)
{
    const Folder root = addFolder(u"root"_qs, std::nullopt, id(1));
    const Folder child = addFolder(u"child"_qs, root.id);
    Folder destination = addFolder(u"dest"_qs);
    destination.defaultTag = u"salvate"_qs;
    store.setFolders({root, child, destination});
    const Note kept = addNote(u"kept"_qs, child.id);
    const Note gone = addNote(u"gone"_qs, root.id);
    const Note blank = addNote(QString(), root.id); // trashed like the others
    const Note elsewhere = addNote(u"elsewhere"_qs);
    store.setSelectedNoteID(gone.id);
    store.setSidebarSelection(SidebarItem::folder(child.id));

    store.deleteFolder(root.id, {kept.id}, destination.id);
    ASSERT_EQ(store.notes().size(), 2);
    EXPECT_EQ(store.notes().at(0).id, kept.id);
    EXPECT_EQ(store.note(kept.id)->folderID, destination.id);
    EXPECT_EQ(store.note(kept.id)->tags, QStringList({u"salvate"_qs}));
    EXPECT_EQ(store.note(kept.id)->updatedAt, kept.updatedAt);
    EXPECT_EQ(store.notes().at(1).id, elsewhere.id);
    ASSERT_EQ(store.trash().size(), 2);
    EXPECT_EQ(store.trash().at(0).id, gone.id);
    EXPECT_EQ(store.trash().at(0).deletedAt(), clock.now());
    EXPECT_FALSE(store.trash().at(0).folderID.has_value());
    EXPECT_EQ(store.trash().at(1).id, blank.id);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::folder(destination.id));
    EXPECT_FALSE(store.selectedNoteID().has_value());
    EXPECT_EQ(namesOf(store.folders()), QStringList({u"dest"_qs}));
    EXPECT_EQ(saved().trash.size(), 2);
}

TEST_F(StoreFolders, DeleteFolderKeepingNeverRepeatsATrashId)
{
    const Folder f = addFolder(u"f"_qs);
    const Note n = addNote(u"n"_qs, f.id);
    Note older = n;
    older.title = u"older"_qs;
    older.setDeletedAt(clock.now().addDays(-3));
    const Note other = fixture::note(u"other"_qs);
    store.setTrash({older, other});
    store.deleteFolder(f.id, {}, std::nullopt);
    ASSERT_EQ(store.trash().size(), 2);
    EXPECT_EQ(store.trash().at(0).id, other.id);
    EXPECT_EQ(store.trash().at(1).title, u"n"_qs);
}

TEST_F(StoreFolders, DeleteFolderKeepingToTheInboxAndGuards)
{
    const Folder root = addFolder(u"root"_qs);
    const Folder child = addFolder(u"child"_qs, root.id);
    const Note n = addNote(u"n"_qs, child.id);

    const QList<Folder> before = store.folders();
    store.deleteFolder(root.id, {}, child.id); // destination inside the subtree
    EXPECT_EQ(store.folders(), before);
    EXPECT_TRUE(store.trash().isEmpty());

    store.setSidebarSelection(SidebarItem::folder(root.id));
    store.deleteFolder(root.id, {}, std::nullopt);
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_EQ(store.trash().size(), 1);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::unfiled());

    // Runs even when no folder has the id: its orphaned notes go.
    const Note orphan = addNote(u"orphan"_qs, id(31));
    store.deleteFolder(id(31), {orphan.id}, std::nullopt);
    EXPECT_FALSE(store.note(orphan.id)->folderID.has_value());
    Q_UNUSED(n);
}

TEST_F(StoreFolders, DeleteFolderMessage)
{
    const Folder parent = addFolder(u"Progetti"_qs);
    const Folder f = addFolder(u"F"_qs, parent.id);
    const Folder g = addFolder(u"G"_qs, f.id);
    addFolder(u"H"_qs, g.id);
    addNote(u"one"_qs, g.id);
    EXPECT_EQ(
            store.deleteFolderMessage(f.id),
            u"Anche le sue 2 sottocartelle verranno eliminate. La nota non viene cancellata: passa in “Progetti”."_qs);
    addNote(u"two"_qs, f.id);
    EXPECT_EQ(
            store.deleteFolderMessage(g.id),
            u"Anche la sua sottocartella verrà eliminata. La nota non viene cancellata: passa in “F”."_qs);
    EXPECT_EQ(
            store.deleteFolderMessage(parent.id),
            u"Anche le sue 3 sottocartelle verranno eliminate. Le 2 note non vengono cancellate: passano in “Inbox”."_qs);
    const Folder empty = addFolder(u"empty"_qs);
    EXPECT_FALSE(store.deleteFolderMessage(empty.id).has_value());
    EXPECT_FALSE(store.deleteFolderMessage(id(8)).has_value());
}

TEST_F(StoreFolders, TreeQueriesFollowTheSectionsDisplayOrder)
{
    const Notebook second = addSection(u"Second"_qs, 1);
    const Notebook first = addSection(u"First"_qs, 0);
    const Folder b = addFolder(u"b"_qs, std::nullopt, second.id);
    const Folder a = addFolder(u"a"_qs, std::nullopt, first.id);
    addFolder(u"a1"_qs, a.id);
    addFolder(u"nowhere"_qs, std::nullopt, id(66)); // names no section
    addFolder(u"loose"_qs);

    QStringList flat;
    for (const FlatFolder &entry : store.flatFolders())
        flat.append(entry.folder.name + QString::number(entry.depth));
    EXPECT_EQ(flat, QStringList({u"a0"_qs, u"a11"_qs, u"b0"_qs}));
    EXPECT_EQ(store.flatFolders(second.id).size(), 1);
    EXPECT_EQ(store.flatUnsectioned().size(), 1);
    EXPECT_TRUE(store.hasUnsectioned());
    EXPECT_EQ(store.folderTree().size(), 2);
    EXPECT_EQ(store.descendants(a.id).size(), 1);
    Q_UNUSED(b);
}

} // namespace

TEST_F(StoreFolders, PlacesDeletedMeanwhileAreNotUsed)
{
    const Notebook a = addSection(u"A"_qs, 0);
    const Notebook b = addSection(u"B"_qs, 1);
    const QUuid goneFolder = id(90);
    const QUuid goneSection = id(91);

    // A parent that is gone: the folder stands at the top of the section given.
    const QUuid child = store.newFolder({.parent = goneFolder, .section = b.id, .name = u"x"_qs});
    EXPECT_FALSE(store.folder(child)->parentID.has_value());
    EXPECT_EQ(store.folder(child)->sectionID, b.id);
    // ... or outside every section when asked so.
    const QUuid loose = store.newFolder({.parent = goneFolder, .name = u"y"_qs, .noSection = true});
    EXPECT_FALSE(store.folder(loose)->parentID.has_value());
    EXPECT_FALSE(store.folder(loose)->sectionID.has_value());
    // A section that is gone: the first section serves.
    const QUuid placed = store.newFolder({.section = goneSection, .name = u"z"_qs});
    EXPECT_EQ(store.folder(placed)->sectionID, a.id);
}

TEST_F(StoreFolders, DeleteFolderToADestinationDeletedMeanwhileUsesTheInbox)
{
    const Folder parent = addFolder(u"parent"_qs);
    const Folder doomed = addFolder(u"doomed"_qs, parent.id);
    const Note kept = addNote(u"kept"_qs, doomed.id);
    store.setSidebarSelection(SidebarItem::folder(doomed.id));

    store.deleteFolder(doomed.id, {kept.id}, id(95)); // no folder has that id
    EXPECT_FALSE(store.note(kept.id)->folderID.has_value());
    EXPECT_FALSE(store.folder(doomed.id).has_value());
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::folder(parent.id));
}
