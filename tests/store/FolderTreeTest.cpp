#include "store/FolderTree.h"

#include "StorePrinters.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

QStringList names(const QList<Folder> &folders)
{
    QStringList result;
    for (const Folder &f : folders)
        result.append(f.name);
    return result;
}

QStringList flatNames(const QList<FlatFolder> &flat)
{
    QStringList result;
    for (const FlatFolder &entry : flat)
        result.append(entry.folder.name + QLatin1Char('@') + QString::number(entry.depth));
    return result;
}

Folder withOrder(Folder f, std::optional<int> order, bool pinned = false)
{
    f.order = order;
    f.pinned = pinned;
    return f;
}

struct OrderCase
{
    const char *name;
    QList<Folder> given;
    QStringList expected;
};

class FolderOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(FolderOrder, SortsPinnedThenOrderThenName)
{
    EXPECT_EQ(names(FolderTree::sorted(GetParam().given)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, FolderOrder,
        testing::Values(OrderCase{"PinnedBeforeSmallerOrder",
                                  {withOrder(folder(u"zero"_qs), 0),
                                   withOrder(folder(u"five"_qs), 5, true)},
                                  {u"five"_qs, u"zero"_qs}},
                        OrderCase{"OrderAscendingThenNone",
                                  {withOrder(folder(u"none"_qs), std::nullopt),
                                   withOrder(folder(u"seven"_qs), 7),
                                   withOrder(folder(u"three"_qs), 3)},
                                  {u"three"_qs, u"seven"_qs, u"none"_qs}},
                        OrderCase{"NameIgnoresCase",
                                  {folder(u"b"_qs), folder(u"A"_qs)},
                                  {u"A"_qs, u"b"_qs}},
                        OrderCase{"DigitsByValue",
                                  {folder(u"Cartella 10"_qs), folder(u"Cartella 9"_qs)},
                                  {u"Cartella 9"_qs, u"Cartella 10"_qs}},
                        OrderCase{"AccentedNames",
                                  {folder(u"Zeta"_qs), folder(u"école"_qs), folder(u"Ecco"_qs)},
                                  {u"Ecco"_qs, u"école"_qs, u"Zeta"_qs}}),
        [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST(FolderOrder, NamesEqualButForCaseHaveOneOrder)
{
    const Folder lower = folder(u"cartella"_qs);
    const Folder upper = folder(u"Cartella"_qs);
    EXPECT_EQ(names(FolderTree::sorted({lower, upper})), names(FolderTree::sorted({upper, lower})));
}

TEST(FolderOrder, IdenticalNamesKeepArrayOrder)
{
    Folder first = folder(u"Same"_qs);
    Folder second = folder(u"Same"_qs);
    const QList<Folder> sorted = FolderTree::sorted({first, second});
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[0].id, first.id);
    EXPECT_EQ(sorted[1].id, second.id);
    const QList<Folder> reversed = FolderTree::sorted({second, first});
    EXPECT_EQ(reversed[0].id, second.id);
}

// Section S: root R (children B, A; A has child G), root Q. Section T: root X.
// No section: root U with child V. Orphan O points at a missing parent.
struct TreeLibrary
{
    QUuid s = id(1001), t = id(1002);
    Folder r = folder(u"R"_qs, std::nullopt, s);
    Folder q = folder(u"Q"_qs, std::nullopt, s);
    Folder a = folder(u"A"_qs, r.id, t); // its own section plays no part
    Folder b = folder(u"B"_qs, r.id);
    Folder g = folder(u"G"_qs, a.id);
    Folder x = folder(u"X"_qs, std::nullopt, t);
    Folder u = folder(u"U"_qs);
    Folder v = folder(u"V"_qs, u.id, s);
    Folder o = folder(u"O"_qs, id(9999), t);
    QList<Folder> all{r, a, b, g, q, x, u, v, o};
};

TEST(FolderTree, SectionTreeNestsChildrenInFolderOrder)
{
    TreeLibrary lib;
    const QList<FolderNode> tree = FolderTree::sectionTree(lib.all, lib.s);
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].folder.name, u"Q"_qs);
    EXPECT_FALSE(tree[0].children.has_value()); // a leaf has no list
    EXPECT_EQ(tree[1].folder.name, u"R"_qs);
    ASSERT_TRUE(tree[1].children.has_value());
    ASSERT_EQ(tree[1].children->size(), 2);
    EXPECT_EQ(tree[1].children->at(0).folder.name, u"A"_qs);
    ASSERT_EQ(tree[1].children->at(0).children->size(), 1); // one subfolder, one element

    EXPECT_EQ(flatNames(FolderTree::flatten(tree)),
              QStringList({u"Q@0"_qs, u"R@0"_qs, u"A@1"_qs, u"G@2"_qs, u"B@1"_qs}));
    EXPECT_EQ(flatNames(FolderTree::flatten(FolderTree::sectionTree(lib.all, lib.t))),
              QStringList({u"X@0"_qs})); // A and the orphan O are not listed under T
    EXPECT_EQ(flatNames(FolderTree::flatten(FolderTree::unsectionedTree(lib.all))),
              QStringList({u"U@0"_qs, u"V@1"_qs}));
    EXPECT_TRUE(FolderTree::sectionTree(lib.all, id(1003)).isEmpty());
}

// The sections' trees read at once are each section's tree in turn, in the
// order asked for; a folder whose id recurs in another section is placed in
// each section's tree.
TEST(FolderTree, SectionTreesAreEachSectionsTreeInTurn)
{
    TreeLibrary lib;
    Folder twin = folder(u"R again"_qs, std::nullopt, lib.t);
    twin.id = lib.r.id;
    lib.all.append(twin);
    const QStringList s{u"Q@0"_qs, u"R@0"_qs, u"A@1"_qs, u"G@2"_qs, u"B@1"_qs};
    const QStringList t{u"R again@0"_qs, u"A@1"_qs, u"G@2"_qs, u"B@1"_qs, u"X@0"_qs};
    const struct
    {
        QList<QUuid> sections;
        QStringList names;
    } cases[] = {
            {{lib.s, lib.t}, s + t},
            {{lib.t, lib.s}, t + s},
            {{lib.t, id(1003)}, t},
            {{}, {}},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(flatNames(FolderTree::flatten(FolderTree::sectionTrees(lib.all, each.sections))),
                  each.names);
    }
}

TEST(FolderTree, ChildrenAndLookup)
{
    TreeLibrary lib;
    EXPECT_EQ(names(FolderTree::children(lib.all, lib.r.id)), QStringList({u"A"_qs, u"B"_qs}));
    EXPECT_TRUE(FolderTree::children(lib.all, lib.g.id).isEmpty());
    EXPECT_EQ(FolderTree::find(lib.all, lib.g.id)->name, u"G"_qs);
    EXPECT_FALSE(FolderTree::find(lib.all, id(5)).has_value());

    Folder twin = lib.g;
    twin.name = u"twin"_qs;
    lib.all.append(twin);
    EXPECT_EQ(FolderTree::find(lib.all, lib.g.id)->name, u"G"_qs); // the first one
}

TEST(FolderTree, HasUnsectionedOnlyCountsRoots)
{
    QUuid s = id(1);
    Folder root = folder(u"root"_qs, std::nullopt, s);
    Folder sub = folder(u"sub"_qs, root.id);
    EXPECT_FALSE(FolderTree::hasUnsectioned({root, sub}));
    EXPECT_TRUE(FolderTree::hasUnsectioned({root, sub, folder(u"loose"_qs)}));
}

TEST(FolderTree, Descendants)
{
    TreeLibrary lib;
    EXPECT_TRUE(FolderTree::descendants(lib.all, lib.g.id).isEmpty());
    EXPECT_EQ(FolderTree::descendants(lib.all, lib.r.id),
              QSet<QUuid>({lib.a.id, lib.b.id, lib.g.id}));
    EXPECT_TRUE(FolderTree::descendants(lib.all, id(4242)).isEmpty());
}

TEST(FolderTree, WalksEndOnCyclesAndRepeatedIds)
{
    // A cycle: c1 -> c2 -> c1.
    Folder c1 = folder(u"c1"_qs);
    Folder c2 = folder(u"c2"_qs, c1.id);
    c1.parentID = c2.id;
    const QList<Folder> cycle{c1, c2};
    EXPECT_EQ(FolderTree::descendants(cycle, c1.id), QSet<QUuid>({c1.id, c2.id}));
    EXPECT_TRUE(FolderTree::tree(cycle, std::nullopt).isEmpty()); // never reaches a root
    const FolderNode node = FolderTree::nodeFor(cycle, c1);
    ASSERT_TRUE(node.children.has_value());
    EXPECT_FALSE(node.children->at(0).children.has_value());

    // A repeated id makes one copy a descendant of the other.
    const QUuid s = id(7);
    Folder root = folder(u"root"_qs, std::nullopt, s);
    Folder x1 = folder(u"x"_qs, root.id);
    Folder y = folder(u"y"_qs, x1.id);
    Folder x2 = folder(u"x again"_qs, y.id);
    x2.id = x1.id;
    const QList<Folder> repeated{root, x1, y, x2};
    EXPECT_EQ(flatNames(FolderTree::flatten(FolderTree::sectionTree(repeated, s))),
              QStringList({u"root@0"_qs, u"x@1"_qs, u"y@2"_qs}));
    EXPECT_EQ(FolderTree::descendants(repeated, root.id), QSet<QUuid>({x1.id, y.id}));
    // The later copy wins the lookup, so y climbs round x again: no section.
    const QHash<QUuid, QUuid> map = FolderTree::sectionMap(repeated);
    EXPECT_FALSE(map.contains(y.id));
    EXPECT_EQ(map.value(root.id), s);
}

TEST(FolderTree, EffectiveSectionIsTheTopmostAncestors)
{
    TreeLibrary lib;
    const QHash<QUuid, QUuid> map = FolderTree::sectionMap(lib.all);
    EXPECT_EQ(map.value(lib.a.id), lib.s); // stored T, root in S
    EXPECT_EQ(map.value(lib.g.id), lib.s);
    EXPECT_EQ(map.value(lib.x.id), lib.t);
    EXPECT_FALSE(map.contains(lib.v.id)); // stored S, root without section
    EXPECT_FALSE(map.contains(lib.u.id));
    EXPECT_EQ(map.value(lib.o.id), lib.t); // missing parent: its own section
}

TEST(FolderTree, EffectiveSectionClimbsAtMostAHundredSteps)
{
    // A chain of 102 folders; only the top one has a section.
    QList<Folder> chain{folder(u"top"_qs, std::nullopt, id(1))};
    for (int i = 0; i < 101; ++i)
        chain.append(folder(QString::number(i), chain.last().id));
    const QHash<QUuid, QUuid> map = FolderTree::sectionMap(chain);
    EXPECT_EQ(map.value(chain[100].id), id(1)); // 100 steps up
    EXPECT_FALSE(map.contains(chain[101].id)); // stops one short of the top

    Folder c1 = folder(u"c1"_qs, std::nullopt, id(2));
    Folder c2 = folder(u"c2"_qs, c1.id, id(3));
    c1.parentID = c2.id;
    const QHash<QUuid, QUuid> cycle = FolderTree::sectionMap({c1, c2});
    EXPECT_EQ(cycle.size(), 2); // the climb ends; the answer is where it stopped
    EXPECT_EQ(cycle.value(c1.id), id(2)); // 100 steps from c1 land on c1
}

TEST(FolderTree, NoteCountDeepCountsTheSubtree)
{
    TreeLibrary lib;
    const QList<Note> notes{inFolder(note(u"1"_qs), lib.r.id), inFolder(note(u"2"_qs), lib.g.id),
                            inFolder(note(u"3"_qs), lib.q.id), note(u"4"_qs)};
    EXPECT_EQ(FolderTree::noteCountDeep(lib.all, notes, lib.r.id), 2);
    EXPECT_EQ(FolderTree::noteCountDeep(lib.all, notes, lib.g.id), 1);
    EXPECT_EQ(FolderTree::noteCountDeep(lib.all, notes, lib.b.id), 0);
}

} // namespace
