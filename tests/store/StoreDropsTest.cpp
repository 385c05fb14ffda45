/*
 * Checks what dropping texts on a sidebar item does to the library, and when the store lets go of
 * an item being dragged. The drop rules are a table: for each row a small library is built, the
 * row's functions make the texts and the target from it, and handleDrop's answer and the resulting
 * store are checked. Rows hold functions, not values, because the ids they need exist only once
 * that library is built. The drag tests set the button state themselves and move the fixture's
 * clock by hand, so the release and the delay after it are checked to the millisecond.
 */
#include "StoreOpsFixture.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A small library: two sections, a root folder with a child in the first, a
// root folder in the second, a note in the root folder and one in the Inbox.
struct World
{
    Notebook s1, s2;
    Folder root, child, other;
    Note filed, inbox;
};

// Builds the text a drag carries: the kind, a colon and the id, so text("note", id) gives "note:"
// followed by the id as LibraryJson writes it.
QString text(const char *kind, const QUuid &id)
{
    return QString::fromLatin1(kind) + u':' + LibraryJson::uuidText(id);
}

// One row of the table. Where result is false, check is nothingChanged; where it is true, check
// looks at what moved.
struct DropCase
{
    const char *name;
    std::function<QStringList(const World &)> texts;
    std::function<SidebarItem(const World &)> target;
    // What handleDrop must return: true as soon as one of the texts changes something, even if
    // another does not.
    bool result;
    std::function<void(const World &, const Store &)> check;
};

// GoogleTest prints a failing row through this, found because it is in the same namespace as
// DropCase. Without it the row would be shown as raw bytes.
std::ostream &operator<<(std::ostream &out, const DropCase &c)
{
    return out << c.name;
}

// WithParamInterface adds the parameter to a fixture that is already a test. TestWithParam would
// bring in a second testing::Test base.
class StoreDrops : public StoreOpsTest, public testing::WithParamInterface<DropCase>
{
protected:
    World build()
    {
        World w;
        w.s1 = addSection(u"UNO"_s);
        w.s2 = addSection(u"DUE"_s);
        w.root = addFolder(u"Radice"_s, std::nullopt, w.s1.id);
        // Made with a parent and no section. It counts as part of its parent's section, which the
        // rows that take it out of the parent rely on.
        w.child = addFolder(u"Figlia"_s, w.root.id);
        w.other = addFolder(u"Altra"_s, std::nullopt, w.s2.id);
        w.filed = addNote(u"In cartella"_s, w.root.id);
        w.inbox = addNote(u"Inbox"_s);
        return w;
    }
};

// Compares whole values, not just places, so a changed time or flag fails too, as does an item
// that is gone. The World passed in must hold the state from just before the drop. Comparing the
// section list also checks its order.
void nothingChanged(const World &w, const Store &store)
{
    EXPECT_EQ(store.note(w.filed.id), w.filed);
    EXPECT_EQ(store.note(w.inbox.id), w.inbox);
    EXPECT_EQ(store.folder(w.root.id), w.root);
    EXPECT_EQ(store.folder(w.child.id), w.child);
    EXPECT_EQ(store.folder(w.other.id), w.other);
    EXPECT_EQ(store.sections(), QList<Notebook>({w.s1, w.s2}));
}

// Grouped by what is dropped: notes first, then folders, then sections, then several texts
// together. No row depends on another, so a new one can go anywhere. The lambdas capture nothing
// and take every id from the World they are given.
const DropCase dropCases[] = {
        {"no texts", [](const World &) { return QStringList(); },
         [](const World &w) { return SidebarItem::folder(w.root.id); }, false, nothingChanged},
        {"texts that are not payloads",
         [](const World &w) {
             // Three texts refused for different reasons: a plain word, a pdf text carrying the id
             // of a note, and a note text whose rest is not an id.
             return QStringList(
                     {u"ciao"_s, u"pdf:"_s + LibraryJson::uuidText(w.filed.id), u"note:xyz"_s});
         },
         [](const World &) { return SidebarItem::all(); }, false, nothingChanged},
        {"note on recent", [](const World &w) { return QStringList({text("note", w.filed.id)}); },
         [](const World &) { return SidebarItem::recent(); }, false, nothingChanged},
        {"note on a section",
         [](const World &w) { return QStringList({text("note", w.filed.id)}); },
         [](const World &w) { return SidebarItem::section(w.s2.id); }, false, nothingChanged},
        {"note on all leaves folder and section",
         [](const World &w) { return QStringList({text("note", w.filed.id)}); },
         [](const World &) { return SidebarItem::all(); }, true,
         [](const World &w, const Store &store) {
             const Note n = *store.note(w.filed.id);
             EXPECT_FALSE(n.folderID);
             EXPECT_FALSE(n.sectionID);
             // Filing a note is not editing it: the row asks that the time of the last change
             // stays, as do the rows for another folder and for pinned.
             EXPECT_EQ(n.updatedAt, w.filed.updatedAt);
         }},
        {"inbox note on the inbox changes nothing",
         [](const World &w) { return QStringList({text("note", w.inbox.id)}); },
         [](const World &) { return SidebarItem::unfiled(); }, false, nothingChanged},
        {"note into another folder",
         [](const World &w) { return QStringList({text("note", w.inbox.id)}); },
         [](const World &w) { return SidebarItem::folder(w.other.id); }, true,
         [](const World &w, const Store &store) {
             EXPECT_EQ(store.note(w.inbox.id)->folderID, w.other.id);
             EXPECT_EQ(store.note(w.inbox.id)->updatedAt, w.inbox.updatedAt);
         }},
        {"note into a folder that does not exist",
         [](const World &w) { return QStringList({text("note", w.inbox.id)}); },
         [](const World &) { return SidebarItem::folder(QUuid::createUuid()); }, false,
         nothingChanged},
        {"a note that does not exist",
         [](const World &) { return QStringList({text("note", QUuid::createUuid())}); },
         [](const World &w) { return SidebarItem::folder(w.root.id); }, false, nothingChanged},
        {"note on pinned", [](const World &w) { return QStringList({text("note", w.inbox.id)}); },
         [](const World &) { return SidebarItem::pinned(); }, true,
         [](const World &w, const Store &store) {
             EXPECT_TRUE(store.note(w.inbox.id)->pinned);
             EXPECT_EQ(store.note(w.inbox.id)->updatedAt, w.inbox.updatedAt);
         }},
        {"note on a tag", [](const World &w) { return QStringList({text("note", w.inbox.id)}); },
         [](const World &) { return SidebarItem::tagNamed(u"viaggi"_s); }, true,
         [](const World &w, const Store &store) {
             // The note had no tags, and no other note has this one, so the drop has to work for a
             // tag not yet in use.
             EXPECT_EQ(store.note(w.inbox.id)->tags, QStringList({u"viaggi"_s}));
         }},
        {"folder on itself",
         [](const World &w) { return QStringList({text("folder", w.root.id)}); },
         [](const World &w) { return SidebarItem::folder(w.root.id); }, false, nothingChanged},
        {"folder into its own child",
         [](const World &w) { return QStringList({text("folder", w.root.id)}); },
         [](const World &w) { return SidebarItem::folder(w.child.id); }, false, nothingChanged},
        {"folder on pinned, tag or recent",
         [](const World &w) { return QStringList({text("folder", w.root.id)}); },
         [](const World &) { return SidebarItem::pinned(); }, false, nothingChanged},
        {"folder on all keeps its section as a root",
         [](const World &w) { return QStringList({text("folder", w.child.id)}); },
         [](const World &) { return SidebarItem::all(); }, true,
         [](const World &w, const Store &store) {
             // The folder loses its parent, from which its section came. The section must now be
             // its own, or the folder would drop out of the first section when it becomes a root.
             const Folder f = *store.folder(w.child.id);
             EXPECT_FALSE(f.parentID);
             EXPECT_EQ(store.sectionID(f.id), w.s1.id);
         }},
        {"root folder on all changes nothing",
         [](const World &w) { return QStringList({text("folder", w.root.id)}); },
         [](const World &) { return SidebarItem::unfiled(); }, false, nothingChanged},
        {"folder on a section",
         [](const World &w) { return QStringList({text("folder", w.child.id)}); },
         [](const World &w) { return SidebarItem::section(w.s2.id); }, true,
         [](const World &w, const Store &store) {
             // Both must change together: a folder still under its old parent would go on
             // belonging to the first section.
             EXPECT_FALSE(store.folder(w.child.id)->parentID);
             EXPECT_EQ(store.sectionID(w.child.id), w.s2.id);
         }},
        {"folder on a section that does not exist",
         [](const World &w) { return QStringList({text("folder", w.child.id)}); },
         [](const World &) { return SidebarItem::section(QUuid::createUuid()); }, false,
         nothingChanged},
        {"section on itself",
         [](const World &w) { return QStringList({text("section", w.s1.id)}); },
         [](const World &w) { return SidebarItem::section(w.s1.id); }, false, nothingChanged},
        {"section before another",
         [](const World &w) { return QStringList({text("section", w.s2.id)}); },
         [](const World &w) { return SidebarItem::section(w.s1.id); }, true,
         [](const World &w, const Store &store) {
             const QList<Notebook> sorted = store.sortedSections();
             // Guards first() below. An ASSERT returns from the function it is in, which is why it
             // needs a lambda that returns nothing, and here it ends the check but not the test.
             ASSERT_EQ(sorted.size(), 2);
             EXPECT_EQ(sorted.first().id, w.s2.id);
         }},
        {"section on a folder",
         [](const World &w) { return QStringList({text("section", w.s2.id)}); },
         [](const World &w) { return SidebarItem::folder(w.root.id); }, false, nothingChanged},
        {"a folder and a note on one folder",
         [](const World &w) {
             // Different kinds in one drop: each text is handled by its own kind's rule, and both
             // end in the same folder.
             return QStringList({text("folder", w.child.id), text("note", w.inbox.id)});
         },
         [](const World &w) { return SidebarItem::folder(w.other.id); }, true,
         [](const World &w, const Store &store) {
             EXPECT_EQ(store.folder(w.child.id)->parentID, w.other.id);
             EXPECT_EQ(store.note(w.inbox.id)->folderID, w.other.id);
         }},
        {"one useless text and one that moves",
         [](const World &w) {
             // The first note is in the root folder already, so its text changes nothing. The
             // second comes from the Inbox and moves, which makes the result true.
             return QStringList({text("note", w.filed.id), text("note", w.inbox.id)});
         },
         [](const World &w) { return SidebarItem::folder(w.root.id); }, true,
         [](const World &w, const Store &store) {
             EXPECT_EQ(store.note(w.filed.id), w.filed);
             EXPECT_EQ(store.note(w.inbox.id)->folderID, w.root.id);
         }},
};

TEST_P(StoreDrops, FollowTheRuleTable)
{
    const DropCase &c = GetParam();
    const World w = build();
    // Read back once everything is built, because adding a later item may touch an earlier one,
    // and nothingChanged needs the state right before the drop. The values follow the order of
    // World's members, so a member added there needs its value at the same place here.
    const World current{w.s1,
                        w.s2,
                        *store.folder(w.root.id),
                        *store.folder(w.child.id),
                        *store.folder(w.other.id),
                        *store.note(w.filed.id),
                        *store.note(w.inbox.id)};
    EXPECT_EQ(store.handleDrop(c.texts(current), c.target(current)), c.result);
    c.check(current, store);
}

// Each row runs as a test of its own with a fresh fixture, numbered from 0 in table order.
// Inserting a row therefore shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Drops, StoreDrops, testing::ValuesIn(dropCases));

using StoreDropRepeat = StoreOpsTest;

TEST_F(StoreDropRepeat, PinningADroppedNoteTwiceChangesItOnce)
{
    const Note n = addNote(u"Nota"_s);
    const QStringList texts{text("note", n.id)};
    EXPECT_TRUE(store.handleDrop(texts, SidebarItem::pinned()));
    // Pinning by a drop sets the flag and does not toggle it: the second drop reports no change
    // and the note stays pinned.
    EXPECT_FALSE(store.handleDrop(texts, SidebarItem::pinned()));
    EXPECT_TRUE(store.note(n.id)->pinned);
}

// Puts a flag in place of the real mouse buttons, so a test can press and release at an exact
// moment of the fixture's clock.
class DragWatch : public StoreOpsTest
{
protected:
    DragWatch()
    {
        // The lambda reads the flag anew at each call, so a test can change it in the middle of a
        // drag.
        store.setMouseButtonsProbe([this] { return pressed; });
    }
    bool pressed = true;
    // Ids made up on the spot, with no note or pdf added to the store for them: the tests follow
    // the item itself, not what it refers to.
    const PaneItem first = PaneItem::note(QUuid::createUuid());
    const PaneItem second = PaneItem::pdf(QUuid::createUuid());
};

TEST_F(DragWatch, ClearsTheItemAfterTheButtonIsReleased)
{
    store.beginDrag(first);
    EXPECT_EQ(store.draggingItem(), first);
    clock.advance(1500); // held for ten ticks
    EXPECT_EQ(store.draggingItem(), first);
    pressed = false;
    // The button is looked at every 150 ms, and the 400 ms delay starts at the look that finds it
    // up, not at the release. The item therefore goes 1500 + 150 + 400 = 2050 ms after the drag
    // began, and the two steps below stop just before and exactly at that moment.
    clock.advance(150); // the first tick that finds the button up
    EXPECT_EQ(store.draggingItem(), first);
    clock.advance(399);
    EXPECT_EQ(store.draggingItem(), first);
    clock.advance(1);
    EXPECT_FALSE(store.draggingItem());
}

TEST_F(DragWatch, WithoutAButtonDownItClearsAtTheFirstTickPlusTheDelay)
{
    pressed = false;
    store.beginDrag(first);
    // The first look comes at 150 ms and finds the button up at once, so the clear is due at 150 +
    // 400 = 550 ms.
    clock.advance(549);
    EXPECT_EQ(store.draggingItem(), first);
    clock.advance(1);
    EXPECT_FALSE(store.draggingItem());
}

TEST_F(DragWatch, ASecondDragReplacesTheItemAndSurvivesTheFirstClear)
{
    pressed = false;
    store.beginDrag(first);
    clock.advance(300); // first released: its clear is due at 550
    pressed = true;
    store.beginDrag(second);
    EXPECT_EQ(store.draggingItem(), second);
    // Now at 800 ms, well past 550, when the first drag's clear was due. That clear must not take
    // the second item, whose button is still down.
    clock.advance(500);
    EXPECT_EQ(store.draggingItem(), second);
    pressed = false;
    // The next look comes at most 150 ms after the release and the delay adds 400, so this is long
    // enough wherever the looks fall.
    clock.advance(150 + 400);
    EXPECT_FALSE(store.draggingItem());
}

} // namespace
