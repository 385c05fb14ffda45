/*
 * Checks the store's answers about its notes: the filtered list and its title, searches, latest
 * notes, folder counts and the list of ids it keeps between readings. Tests build data through the
 * fixture, set update times with stampUpdated, change the store and compare the next answer. Those
 * on the kept list read the ids, switch the query away and back to make the store build again, and
 * expect both lists to be equal. GoogleTest makes a new fixture for each test, so nothing carries
 * over between tests, but the loops inside a test work on one store whose state runs on from step
 * to step.
 */
#include "StoreOpsFixture.h"

#include "store/FolderTree.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests hold the notes they add as const copies, which do not follow later edits: use a copy for
// its id and read changed fields from the store.
class StoreQueries : public StoreOpsTest
{
protected:
    // Sets a note's fields without touching its update time.
    void edit(const QUuid &id, const std::function<void(Note &)> &change)
    {
        store.update(id, false, change);
    }
    // Places a note in time, in minutes from the fixture's clock; a higher number lists earlier
    // under the default order. It relies on edit passing false, so that the time set by the change
    // is the one that stays.
    void stampUpdated(const QUuid &id, int minutes)
    {
        edit(id, [&](Note &n) { n.updatedAt = clock.now().addSecs(minutes * 60); });
    }
    // Keeps the order of the store's list, so callers that care only about which notes are present
    // must sort the result first.
    QStringList listTitles() const
    {
        QStringList titles;
        for (const Note &n : store.filteredNotes())
            titles << n.title;
        return titles;
    }
};

// With minutes 5, 1 and 9 the latest change comes first: C, A, B. That differs from the order of
// adding, so an unsorted list would fail. No selection must answer exactly as the scope of all
// notes does.
TEST_F(StoreQueries, NoSelectionListsEveryNoteSortedLikeAll)
{
    const Note a = addNote(u"A"_s);
    const Note b = addNote(u"B"_s);
    const Note c = addNote(u"C"_s);
    stampUpdated(a.id, 5);
    stampUpdated(b.id, 1);
    stampUpdated(c.id, 9);
    store.setSidebarSelection(std::nullopt);
    EXPECT_EQ(store.sidebarTitle(), u"Tutte le note"_s);
    EXPECT_EQ(listTitles(), QStringList({u"C"_s, u"A"_s, u"B"_s}));
    store.setSidebarSelection(SidebarItem::all());
    EXPECT_EQ(listTitles(), QStringList({u"C"_s, u"A"_s, u"B"_s}));
}

TEST_F(StoreQueries, EachScopeHasItsListAndTitle)
{
    const Notebook section = addSection(u"LAVORO"_s);
    const Folder root = addFolder(u"Progetti"_s, std::nullopt, section.id);
    const Folder child = addFolder(u"Città"_s, root.id);
    const Folder elsewhere = addFolder(u"Altro"_s);
    const Note inRoot = addNote(u"inRoot"_s, root.id);
    const Note inChild = addNote(u"inChild"_s, child.id);
    const Note outside = addNote(u"outside"_s, elsewhere.id);
    const Note inbox = addNote(u"inbox"_s);
    edit(inbox.id, [](Note &n) { n.tags = {u"viaggi"_s}; });
    // This note lies in no folder, yet the Inbox case below does not expect it: it is pinned and
    // has a journal day. Its tag differs from the other note's only in the capital, and the tag
    // case expects just the lower-case one, so tag scopes match case.
    const Note pinned = addNote(u"pinned"_s);
    edit(pinned.id, [](Note &n) {
        n.pinned = true;
        n.setJournalDay(u"2025-03-01"_s);
        n.tags = {u"Viaggi"_s};
    });
    Q_UNUSED(outside);

    struct Case
    {
        const char *name;
        SidebarItem scope;
        QString title;
        QStringList notes; // as a set: all share one update time
    };
    // Ids that belong to no folder or section give a general title and an empty list rather than
    // an error. The recent scope is empty because no note has been marked as viewed. The folder
    // case leaves out inChild, while the section case reaches it through its parent folder.
    const Case cases[] = {
            {"pinned", SidebarItem::pinned(), u"Fissate"_s, {u"pinned"_s}},
            {"inbox", SidebarItem::unfiled(), u"Inbox"_s, {u"inbox"_s}},
            {"folder", SidebarItem::folder(root.id), u"Progetti"_s, {u"inRoot"_s}},
            {"section at any depth",
             SidebarItem::section(section.id),
             u"LAVORO"_s,
             {u"inRoot"_s, u"inChild"_s}},
            {"tag", SidebarItem::tagNamed(u"viaggi"_s), u"#viaggi"_s, {u"inbox"_s}},
            {"missing folder", SidebarItem::folder(QUuid::createUuid()), u"Cartella"_s, {}},
            {"missing section", SidebarItem::section(QUuid::createUuid()), u"Sezione"_s, {}},
            {"recent", SidebarItem::recent(), u"Ultime viste"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.setSidebarSelection(c.scope);
        EXPECT_EQ(store.sidebarTitle(), c.title);
        QStringList titles = listTitles();
        titles.sort();
        QStringList expected = c.notes;
        expected.sort();
        EXPECT_EQ(titles, expected);
        // The current folder follows the selection alone: the missing folder still gives back the
        // id that was asked for, and a section gives none.
        EXPECT_EQ(store.currentFolderID(), c.scope.kind == SidebarItem::Kind::Folder
                                                   ? std::optional<QUuid>(c.scope.id)
                                                   : std::nullopt);
    }
    Q_UNUSED(inChild);
}

// Alfa has the latest update and is first by title, so either of those orders would put it on top.
// Viewed first, it must come last: the views Alfa, Gamma, Beta read back as Beta, Gamma, Alfa.
TEST_F(StoreQueries, RecentScopeKeepsTheViewingOrder)
{
    const Note a = addNote(u"Alfa"_s);
    const Note b = addNote(u"Beta"_s);
    const Note c = addNote(u"Gamma"_s);
    stampUpdated(a.id, 9);
    settings.setString(u"noteOrder"_s, u"title"_s);
    store.markViewed(a.id);
    store.markViewed(c.id);
    store.markViewed(b.id);
    store.setSidebarSelection(SidebarItem::recent());
    EXPECT_EQ(listTitles(), QStringList({u"Beta"_s, u"Gamma"_s, u"Alfa"_s}));
}

// Zeta would be last both by title and by update time, so its first place in every case comes from
// the pin alone.
TEST_F(StoreQueries, OrderSettingAndPinnedFirst)
{
    const Note a = addNote(u"nota 10"_s);
    const Note b = addNote(u"Nota 9"_s);
    const Note c = addNote(u"àncora"_s);
    const Note d = addNote(u"Zeta"_s);
    stampUpdated(a.id, 1);
    stampUpdated(b.id, 3);
    stampUpdated(c.id, 2);
    stampUpdated(d.id, 0);
    edit(c.id, [&](Note &n) { n.createdAt = clock.now().addDays(-5); });
    store.togglePin(d.id);
    struct Case
    {
        QString order;
        QStringList titles;
    };
    // Title order ignores case and accents and reads digits as numbers: àncora comes before Nota
    // 9, and 9 before 10. By change the minutes 3, 2, 1 decide. By creation àncora falls last
    // among the unpinned, being set five days back. An unknown setting gives the same order as
    // "modified".
    const Case cases[] = {
            {u"title"_s, {u"Zeta"_s, u"àncora"_s, u"Nota 9"_s, u"nota 10"_s}},
            {u"modified"_s, {u"Zeta"_s, u"Nota 9"_s, u"àncora"_s, u"nota 10"_s}},
            {u"created"_s, {u"Zeta"_s, u"nota 10"_s, u"Nota 9"_s, u"àncora"_s}},
            {u"bogus"_s, {u"Zeta"_s, u"Nota 9"_s, u"àncora"_s, u"nota 10"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order.toStdString());
        settings.setString(u"noteOrder"_s, c.order);
        EXPECT_EQ(listTitles(), c.titles);
    }
}

TEST_F(StoreQueries, SearchTextAndFilterNarrowTheList)
{
    const Note a = addNote(u"Ricetta della TORTA"_s);
    const Note b = addNote(u"Spesa"_s);
    const Note c = addNote(u"Caffè"_s);
    edit(b.id, [](Note &n) { n.setBody(u"- [ ] farina per la torta"_s); });
    edit(c.id, [](Note &n) { n.tags = {u"torte-salate"_s}; });
    Q_UNUSED(a);

    struct Case
    {
        const char *name;
        QString searchText;
        bool todos;
        int count;
    };
    // The query "torta" finds a title in capitals and a body, but not the tag "torte-salate",
    // which needs "torte". Case is ignored, also for È, while accents are not: "caffe" misses
    // "Caffè". With the to-do filter only Spesa is left, as its body holds the one checkbox.
    const Case cases[] = {
            {"only spaces filters nothing", u"  \t "_s, false, 3},
            {"lower case finds capitals, body and tags", u" torta"_s, false, 2},
            {"tags contain the text", u"torte"_s, false, 1},
            {"accents count", u"caffe"_s, false, 0},
            {"accented query", u"CAFFÈ"_s, false, 1},
            {"with the to-do filter", u"torta"_s, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.setSearchText(c.searchText);
        // The filter stays set in the store, so every case sets a whole new one and takes nothing
        // over from the case before.
        NoteFilter filter;
        filter.todos = c.todos;
        store.setNoteFilter(filter);
        EXPECT_EQ(store.filteredNotes().size(), c.count);
    }
}

// The text "zzz" and the pinned scope would each empty the list on their own. Both searches must
// still find the two notes, since they take their text and filter as arguments. The blanks around
// MARE are dropped, or the title "Mare" could not match.
TEST_F(StoreQueries, BoardSearchIgnoresTheListState)
{
    const Note a = addNote(u"Mare"_s);
    const Note b = addNote(u"Montagna e mare"_s);
    stampUpdated(b.id, 4);
    store.setSearchText(u"zzz"_s);
    store.setSidebarSelection(SidebarItem::pinned());
    const QList<Note> found = store.search(u" MARE "_s, {});
    // An assertion that stops the test, because the reads by index below are out of range on a
    // shorter list.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).id, b.id);
    EXPECT_EQ(found.at(1).id, a.id);
    // The limit cuts the page and not the total: one note comes back, the latest, while both
    // matches are counted.
    const NoteSearch::SearchPage first = store.searchFirst(u" MARE "_s, {}, 1);
    EXPECT_EQ(first.total, 2);
    ASSERT_EQ(first.first.size(), 1);
    EXPECT_EQ(first.first.at(0).id, b.id);
}

// Three notes exist but the empty one is left out, so asking for three gives two. A negative count
// gives an empty list, and the largest possible count must not overflow on its way to the number
// of notes there are.
TEST_F(StoreQueries, LatestNotesClampTheirCount)
{
    const Note a = addNote(u"Uno"_s);
    const Note b = addNote(u"Due"_s);
    addNote(QString()); // empty
    stampUpdated(b.id, 2);
    EXPECT_EQ(store.latestNotes(3).size(), 2);
    EXPECT_EQ(store.latestNotes(3).first().id, b.id);
    EXPECT_TRUE(store.latestNotes(-1).isEmpty());
    EXPECT_EQ(store.latestNotes(std::numeric_limits<qsizetype>::max()).size(), 2);
    Q_UNUSED(a);
}

TEST_F(StoreQueries, VisitLatestReadsFromTheLatestChangeDownAndStopsWhenAsked)
{
    const Note a = addNote(u"Uno"_s);
    const Note b = addNote(u"Due"_s);
    const Note c = addNote(u"Tre"_s);
    const Note d = addNote(u"Quattro"_s);
    stampUpdated(a.id, 1);
    stampUpdated(b.id, 3);
    stampUpdated(c.id, 1); // the same time as Uno: list order between them
    stampUpdated(d.id, 2);
    // The title is added before the test, so the visit that reaches the limit is still recorded:
    // with a limit of 2 the first call returns true (1 < 2) and the second false (2 < 2), which
    // ends the reading.
    const auto visited = [&](qsizetype stopAfter) {
        QStringList titles;
        store.visitLatest([&](const Note &note) {
            titles << note.title;
            return titles.size() < stopAfter;
        });
        return titles;
    };
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(visited(10), (QStringList{u"Due"_s, u"Quattro"_s, u"Uno"_s, u"Tre"_s}));
    EXPECT_EQ(visited(2), (QStringList{u"Due"_s, u"Quattro"_s}));
    // A change is read where it now stands.
    stampUpdated(c.id, 5);
    store.deleteNote(b.id);
    EXPECT_EQ(visited(10), (QStringList{u"Tre"_s, u"Quattro"_s, u"Uno"_s}));
}

TEST_F(StoreQueries, CountsFollowEveryChangeOfTheNotes)
{
    const Folder parent = addFolder(u"Padre"_s);
    const Folder child = addFolder(u"Figlio"_s, parent.id);
    const Folder empty = addFolder(u"Vuota"_s);
    const Note n1 = addNote(u"uno"_s, parent.id);
    addNote(u"due"_s, child.id);
    addNote(u"tre"_s);

    EXPECT_EQ(store.noteCount(parent.id), 1);
    EXPECT_EQ(store.noteCount(empty.id), 0);
    // The plain count takes only notes lying directly in the folder, the deep one adds those of
    // its sub-folders: "uno" and "due" make 2. Once "uno" has moved away, the parent itself has 0
    // and its deep count is 1, from the child.
    EXPECT_EQ(store.noteCountDeep(parent.id), 2);
    EXPECT_EQ(store.noteCountDeep(child.id), store.noteCount(child.id));
    EXPECT_EQ(store.inboxCount(), 1);

    store.moveNote(n1.id, empty.id);
    EXPECT_EQ(store.noteCount(parent.id), 0);
    EXPECT_EQ(store.noteCount(empty.id), 1);
    EXPECT_EQ(store.noteCountDeep(parent.id), 1);

    store.deleteNote(n1.id); // trash entries are never counted
    EXPECT_EQ(store.noteCount(empty.id), 0);
}

TEST_F(StoreQueries, DeepCountsMatchACountOverEveryNoteAfterEachChange)
{
    const Folder top = addFolder(u"Alto"_s);
    const Folder middle = addFolder(u"Mezzo"_s, top.id);
    const Folder low = addFolder(u"Basso"_s, middle.id);
    const Folder other = addFolder(u"Altra"_s);
    const Note a = addNote(u"a"_s, low.id);
    addNote(u"b"_s, middle.id);
    addNote(u"c"_s, top.id);
    addNote(u"d"_s, other.id);
    addNote(u"e"_s);

    // Compares the store's answer with a count made from the full lists of folders and notes. It
    // goes through every folder and not just the changed one, since a move also alters the counts
    // of the folders above both ends.
    const auto expectCountsOverNotes = [&](const char *step) {
        SCOPED_TRACE(step);
        for (const Folder &folder : store.folders())
            EXPECT_EQ(store.noteCountDeep(folder.id),
                      FolderTree::noteCountDeep(store.folders(), store.notes(), folder.id))
                    << folder.name.toStdString();
    };
    expectCountsOverNotes("as built");
    store.moveNote(a.id, other.id);
    expectCountsOverNotes("a note moved out of the tree");
    store.moveFolder(middle.id, other.id);
    expectCountsOverNotes("a folder moved with its sub-folder");
    store.deleteNote(a.id);
    expectCountsOverNotes("a note deleted");
    // "Altra" began with d, took in a, then "Mezzo" with b, which made 3; deleting a leaves 2.
    // "Alto" keeps only c.
    EXPECT_EQ(store.noteCountDeep(other.id), 2); // its own note and the moved folder's
    EXPECT_EQ(store.noteCountDeep(top.id), 1);
}

// Whether the list is kept, so that reading it costs no pass over the notes:
// from its first reading until what it answers changes; never for a period
// filter, whose answer moves with time; always for the few recent notes.
TEST_F(StoreQueries, TheListIsKeptFromItsFirstReadingUntilItsQueryChanges)
{
    const Note a = addNote(u"Alfa"_s);
    addNote(u"Beta"_s);
    EXPECT_FALSE(store.noteListKept()) << "never read";
    // Steps run in order on one store, each starting from the state the last one left. The two
    // flags are what noteListKept must say after the change and again after the next reading.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool keptAfterChange;
        bool keptAfterReading;
    };
    NoteFilter period;
    period.period = NoteFilter::Period::Week;
    // An edited note does not drop the list, while a new search, order or scope does. The recent
    // step runs with the week filter still set and expects the list to be kept all the same. The
    // last step therefore has to clear both the scope and the filter.
    const QList<Step> steps{
            {"first reading", [] {}, false, true},
            {"a note edited", [&] { edit(a.id, [](Note &n) { n.title = u"Alfa nuova"_s; }); }, true,
             true},
            {"search", [&] { store.setSearchText(u"alfa"_s); }, false, true},
            {"order", [&] { settings.setString(u"noteOrder"_s, u"title"_s); }, false, true},
            {"scope", [&] { store.setSidebarSelection(SidebarItem::pinned()); }, false, true},
            {"period filter", [&] { store.setNoteFilter(period); }, false, false},
            {"recent notes", [&] { store.setSidebarSelection(SidebarItem::recent()); }, true, true},
            {"no filter",
             [&] {
                 store.setSidebarSelection(SidebarItem::all());
                 store.setNoteFilter({});
             },
             false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Asked before the list is read, because the reading itself builds the list and would hide
        // that the change had dropped it.
        EXPECT_EQ(store.noteListKept(), step.keptAfterChange);
        store.filteredNoteIDs();
        EXPECT_EQ(store.noteListKept(), step.keptAfterReading);
    }
}

TEST_F(StoreQueries, RenamingAFolderKeepsTheListButMovingOneRebuildsIt)
{
    const Notebook section = addSection(u"Lavoro"_s);
    const Folder inside = addFolder(u"Dentro"_s, std::nullopt, section.id);
    const Folder outside = addFolder(u"Fuori"_s);
    addNote(u"uno"_s, inside.id);
    addNote(u"due"_s, outside.id);
    store.setSidebarSelection(SidebarItem::section(section.id));
    ASSERT_EQ(listTitles(), QStringList{u"uno"_s});

    // The list is the one already built, not merely equal to it.
    const QList<QUuid> before = store.filteredNoteIDs();
    store.renameFolder(inside.id, u"Rinominata"_s);
    // Equal data pointers mean that both lists share one buffer. As "before" still holds that
    // buffer, a rebuilt list could not land at the same address by chance.
    EXPECT_EQ(store.filteredNoteIDs().constData(), before.constData());

    store.moveFolderToSection(outside.id, section.id);
    // Sorted because the two notes have the same update time; the test is about which folders
    // count as inside the section, not about the order.
    QStringList both = listTitles();
    both.sort();
    EXPECT_EQ(both, (QStringList{u"due"_s, u"uno"_s}));
    store.moveFolderToNoSection(inside.id);
    EXPECT_EQ(listTitles(), QStringList{u"due"_s});
}

// The list reads A, B, C by minutes 3, 2, 1. Deleting B from the middle must select C, the note
// after it, and not A before it.
TEST_F(StoreQueries, DeletingTheSelectedNoteSelectsItsNeighbourInTheList)
{
    const Note a = addNote(u"A"_s);
    const Note b = addNote(u"B"_s);
    const Note c = addNote(u"C"_s);
    stampUpdated(a.id, 3);
    stampUpdated(b.id, 2);
    stampUpdated(c.id, 1);
    store.setSelectedNoteID(b.id);
    store.deleteNote(b.id);
    EXPECT_EQ(store.selectedNoteID(), c.id);
}

} // namespace

// Typing into the note at the top of a list leaves the kept list as it was,
// the very same ids shared with whoever read them; an edit that moves a note
// makes a new list in the new order.
TEST_F(StoreQueries, AnEditThatKeepsANotesPlaceLeavesTheListAsItWas)
{
    const Note older = addNote(u"Older"_s);
    const Note newer = addNote(u"Newer"_s);
    stampUpdated(older.id, 1);
    stampUpdated(newer.id, 2);
    const QList<QUuid> before = store.filteredNoteIDs();
    ASSERT_EQ(before, QList<QUuid>({newer.id, older.id}));

    // Newer goes from 2 to 3 and stays above Older at 1, so its place holds and the buffer must
    // stay shared. The later stamp of 4 lifts Older above 3, which calls for a new order.
    stampUpdated(newer.id, 3);
    const QList<QUuid> kept = store.filteredNoteIDs();
    EXPECT_EQ(kept, before);
    EXPECT_EQ(kept.constData(), before.constData());

    stampUpdated(older.id, 4);
    EXPECT_EQ(store.filteredNoteIDs(), QList<QUuid>({older.id, newer.id}));
}

// Every live note is found at its place, and no removed one, through a run
// of removals at the front, in the middle and at the end, with notes added
// and taken back from the trash between them.
TEST_F(StoreQueries, NotesAreFoundAtTheirPlacesThroughRemovalsAndAdditions)
{
    QList<QUuid> ids;
    for (int i = 0; i < 12; ++i)
        ids << addNote(u"nota %1"_s.arg(i)).id;
    QList<QUuid> removed;
    // Compares addresses, not contents: findNote must point at the very element in the store's
    // list, so a place left off by one after a removal shows up. Ids of deleted notes must give
    // null.
    const auto expectPlaces = [&](const char *step) {
        SCOPED_TRACE(step);
        for (qsizetype at = 0; at < store.notes().size(); ++at)
            EXPECT_EQ(store.findNote(store.notes().at(at).id), &store.notes().at(at)) << at;
        for (const QUuid &id : removed)
            EXPECT_EQ(store.findNote(id), nullptr);
    };
    const auto remove = [&](qsizetype at) {
        // Copied before the deletion, since the element it is read from leaves the list.
        const QUuid id = store.notes().at(at).id;
        store.deleteNote(id);
        removed << id;
    };
    expectPlaces("at first");
    remove(5);
    expectPlaces("one from the middle");
    remove(0);
    remove(3);
    expectPlaces("the first and another");
    ids << addNote(u"nuova"_s).id;
    expectPlaces("one added after removals");
    remove(store.notes().size() - 1);
    expectPlaces("the last");
    // Taking the id off the removed list matters as much as restoring the note: expectPlaces would
    // otherwise go on demanding null for it.
    store.restoreNote(removed.takeFirst());
    expectPlaces("one back from the trash");
    // Positions count in the list as it stands at the call, so the same index twice takes out two
    // notes that were next to each other.
    remove(2);
    remove(2);
    ids << addNote(u"ultima"_s).id;
    expectPlaces("two neighbours, then one added");
}

// Notes changed between two readings of the list, in title order and under
// a search, are placed at the next reading as a list built afresh has them:
// one change alone, and several at once.
TEST_F(StoreQueries, TheListTakesInTheChangesMadeSinceItWasLastRead)
{
    const Folder folder = addFolder(u"Cartella"_s);
    QList<QUuid> ids;
    for (const QString &title : {u"Alfa mare"_s, u"Beta mare"_s, u"Gamma mare"_s, u"Delta mare"_s,
                                 u"Epsilon mare"_s, u"Zeta monte"_s})
        ids << addNote(title, folder.id).id;
    settings.setString(u"noteOrder"_s, u"title"_s);
    store.setSidebarSelection(SidebarItem::folder(folder.id));
    store.setSearchText(u"mare"_s);
    const auto expectFresh = [&](const char *step) {
        SCOPED_TRACE(step);
        // This reading has to come first, as it is the one that works the waiting changes into the
        // kept list. Switching the search drops that list, and the changes would then never be
        // tested.
        const QList<QUuid> kept = store.filteredNoteIDs();
        // Read under another query, the list is built afresh.
        store.setSearchText(u"mar"_s);
        store.filteredNoteIDs();
        store.setSearchText(u"mare"_s);
        EXPECT_EQ(kept, store.filteredNoteIDs());
    };
    expectFresh("at first");
    edit(ids.at(0), [](Note &n) { n.title = u"Omega mare"_s; });
    expectFresh("one retitled to the end");
    // Four changes wait for one reading. It should give the pinned Delta first, then Aaa, Epsilon,
    // Gamma and Omega: Beta no longer matches "mare", Aaa now does, and Gamma's longer title still
    // sorts between its neighbours.
    edit(ids.at(1), [](Note &n) { n.title = u"Beta monte"_s; });
    edit(ids.at(5), [](Note &n) { n.title = u"Aaa mare"_s; });
    store.togglePin(ids.at(3));
    edit(ids.at(2), [](Note &n) { n.title = u"Gamma mare di nuovo"_s; });
    expectFresh("one out of the search, one into it, one pinned, one in place");
    store.moveNote(ids.at(4), std::nullopt);
    addNote(u"Kappa mare"_s, folder.id);
    expectFresh("one moved out, then one added");
}

// Many notes changed at once are merged back into the kept list, which then
// reads as one built afresh: in each order, with notes pinned, moved out of
// the scope, renamed and touched together.
TEST_F(StoreQueries, ManyNotesChangedAtOnceComeBackAsAFreshListHasThem)
{
    const Folder folder = addFolder(u"Cartella"_s);
    QList<QUuid> ids;
    for (int i = 0; i < 120; ++i) {
        // 37 shares no factor with 120, so the numbers 000 to 119 each turn up once, out of order.
        // The zeros in front make them equally long. The minutes repeat from the 98th note on, so
        // 23 pairs of notes share an update time and test how ties are placed.
        ids << addNote(QStringLiteral("Nota %1").arg((i * 37) % 120, 3, 10, QLatin1Char('0')),
                       folder.id)
                        .id;
        stampUpdated(ids.last(), (i * 53) % 97);
    }
    // Picks ids by order of adding, not by place in the list, so a batch is scattered through the
    // list whatever the order. Of 120 notes, every(3, 1) takes 1, 4, up to 118, which is 40.
    const auto every = [&ids](int step, int from) {
        QList<QUuid> picked;
        for (int i = from; i < ids.size(); i += step)
            picked << ids.at(i);
        return picked;
    };
    // The store is not reset between orders: titles gain one more " bis" in every round, and the
    // note pinned near the end stays pinned into the next round until the pins are cleared.
    for (const QString &order : {u"modified"_s, u"title"_s, u"created"_s}) {
        SCOPED_TRACE(order.toStdString());
        settings.setString(u"noteOrder"_s, order);
        store.setSidebarSelection(SidebarItem::folder(folder.id));
        const auto expectFresh = [&](const char *step) {
            SCOPED_TRACE(step);
            const QList<QUuid> kept = store.filteredNoteIDs();
            store.setSidebarSelection(SidebarItem::all());
            store.filteredNoteIDs();
            store.setSidebarSelection(SidebarItem::folder(folder.id));
            EXPECT_EQ(kept, store.filteredNoteIDs());
        };
        expectFresh("at first");
        store.setPinned(store.filteredNoteIDs().mid(0, 30), true);
        expectFresh("the first thirty listed pinned, keeping their places");
        // The change does nothing, so with the flag set only the update times move. All 120 notes
        // are in the folder at this point, so places 90 to 109 exist.
        store.updateNotes(store.filteredNoteIDs().mid(90, 20), true, [](Note &) {});
        expectFresh("twenty near the end touched");
        store.setPinned(ids, false);
        store.setPinned(every(3, 1), true);
        expectFresh("forty pinned");
        store.moveNotes(every(5, 0), std::nullopt);
        expectFresh("twenty-four moved out");
        // The odd positions include twelve notes just moved out, such as 5 and 15, so the batch
        // mixes notes inside and outside the scope.
        store.updateNotes(every(2, 1), true, [](Note &note) { note.title += u" bis"_s; });
        expectFresh("sixty renamed and touched");
        store.moveNotes(every(5, 0), folder.id);
        store.setPinned(ids, false);
        expectFresh("back in and none pinned");
        // Changes after a move of many, before the list is read again.
        store.moveNotes(every(4, 2), std::nullopt);
        // Notes 2, 6 and 10 all belong to the batch of thirty just moved out, so each gets a
        // second change before the list has taken in the first.
        store.togglePin(ids.at(2));
        store.deleteNote(ids.at(6));
        store.moveNote(ids.at(10), folder.id);
        expectFresh("thirty moved out, then one pinned, one deleted, one moved back");
        // Restored before the move, because a deleted note is no longer among the store's notes
        // and the move back to the folder must include it.
        store.restoreNote(ids.at(6));
        store.moveNotes(every(4, 2), folder.id);
        expectFresh("all back in");
    }
}

// Notes moved many at once, between folders of a section, another folder and
// the Inbox, leave the kept list of each scope as a list built afresh has
// it: in or out of the scopes that read where notes lie, in place in the
// others.
TEST_F(StoreQueries, ManyNotesMovedAtOnceLeaveEveryScopeAsAFreshListHasIt)
{
    const Notebook section = addSection(u"LAVORO"_s);
    const Folder root = addFolder(u"Progetti"_s, std::nullopt, section.id);
    const Folder child = addFolder(u"Città"_s, root.id);
    const Folder elsewhere = addFolder(u"Altro"_s);
    QList<QUuid> ids;
    for (int i = 0; i < 60; ++i) {
        // The notes are dealt out in turn, fifteen to each of the two section folders, the outside
        // folder and the Inbox. With only 60 notes the minutes are all different, so no ties blur
        // the order here.
        const std::optional<QUuid> folders[] = {root.id, child.id, elsewhere.id, std::nullopt};
        ids << addNote(QStringLiteral("Nota %1").arg(i), folders[i % 4]).id;
        stampUpdated(ids.last(), (i * 53) % 97);
        edit(ids.last(), [i](Note &n) {
            n.pinned = i % 7 == 0;
            n.tags = {i % 2 ? u"viaggi"_s : u"casa"_s};
        });
    }
    const auto every = [&ids](int step, int from) {
        QList<QUuid> picked;
        for (int i = from; i < ids.size(); i += step)
            picked << ids.at(i);
        return picked;
    };
    const SidebarItem scopes[] = {SidebarItem::all(),
                                  SidebarItem::unfiled(),
                                  SidebarItem::folder(root.id),
                                  SidebarItem::section(section.id),
                                  SidebarItem::tagNamed(u"viaggi"_s),
                                  SidebarItem::pinned()};
    for (const SidebarItem &scope : scopes) {
        SCOPED_TRACE(store.sidebarTitle().toStdString());
        store.setSidebarSelection(scope);
        const auto expectFresh = [&](const char *step) {
            SCOPED_TRACE(step);
            // Read before the search changes, so that it shows the list as the moves left it.
            // Every title contains "Nota", so the search in between forces a rebuild without
            // leaving out a note.
            const QList<QUuid> kept = store.filteredNoteIDs();
            // Read under another query, the list is built afresh.
            store.setSearchText(u"Nota"_s);
            store.filteredNoteIDs();
            store.setSearchText({});
            EXPECT_EQ(kept, store.filteredNoteIDs());
        };
        expectFresh("at first");
        // The batches overlap, so some notes move again and again. Note 4 starts in the section's
        // folder, goes to the Inbox as an even one, to the subfolder as 4 = 3 + 1, back to the
        // folder as a multiple of 4, and last out of the section.
        store.moveNotes(every(2, 0), std::nullopt);
        expectFresh("thirty into the Inbox");
        store.moveNotes(every(3, 1), child.id);
        expectFresh("twenty into a subfolder of the section");
        store.moveNotes(every(4, 0), root.id);
        store.setPinned(every(5, 0), true);
        expectFresh("fifteen into the section's folder, twelve pinned");
        // Also the starting point of the next scope: from the second one on, all notes begin in
        // the outside folder and unpinned, so the Inbox, folder, section and pinned lists start
        // empty and must fill from the moves and pins.
        store.moveNotes(ids, elsewhere.id);
        store.setPinned(ids, false);
        expectFresh("all out of the section, none pinned");
    }
}
