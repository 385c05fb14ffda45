/*
 * Checks the rules that tie the current page, the sidebar and list flags, the selected note and
 * the split view together. Tests set up the store and settings, call the navigation or change the
 * store, then read both back. Direct calls show their effect on return, whereas reactions to store
 * changes are queued and need settle(). Work on a delay, such as showing the sidebar again or
 * asking to delete a folder, needs a wait that keeps the event loop running. The fixture's
 * importedPDF, openDrawing and counters stand for the surroundings of the shell.
 */
#include "ShellFixture.h"
#include "support/Waits.h"

#include <QTest>

using namespace fixture;

namespace {

// One row of state and the expected answer. The column shows when focus is off, sidebarHidden is
// off and the page is not the board, so {false, false, "home"} still expects false.
struct ColumnCase
{
    bool focus;
    bool sidebarHidden;
    const char *mode;
    bool shown;
};

} // namespace

TEST_F(ShellTest, SidebarColumnShowsOnlyOutsideFocusBoardAndHiding)
{
    const QList<ColumnCase> cases{{false, false, "notes", true}, {false, false, "dashboard", true},
                                  {false, false, "canva", true}, {false, false, "home", false},
                                  {true, false, "notes", false}, {true, false, "pdf", false},
                                  {false, true, "notes", false}, {false, true, "home", false}};
    for (const ColumnCase &c : cases) {
        // The mode goes first because leaving the board clears sidebarHidden, which could undo a
        // value written before it.
        setMode(c.mode);
        settings.setBool(QStringLiteral("sidebarHidden"), c.sidebarHidden);
        store->setFocusMode(c.focus);
        EXPECT_EQ(navigation->sidebarColumnShown(), c.shown)
                << c.mode << " focus " << c.focus << " hidden " << c.sidebarHidden;
    }
}

// The board has no sidebar column, so a request to hide it changes neither the page nor the
// setting. A request to show it can be met only elsewhere, and leads to the notes page.
TEST_F(ShellTest, SidebarRequestsOnTheBoardLeaveItOnlyToShow)
{
    setMode("home");
    navigation->requestSidebar(false);
    EXPECT_EQ(mode(), QStringLiteral("home"));
    EXPECT_FALSE(flag("sidebarHidden"));
    navigation->requestSidebar(true);
    EXPECT_EQ(mode(), QStringLiteral("notes"));
}

TEST_F(ShellTest, ShowingTheSidebarByHandEndsFocus)
{
    setMode("notes");
    navigation->requestSidebar(false);
    EXPECT_TRUE(flag("sidebarHidden"));
    // Two things now keep the sidebar away, the setting and focus mode. Showing it by hand has to
    // lift both, or the column would stay hidden.
    store->setFocusMode(true);
    navigation->requestSidebar(true);
    EXPECT_FALSE(flag("sidebarHidden"));
    EXPECT_FALSE(store->focusMode());
}

TEST_F(ShellTest, LeavingTheBoardShowsSidebarAndListAgain)
{
    // Both flags are set while on the board, so it is the change to the dashboard that clears
    // them.
    setMode("home");
    settings.setBool(QStringLiteral("sidebarHidden"), true);
    settings.setBool(QStringLiteral("hideNoteList"), true);
    setMode("dashboard");
    EXPECT_FALSE(flag("sidebarHidden"));
    EXPECT_FALSE(flag("hideNoteList"));
    // Something hides the sidebar right after; it shows again shortly.
    settings.setBool(QStringLiteral("sidebarHidden"), true);
    // The second showing comes from a timer, so the flag is polled while events run. The wait ends
    // as soon as the flag clears; 1500 ms is just the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !flag("sidebarHidden"); }, 1500));
}

// Leaving the board starts the delayed showing of the sidebar, and coming back before it is due
// must call it off.
TEST_F(ShellTest, SidebarStaysHiddenWhenTheBoardReturnsBeforeItSettles)
{
    setMode("home");
    setMode("notes");
    setMode("home");
    settings.setBool(QStringLiteral("sidebarHidden"), true);
    // Waits out the full settle delay. Checking earlier would pass even with the timer still
    // pending.
    Waits::letTimersFire(Navigation::sidebarSettleMs);
    EXPECT_TRUE(flag("sidebarHidden"));
}

// Arriving on the notes page shows a hidden list again, except while the split is open, when the
// hidden list is left as it was.
TEST_F(ShellTest, NotesPageShowsItsHiddenListUnlessTheSplitIsOpen)
{
    setMode("dashboard");
    settings.setBool(QStringLiteral("hideNoteList"), true);
    store->setSplitOpen(true);
    setMode("notes");
    EXPECT_TRUE(flag("hideNoteList"));
    // Goes away and comes back, because the rule is about arriving on the page. hideNoteList is
    // still true from the first half, so only the closed split differs.
    setMode("dashboard");
    store->setSplitOpen(false);
    setMode("notes");
    EXPECT_FALSE(flag("hideNoteList"));
}

namespace {

// One starting state for the toggle, with what panelsHidden() must report before it and what both
// settings must hold after it.
struct PanelsCase
{
    bool sidebarHidden;
    bool listHidden;
    // True only in the row where both parts are hidden; one visible part is enough to count as
    // shown.
    bool hiddenBefore;
    bool after; // both settings after the toggle
};

} // namespace

// If either part is visible, the toggle hides both; it shows them only when both are hidden. A
// hidden sidebar beside a visible list therefore ends with both hidden, not swapped.
TEST_F(ShellTest, PanelsToggleTreatsSidebarAndListAsOneSwitch)
{
    const QList<PanelsCase> cases{{false, false, false, true},
                                  {true, false, false, true},
                                  {false, true, false, true},
                                  {true, true, true, false}};
    for (const char *page : {"notes", "canva", "pdf"}) {
        // Each of these pages keeps its list flag under its own key, with hideNoteList as the
        // fallback for the notes page.
        const QString listKey =
                QString::fromLatin1(page) == u"canva" ? QStringLiteral("canva.hideList")
                : QString::fromLatin1(page) == u"pdf" ? QStringLiteral("pdf.hideList")
                                                      : QStringLiteral("hideNoteList");
        for (const PanelsCase &c : cases) {
            // Must come before the flags are written: arriving on the notes page can show its list
            // again and would spoil the starting state.
            setMode(page);
            settings.setBool(QStringLiteral("sidebarHidden"), c.sidebarHidden);
            settings.setBool(listKey, c.listHidden);
            EXPECT_EQ(navigation->panelsHidden(), c.hiddenBefore) << page;
            navigation->togglePanels();
            EXPECT_EQ(flag("sidebarHidden"), c.after) << page;
            EXPECT_EQ(settings.boolValue(listKey), c.after) << page;
        }
    }
}

// Guards against a toggle on the canvas leaking into the notes page, whose list has a separate
// setting.
TEST_F(ShellTest, PanelsOnTheCanvasLeaveTheNoteListAlone)
{
    setMode("canva");
    settings.setBool(QStringLiteral("hideNoteList"), false);
    navigation->togglePanels();
    EXPECT_TRUE(flag("canva.hideList"));
    EXPECT_FALSE(flag("hideNoteList"));
}

// The page decides where the item comes from: the PDF page reads the pdf.open setting, the canvas
// uses the open drawing, and the notes page offers none.
TEST_F(ShellTest, PanesSourceByPage)
{
    const QUuid pdf = id(77);
    setMode("notes");
    EXPECT_FALSE(navigation->panesSource());
    setMode("pdf");
    // An empty string and text that is no id both have to give no item, not one with a null id.
    for (const QString &bad : {QString(), QStringLiteral("non è un id")}) {
        settings.setString(QStringLiteral("pdf.open"), bad);
        EXPECT_FALSE(navigation->panesSource());
    }
    // The id is stored in upper case without braces, the form the navigation itself writes, and
    // must still parse to the same QUuid.
    settings.setString(QStringLiteral("pdf.open"), pdf.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(navigation->panesSource(), PaneItem::pdf(pdf));
    setMode("canva");
    // pdf.open still holds a valid id at this point, so an empty result shows that the canvas does
    // not fall back on it.
    EXPECT_FALSE(navigation->panesSource());
    openDrawing = id(78);
    EXPECT_EQ(navigation->panesSource(), PaneItem::canva(id(78)));
}

// A note without a folder opens in the unfiled list and a filed one in its folder. A note that has
// just a section, or a journal day, opens in the list of all notes.
TEST_F(ShellTest, OpenNoteSelectsTheListThatHoldsIt)
{
    Note inbox = note(1, QStringLiteral("Caffè ☕"));
    Note filed = note(2, QStringLiteral("Spesa"));
    filed.folderID = id(50);
    Note inSection = note(3, QStringLiteral("日記"));
    inSection.sectionID = id(60);
    Note journal = note(4, QStringLiteral("Giornale"));
    journal.setJournalDay(QStringLiteral("2025-03-01"));
    store->setFolders({folder(50, QStringLiteral("Casa"))});
    store->setNotes({inbox, filed, inSection, journal});

    const QList<std::pair<QUuid, SidebarItem>> cases{{id(1), SidebarItem::unfiled()},
                                                     {id(2), SidebarItem::folder(id(50))},
                                                     {id(3), SidebarItem::all()},
                                                     {id(4), SidebarItem::all()}};
    for (const auto &[noteID, list] : cases) {
        // Page and search are reset in each round, so each note has to bring back the notes page
        // and clear the search by itself.
        setMode("home");
        store->setSearchText(QStringLiteral("qualcosa"));
        navigation->openNote(noteID);
        EXPECT_EQ(store->sidebarSelection(), list);
        EXPECT_EQ(store->selectedNoteID(), noteID);
        EXPECT_EQ(store->searchText(), QString());
        EXPECT_EQ(mode(), QStringLiteral("notes"));
    }
}

// Changing the list can make the shell pick a note of its own. If that happened on the way to note
// 2, recentViewed would hold another entry besides it.
TEST_F(ShellTest, OpeningANoteInAnotherListRecordsOnlyThatNoteAsViewed)
{
    Note first = note(1, QStringLiteral("Prima"), at(12));
    first.folderID = id(50);
    Note opened = note(2, QStringLiteral("Aperta"), at(9));
    opened.folderID = id(50);
    store->setFolders({folder(50, QStringLiteral("Casa"))});
    store->setNotes({first, opened});
    setMode("notes");
    // A search without matches empties the selection, so neither note is selected before the call
    // under test.
    store->setSearchText(QStringLiteral("nessun risultato"));
    settle();
    navigation->openNote(id(2));
    settle();
    EXPECT_EQ(store->selectedNoteID(), id(2));
    EXPECT_EQ(store->recentViewed(), QList<QUuid>{id(2)});
}

// The note is looked up before anything is touched, so a failed lookup keeps the search, the page
// and the empty selection. A note in the trash counts as not found.
TEST_F(ShellTest, OpenNoteOfATrashedOrUnknownNoteChangesNothing)
{
    Note trashed = note(5, QStringLiteral("Vecchia"));
    trashed.setDeletedAt(at(12));
    store->setTrash({trashed});
    setMode("dashboard");
    store->setSearchText(QStringLiteral("cerca"));
    for (const QUuid &missing : {id(5), id(999)}) {
        navigation->openNote(missing);
        EXPECT_EQ(store->searchText(), QStringLiteral("cerca"));
        EXPECT_EQ(mode(), QStringLiteral("dashboard"));
        EXPECT_FALSE(store->selectedNoteID());
    }
}

// Each thing that could keep the list out of sight or shorten it is set beforehand: another page,
// the hidden list, the welcome screen and a search. openList() has to undo all four.
TEST_F(ShellTest, OpenListShowsTheListOnTheNotesPage)
{
    setMode("home");
    settings.setBool(QStringLiteral("hideNoteList"), true);
    store->setShowWelcome(true);
    store->setSearchText(QStringLiteral("x"));
    navigation->openList(SidebarItem::pinned());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::pinned());
    EXPECT_FALSE(store->showWelcome());
    EXPECT_FALSE(flag("hideNoteList"));
    EXPECT_EQ(store->searchText(), QString());
    EXPECT_EQ(mode(), QStringLiteral("notes"));
}

// The recent list is not a place to file a note, so the new one goes to the inbox and the sidebar
// moves to the unfiled list, where the selected note can be seen.
TEST_F(ShellTest, NewNoteFromTheRecentListGoesToTheInbox)
{
    setMode("notes");
    store->setSidebarSelection(SidebarItem::recent());
    navigation->newNote();
    // Asserted because first() on an empty list is not allowed.
    ASSERT_EQ(store->notes().size(), 1);
    EXPECT_TRUE(store->notes().first().isInbox());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::unfiled());
    EXPECT_EQ(store->selectedNoteID(), store->notes().first().id);
}

// The note is made and selected as usual, but the request does not pull the user off the board.
TEST_F(ShellTest, NewNoteRequestOnTheBoardStaysOnTheBoard)
{
    setMode("home");
    store->requestNewNote();
    settle();
    ASSERT_EQ(store->notes().size(), 1);
    EXPECT_EQ(store->selectedNoteID(), store->notes().first().id);
    EXPECT_EQ(mode(), QStringLiteral("home"));
}

// The same request makes whatever the page holds: a drawing on the canvas, an import on the PDF
// page. The final check confirms that no note was made along the way.
TEST_F(ShellTest, NewNoteOnTheCanvasAndPdfPagesMakesTheirItems)
{
    setMode("canva");
    store->requestNewNote();
    settle();
    EXPECT_EQ(drawingsCreated, 1);
    setMode("pdf");
    navigation->newNote(); // cancelled import
    // The counter goes up for a cancelled import too, so it shows that the import was offered,
    // while the absent setting shows that nothing was opened.
    EXPECT_EQ(pdfImports, 1);
    EXPECT_FALSE(settings.contains(QStringLiteral("pdf.open")));
    // This id contains hex letters, so the check below can tell the upper-case stored form from
    // QUuid's usual lower case.
    importedPDF = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    navigation->newNote();
    EXPECT_EQ(settings.stringValue(QStringLiteral("pdf.open")),
              QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_TRUE(store->notes().isEmpty());
}

// Note 1 is selected, then the search "brezza" leaves just note 2 in the list, matched despite the
// capital B in its title. The selection moves there, and becomes empty once nothing matches.
TEST_F(ShellTest, SyncSelectionKeepsTheSelectedNoteInsideTheList)
{
    Note a = note(1, QStringLiteral("Alba"), at(9));
    Note b = note(2, QStringLiteral("Brezza"), at(11));
    b.folderID = id(50);
    store->setFolders({folder(50, QStringLiteral("Casa"))});
    store->setNotes({a, b});
    setMode("notes");
    store->setSidebarSelection(SidebarItem::all());
    store->setSelectedNoteID(id(1));

    // The search leaves the selected note out: the first of the list.
    store->setSearchText(QStringLiteral("brezza"));
    settle();
    EXPECT_EQ(store->selectedNoteID(), id(2));
    // Nothing matches: no selection.
    store->setSearchText(QStringLiteral("nessuna"));
    settle();
    EXPECT_FALSE(store->selectedNoteID());
}

// With the welcome screen up, even a search that matches note 1 selects nothing.
TEST_F(ShellTest, SyncSelectionLeavesTheWelcomeScreenAndTheBoardAlone)
{
    store->setNotes({note(1, QStringLiteral("Alba"))});
    setMode("notes");
    store->setShowWelcome(true);
    store->setSearchText(QStringLiteral("alba"));
    settle();
    EXPECT_FALSE(store->selectedNoteID());
    // Changing the list clears the welcome flag first, then selects.
    store->setSidebarSelection(SidebarItem::unfiled());
    settle();
    EXPECT_FALSE(store->showWelcome());
    EXPECT_EQ(store->selectedNoteID(), id(1));

    // On the board the selection must survive a search without matches, which on the notes page
    // would empty it.
    setMode("home");
    store->setSearchText(QStringLiteral("nulla"));
    settle();
    EXPECT_EQ(store->selectedNoteID(), id(1));
}

TEST_F(ShellTest, ReassigningAnEqualListSearchOrFilterChangesNothing)
{
    Note a = note(1, QStringLiteral("Alba 🌅"), at(9));
    Note b = note(2, QStringLiteral("Brezza"), at(11));
    store->setNotes({a, b});
    setMode("notes");
    store->setSidebarSelection(SidebarItem::all());
    store->setSearchText(QStringLiteral("alba"));
    settle();
    ASSERT_EQ(store->selectedNoteID(), id(1));

    // The store notifies of equal values too; the shell only answers changes.
    store->setSelectedNoteID(id(2)); // outside the searched list
    // The welcome flag serves as a detector: a real change of list clears it, so it stays set only
    // if the equal assignment was ignored.
    store->setShowWelcome(true);
    store->setSidebarSelection(SidebarItem::all());
    store->setSearchText(QStringLiteral("alba"));
    store->setNoteFilter(store->noteFilter());
    settle();
    EXPECT_TRUE(store->showWelcome());
    EXPECT_EQ(store->selectedNoteID(), id(2));

    // A real change is answered once the caller is done.
    store->setSearchText(QStringLiteral("brezza"));
    store->setSelectedNoteID(id(1));
    // Note 1 is outside the "brezza" list, yet it stays selected until settle(). The answer is
    // deferred, so a caller can change several things in a row without being interrupted halfway.
    EXPECT_EQ(store->selectedNoteID(), id(1));
    settle();
    EXPECT_EQ(store->selectedNoteID(), id(2));
}

// The tap is announced through the store, so the page changes after settle() and not inside
// tapSidebar().
TEST_F(ShellTest, SidebarTapReturnsToTheNotesPage)
{
    for (const char *page : {"dashboard", "canva", "pdf", "home"}) {
        setMode(page);
        store->tapSidebar();
        settle();
        EXPECT_EQ(mode(), QStringLiteral("notes")) << page;
    }
}

TEST_F(ShellTest, BoardCallbacks)
{
    // Both lists start hidden, because opening a drawing or a PDF from the board has to show the
    // list of its page as well.
    settings.setBool(QStringLiteral("canva.hideList"), true);
    settings.setBool(QStringLiteral("pdf.hideList"), true);
    setMode("home");
    navigation->openCanvaDoc(id(31));
    EXPECT_EQ(openDrawing, id(31));
    EXPECT_FALSE(flag("canva.hideList"));
    EXPECT_EQ(mode(), QStringLiteral("canva"));

    navigation->openPDFDoc(id(32));
    EXPECT_EQ(settings.stringValue(QStringLiteral("pdf.open")),
              id(32).toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(flag("pdf.hideList"));
    EXPECT_EQ(mode(), QStringLiteral("pdf"));

    NoteFilter before;
    before.pinned = true;
    before.tags = {QStringLiteral("lavoro")};
    store->setNoteFilter(before);
    navigation->openTodos();
    NoteFilter todos;
    todos.todos = true;
    EXPECT_EQ(store->noteFilter(), todos);
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::all());
    EXPECT_EQ(mode(), QStringLiteral("notes"));
}

// One call has to do everything: leave the canvas for the notes page, open the split, place the
// item and make pane 1 active.
TEST_F(ShellTest, OpenBesideShowsTheItemInTheSecondPane)
{
    setMode("canva");
    navigation->openBeside(PaneItem::canva(id(40)));
    EXPECT_EQ(mode(), QStringLiteral("notes"));
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::canva(id(40)));
    EXPECT_EQ(store->activePane(), 1);
}

// Right after seeding, the first appearance opens the board when startPage is missing or
// "homepage", and stays on the notes when it is "notes". The flag is used up in each case.
TEST_F(ShellTest, FirstRunAfterSeedingOpensTheBoardUnlessTheNotesAreTheStartPage)
{
    const struct
    {
        // Empty means that the setting does not exist at all, which is why the loop removes the
        // key and does not write an empty string.
        std::optional<QString> startPage;
        QString mode;
    } cases[] = {
            {std::nullopt, QStringLiteral("home")},
            {QStringLiteral("homepage"), QStringLiteral("home")},
            {QStringLiteral("notes"), QStringLiteral("notes")},
    };
    for (const auto &row : cases) {
        if (row.startPage)
            settings.setString(QStringLiteral("startPage"), *row.startPage);
        else
            settings.remove(QStringLiteral("startPage"));
        // Both lines restore what the previous row used up: appeared() may have moved to the
        // board, and it clears justSeeded.
        setMode("notes");
        store->setJustSeeded(true);
        navigation->appeared();
        EXPECT_EQ(mode(), row.mode)
                << row.startPage.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_FALSE(store->justSeeded());
    }
}

// appeared() reads each switch once and removes its key, so a later appearance finds nothing to
// do.
TEST_F(ShellTest, LaunchSwitchesActOnceAndAreCleared)
{
    store->setFolders({folder(50, QStringLiteral("Da Buttare"))});
    settings.setBool(QStringLiteral("plumora.examples"), true);
    // Spaces around the name and its case do not matter: "  da buttare " has to find the folder
    // "Da Buttare".
    settings.setString(QStringLiteral("plumora.deleteFolder"), QStringLiteral("  da buttare "));
    navigation->appeared();
    EXPECT_EQ(examplesAdded, 1);
    EXPECT_FALSE(settings.contains(QStringLiteral("plumora.examples")));
    EXPECT_FALSE(settings.contains(QStringLiteral("plumora.deleteFolder")));
    // The keys are gone at once, but the question about the folder comes after a delay, so it must
    // not be there yet.
    EXPECT_FALSE(store->deletingFolderID());
    EXPECT_TRUE(QTest::qWaitFor([this] { return store->deletingFolderID().has_value(); }, 2000));
    EXPECT_EQ(store->deletingFolderID(), id(50));

    // Clears the first answer, so the last check can tell whether the second appearance scheduled
    // another one.
    store->setDeletingFolderID(std::nullopt);
    navigation->appeared();
    EXPECT_EQ(examplesAdded, 1);
    Waits::letTimersFire(Navigation::deleteFolderDelayMs);
    EXPECT_FALSE(store->deletingFolderID());
}

TEST_F(ShellTest, DeleteSwitchNamingNoFolderDoesNothing)
{
    settings.setString(QStringLiteral("plumora.deleteFolder"), QStringLiteral("Nessuna"));
    navigation->appeared();
    // The delay is waited out in full, since a wrongly scheduled question would show up only at
    // its end.
    Waits::letTimersFire(Navigation::deleteFolderDelayMs);
    EXPECT_FALSE(store->deletingFolderID());
}
