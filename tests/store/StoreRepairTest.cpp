/*
 * Each test here builds a library by hand, writes it out, opens a store on it and checks what
 * loading changed: missing parents and sections, folder colours, repeated ids and expired trash.
 * The path is the same throughout: loadWith stores the library and returns a store whose contents
 * are then compared with the input. A pending save right after loading is the sign that the load
 * altered something. Trash settings have to be in place before loadWith, because purging has
 * already happened when it returns.
 */
#include "StoreFixture.h"

#include "model/Pastels.h"

using namespace fixture;

namespace {

// Linear search that returns the first match, so of two folders sharing an id only the earlier is
// found. The tests dereference the result directly, so pass only ids known to be in the store.
const Folder *findFolder(const Store &store, int n)
{
    for (const Folder &f : store.folders()) {
        if (f.id == id(n))
            return &f;
    }
    return nullptr;
}

class StoreRepair : public StoreTest
{
protected:
    // The library has to be written before the store is made, as the tests inspect the result with
    // no separate load step. The caller owns the store and may destroy it early.
    std::unique_ptr<Store> loadWith(const Library &library)
    {
        writeLibrary(library);
        return makeStore();
    }
};

TEST_F(StoreRepair, EmptyLibraryGetsOnlyTheDefaultSectionAndSaves)
{
    auto store = loadWith({});
    ASSERT_EQ(store->sections().size(), 1);
    EXPECT_EQ(store->sections()[0], Store::defaultSection());
    EXPECT_EQ(store->sections()[0].name, "Il mio quaderno");
    // QUuid prints lowercase hex digits, hence toUpper before comparing with the uppercase
    // literal. The id is fixed, not generated per run.
    EXPECT_EQ(store->sections()[0].id.toString(QUuid::WithoutBraces).toUpper(),
              "7E904E00-5EC7-4000-8000-000000000001");
    EXPECT_TRUE(store->isSavePending());
}

TEST_F(StoreRepair, ExistingSectionsGetNoDefaultSection)
{
    // The first three initialisers of Library are folders, notes and sections, in that order.
    auto store = loadWith({{}, {}, {section(1, "Il mio quaderno 2")}, {}});
    ASSERT_EQ(store->sections().size(), 1);
    EXPECT_EQ(store->sections()[0].id, id(1));
    EXPECT_FALSE(store->isSavePending());
}

TEST_F(StoreRepair, DanglingFolderReferencesAreCleared)
{
    Library library;
    library.sections = {section(1, "S")};
    library.folders = {
            folder(10, "orphan in section", id(99), id(1)), // parent gone, section there
            folder(11, "orphan nowhere", id(99), id(98)), // parent and section gone
            folder(12, "root of gone section", {}, id(98)),
            folder(13, "sub with stale section", id(12), id(98)),
            folder(14, "healthy", {}, id(1)),
    };
    auto store = loadWith(library);
    // Parent and section are judged separately: folder 10 loses missing parent 99 and becomes a
    // root, yet keeps section 1, which exists.
    EXPECT_EQ(findFolder(*store, 10)->parentID, std::nullopt);
    EXPECT_EQ(findFolder(*store, 10)->sectionID, id(1));
    EXPECT_EQ(findFolder(*store, 11)->parentID, std::nullopt);
    EXPECT_EQ(findFolder(*store, 11)->sectionID, std::nullopt);
    EXPECT_EQ(findFolder(*store, 12)->sectionID, std::nullopt);
    // Parent 12 survives, so folder 13 stays a child and its stale section 98 is left alone. Only
    // root folders get the section cleared here.
    EXPECT_EQ(findFolder(*store, 13)->parentID, id(12));
    EXPECT_EQ(findFolder(*store, 13)->sectionID, id(98)); // comes from its root anyway
    EXPECT_EQ(findFolder(*store, 14)->sectionID, id(1));
}

TEST_F(StoreRepair, FoldersWithoutSectionsLoseTheirSectionAndStayOutOfTheDefault)
{
    // Section 1 does not exist, so the folder's reference is cleared rather than redirected to the
    // default section added by the same load.
    auto store = loadWith({{folder(10, "A", {}, id(1))}, {}, {}, {}});
    ASSERT_EQ(store->sections().size(), 1);
    EXPECT_EQ(store->sections()[0].id, Store::defaultSectionID());
    EXPECT_EQ(findFolder(*store, 10)->sectionID, std::nullopt);
}

TEST_F(StoreRepair, LooseNotesLoseTheirSectionOnly)
{
    Note loose = note(1, "sciolta é");
    // Section 5 exists in this library, so it is cleared because the note has no folder, not
    // because the reference dangles.
    loose.sectionID = id(5);
    Note misplaced = note(2, "cartella sparita");
    misplaced.folderID = id(77);
    misplaced.sectionID = id(5);
    auto store = loadWith({{}, {loose, misplaced}, {section(5, "S")}, {}});
    ASSERT_EQ(store->notes().size(), 2);
    EXPECT_EQ(store->notes()[0].sectionID, std::nullopt);
    // The repair must not count as an edit, so the modification time stays as it was.
    EXPECT_EQ(store->notes()[0].updatedAt, loose.updatedAt);
    // Folder 77 is missing, but a note that names a folder keeps both references untouched.
    EXPECT_EQ(store->notes()[1].folderID, id(77));
    EXPECT_EQ(store->notes()[1].sectionID, id(5));
}

TEST_F(StoreRepair, ColoursFollowTheTreeInNameOrder)
{
    Library library;
    library.sections = {section(1, "S")};
    library.folders = {
            folder(10, "beta", {}, id(1), std::nullopt),
            folder(11, "Alfa", {}, id(1), std::nullopt),
            folder(12, "b2", id(11), {}, std::nullopt),
            folder(13, "a10", id(11), {}, std::nullopt),
            folder(14, "a9", id(11), {}, 7), // keeps its colour, still uses a step
    };
    auto store = loadWith(library);
    // Colours are dealt depth first, siblings by name with numbers compared by value: Alfa 0, a9
    // step 1, a10 2, b2 3, beta 4. a9 uses up step 1 although it keeps colour 7, so a10 gets 2.
    EXPECT_EQ(findFolder(*store, 11)->color, 0);
    EXPECT_EQ(findFolder(*store, 14)->color, 7);
    EXPECT_EQ(findFolder(*store, 13)->color, 2);
    EXPECT_EQ(findFolder(*store, 12)->color, 3);
    EXPECT_EQ(findFolder(*store, 10)->color, 4);
}

TEST_F(StoreRepair, SixteenthFolderWrapsToTheFirstColour)
{
    Library library;
    library.sections = {section(1, "S")};
    for (int i = 1; i <= 16; ++i)
        library.folders.append(
                folder(100 + i, QStringLiteral("f%1").arg(i), {}, id(1), std::nullopt));
    auto store = loadWith(library);
    EXPECT_EQ(findFolder(*store, 101)->color, 0);
    // The fifteenth folder gets the last colour and the sixteenth starts over at 0. This also
    // relies on f2 sorting before f10; plain text order would place f15 much earlier.
    EXPECT_EQ(findFolder(*store, 115)->color, Pastels::count - 1);
    EXPECT_EQ(findFolder(*store, 116)->color, 0);
}

TEST_F(StoreRepair, ParentCyclesAndRepeatedIdsEndAndKeepTheirShape)
{
    Library library;
    library.sections = {section(1, "S")};
    library.folders = {
            folder(10, "uno", id(11), {}, std::nullopt),
            folder(11, "due", id(10), {}, std::nullopt),
            // The same id twice, each the other's parent through that id.
            folder(20, "tre", {}, id(1), std::nullopt),
            folder(20, "tre bis", id(20), {}, std::nullopt),
    };
    auto store = loadWith(library);
    // Both parents exist, so the cycle is not broken. Neither folder can be reached from a root,
    // so the colouring walk leaves them without a colour.
    EXPECT_EQ(findFolder(*store, 10)->parentID, id(11));
    EXPECT_EQ(findFolder(*store, 10)->color, std::nullopt);
    EXPECT_EQ(findFolder(*store, 11)->color, std::nullopt);
    // The repeat is kept under an id of its own, coloured like the rest.
    ASSERT_EQ(store->folders().size(), 4);
    // Searching by name prefix reaches both "tre" and "tre bis", whereas id 20 would lead to only
    // one of them.
    for (const Folder &f : store->folders()) {
        if (f.name.startsWith(u"tre")) {
            EXPECT_TRUE(f.color.has_value()) << qPrintable(f.name);
        }
    }
}

struct TrashCase
{
    const char *name;
    // Empty means the setting is never written, which exercises the default.
    std::optional<int> trashDays;
    QStringList kept;
};

class TrashRetention : public StoreRepair, public ::testing::WithParamInterface<TrashCase>
{
};

TEST_P(TrashRetention, PurgesOnlyExpiredEntries)
{
    const TrashCase &c = GetParam();
    if (c.trashDays)
        settings.setInt("trashDays", *c.trashDays);
    const QDateTime now = clock.now();
    Library library;
    library.sections = {section(1, "S")};
    // The ages 31 and 29 straddle the default limit of 30 days, and the third entry has no
    // deletion date at all.
    library.trash = {deleted(note(1, "31 giorni"), now.addDays(-31)),
                     deleted(note(2, "29 giorni"), now.addDays(-29)),
                     deleted(note(3, "senza data"), std::nullopt)};
    auto store = loadWith(library);
    QStringList kept;
    for (const Note &n : store->trash())
        kept.append(n.title);
    EXPECT_EQ(kept, c.kept);
}

// Zero turns purging off, so even the undated entry stays; with any positive limit here it goes.
// The lambda turns each name into the test's suffix, so names must be made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
        Store, TrashRetention,
        ::testing::Values(TrashCase{"defaultThirtyDays", std::nullopt, {"29 giorni"}},
                          TrashCase{"thirtyDays", 30, {"29 giorni"}},
                          TrashCase{"never", 0, {"31 giorni", "29 giorni", "senza data"}},
                          TrashCase{"oneDay", 1, {}}),
        [](const auto &info) { return std::string(info.param.name); });

TEST_F(StoreRepair, TrashDaysOfAnotherTypeMeansThirty)
{
    // The value is stored as text, not as an integer. Were it read as 7, the entry of 20 days
    // would be purged; it survives under the limit of 30.
    settings.setString("trashDays", "7");
    Library library;
    library.trash = {deleted(note(1, "20 giorni"), clock.now().addDays(-20))};
    auto store = loadWith(library);
    EXPECT_EQ(store->trash().size(), 1);
}

TEST_F(StoreRepair, RepairedLibraryNeedsNoSecondRepair)
{
    Library library;
    library.folders = {folder(10, "x", id(99), id(98), std::nullopt)};
    Note loose = note(1, "n");
    loose.sectionID = id(98);
    library.notes = {loose};
    auto first = loadWith(library);
    EXPECT_TRUE(first->isSavePending());
    // A copy, so it outlives the store it came from.
    const Library repaired = first->library();
    // The first store, with its save still pending, is gone before the repaired library is written
    // and opened again.
    first.reset();

    auto second = loadWith(repaired);
    EXPECT_FALSE(second->isSavePending());
    EXPECT_EQ(second->library().folders, repaired.folders);
    EXPECT_EQ(second->library().notes, repaired.notes);
    EXPECT_EQ(second->library().sections, repaired.sections);
}

} // namespace
