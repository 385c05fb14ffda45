/*
 * Drives a HomepageView through its own widgets and methods, then checks what it shows and what
 * the store and settings hold. Tests needing other notes, settings or search text at the start set
 * them before their first board() call. Panels, sections and results are mostly read after
 * flush(); stepped searches and closing sheets are waited for with the ASSERT_EVENTUALLY macros,
 * and the tour's delay passes by advancing the fixture's clock. The five starting notes recur
 * throughout: Delta and Eta lie in no folder, Gamma in Ricette, which is inside Casa, and Beta is
 * pinned.
 */
#include "BoardFixture.h"
#include "support/Waits.h"

#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "board/BoardBlocks.h"
#include "board/BoardHeader.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardPanels.h"
#include "board/BoardResults.h"
#include "board/BoardSections.h"
#include "board/BoardSelectionBar.h"
#include "board/HomePeekPanel.h"
#include "board/HomepageView.h"
#include "board/PeekListColumn.h"
#include "model/DragMime.h"
#include "store/Store.h"

#include <QAccessible>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// The routes to a list, a note and the to-dos must all end in the peek. The fixture's record in
// left tells the two outcomes apart: it is empty after every one of them and holds "canva" once a
// tile is clicked.
TEST_F(BoardFixture, RoutedActionsOpenTheQuickLookInsteadOfLeaving)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::unfiled());
    ASSERT_TRUE(view.peek().has_value());
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::unfiled()));
    EXPECT_EQ(store->selectedNoteID(), delta); // the list's first note

    // The source follows the note, not the list that was open: Gamma brings its folder Ricette,
    // and Delta, which has none, brings back the unfiled list.
    view.routed().openNote(gamma); // replaces the panel with the note's own folder
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(view.peek()->noteID, gamma);
    EXPECT_EQ(store->selectedNoteID(), gamma);
    view.routed().openNote(delta);
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::unfiled()));
    view.routed().openTodos();
    EXPECT_EQ(view.peek()->source, PeekSource::todos());
    // An assertion rather than an expectation, since the next line dereferences the panel.
    ASSERT_NE(view.peekPanel(), nullptr);
    EXPECT_EQ(view.peekPanel()->listColumn()->titleText(), "Da fare");
    EXPECT_TRUE(left.isEmpty());

    // The tiles leave the board.
    view.toolTiles()->drawings()->click();
    EXPECT_EQ(left, QStringList{"canva"});
    EXPECT_EQ(view.toolTiles()->drawings()->count(), 3);
    EXPECT_EQ(view.toolTiles()->pdfs()->count(), 0);
}

// The two buttons work differently: a new note is made at once and shown in the unfiled list,
// while a new folder is only requested from the store.
TEST_F(BoardFixture, HeaderGreetsCountsAndCreates)
{
    HomepageView &view = board();
    EXPECT_EQ(view.header()->greetingText(), "Buon pomeriggio");
    EXPECT_EQ(view.header()->countsText(), "5 note · 4 cartelle · 2 sezioni");

    view.header()->newNoteButton()->click();
    ASSERT_TRUE(view.peek().has_value());
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::unfiled()));
    // Five notes at the start, as the header's count says, and the new one.
    EXPECT_EQ(store->notes().size(), 6);

    view.header()->newFolderButton()->click();
    ASSERT_TRUE(store->newFolderRequest().has_value());
    EXPECT_EQ(store->newFolderRequest()->sectionID, store->sortedSections().first().id);
    EXPECT_FALSE(store->newFolderRequest()->noSection);
}

// A rename is held in the view as a target and a text, and reaches the store in commitRename().
// Sections and folders share that path; the key's "s" prefix marks a section's id.
TEST_F(BoardFixture, RenameCommitTrimsAndCapitalisesSections)
{
    HomepageView &view = board();
    // Both rules show in one value: the outer spaces go, the inner one stays, and the section's
    // name is put in capitals.
    view.setRenaming(HomepageView::Renaming{HomepageView::Renaming::Kind::Section, archivio},
                     QStringLiteral("  vecchie cose "));
    EXPECT_EQ(view.renaming()->key(), "s" + LibraryJson::uuidText(archivio));
    view.commitRename();
    EXPECT_EQ(store->section(archivio)->name, "VECCHIE COSE");
    EXPECT_FALSE(view.renaming().has_value());

    // Text that is blank once trimmed is no name, so the folder keeps the one it had.
    view.setRenaming(HomepageView::Renaming{HomepageView::Renaming::Kind::Folder, casa},
                     QStringLiteral("   "));
    view.commitRename();
    EXPECT_EQ(store->folder(casa)->name, "Casa");

    // The button adds the section first and asks for its name afterwards, so the section is in the
    // store under a provisional name, which the prompt offers as its starting text.
    const qsizetype before = store->sections().size();
    view.header()->newSectionButton()->click();
    EXPECT_EQ(store->sections().size(), before + 1);
    ASSERT_TRUE(view.renaming().has_value());
    EXPECT_EQ(view.renameText(), store->section(view.renaming()->id)->name);
    // The name is asked in a sheet of the board's window.
    const QList<QInputDialog *> prompts = view.window()->findChildren<QInputDialog *>();
    ASSERT_FALSE(prompts.isEmpty());
    // The newest prompt is the one for the new section; the renamings begun above may have left
    // others in the window.
    QInputDialog *prompt = prompts.last();
    EXPECT_FALSE(prompt->isWindow());
    EXPECT_NE(WindowSheet::of(prompt), nullptr);
    EXPECT_EQ(prompt->textValue(), view.renameText());
    // Rejecting each prompt found leaves none of them open when the test ends.
    for (QInputDialog *each : prompts)
        each->reject();
}

TEST_F(BoardFixture, SectionFoldingIsStoredAndShown)
{
    HomepageView &view = board();
    // The fold is written to the settings as the section's id, so it can be read back without the
    // view.
    view.toggleCollapsed(quaderno);
    view.flush();
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed), LibraryJson::uuidText(quaderno));
    // Sections of equal order and date show by name: Archivio, then Quaderno.
    ASSERT_EQ(view.sections()->blocks().size(), 3);
    EXPECT_EQ(view.sections()->firstBlock()->sectionID(), archivio);
    // Quaderno's block comes second, after Archivio and before the block of loose folders, which
    // has no section id.
    BoardSectionBlock *first = view.sections()->blocks().at(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isCollapsed());
    EXPECT_TRUE(first->folderCards().isEmpty());
    // Readers hear the header folded, then unfolded.
    QAccessibleInterface *header = QAccessible::queryAccessibleInterface(first->header());
    EXPECT_TRUE(header->state().expandable);
    EXPECT_TRUE(header->state().collapsed);
    EXPECT_FALSE(header->state().expanded);
    first->header()->click();
    view.flush();
    EXPECT_TRUE(header->state().expanded);
    EXPECT_FALSE(header->state().collapsed);
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed), QString());
    EXPECT_EQ(first->folderCards().size(), 2); // Casa and Lavoro; Ricette is inside Casa
    // Archivio has no folder but its block is there, and so is the loose one.
    EXPECT_TRUE(view.sections()->blocks().at(0)->folderCards().isEmpty());
    EXPECT_FALSE(view.sections()->blocks().at(2)->sectionID().has_value());
}

// Follows one note, Alfa, through the panels by drops, then fills the inbox past the rows it shows
// at first.
TEST_F(BoardFixture, SidePanelsListTheirNotesAndTakeDrops)
{
    HomepageView &view = board();
    BoardPanel *inbox = view.panels()->panel(BoardRules::PanelKind::Inbox);
    BoardPanel *pinned = view.panels()->panel(BoardRules::PanelKind::Pinned);
    BoardPanel *todos = view.panels()->panel(BoardRules::PanelKind::Todos);
    EXPECT_EQ(titles(inbox->visibleRows()), (QStringList{"Delta", "Eta"}));
    EXPECT_EQ(titles(pinned->visibleRows()), QStringList{"Beta"});
    EXPECT_EQ(titles(todos->visibleRows()), QStringList{"Gamma"});
    EXPECT_TRUE(inbox->expandButton()->isHidden());
    EXPECT_TRUE(inbox->allLink()->isHidden());

    // A note dropped on Fissate is pinned without a new update time; on the
    // Inbox it leaves its folder. Nothing happens on Da fare.
    const QDateTime updated = store->note(alfa)->updatedAt;
    EXPECT_TRUE(pinned->drop({"note:" + LibraryJson::uuidText(alfa)}));
    EXPECT_TRUE(store->note(alfa)->pinned);
    EXPECT_EQ(store->note(alfa)->updatedAt, updated);
    EXPECT_TRUE(inbox->drop({"note:" + LibraryJson::uuidText(alfa)}));
    EXPECT_FALSE(store->note(alfa)->folderID.has_value());
    // The refusal is told by the return value: drop() gives false where a panel takes nothing.
    EXPECT_FALSE(todos->drop({"note:" + LibraryJson::uuidText(beta)}));
    view.flush();
    EXPECT_EQ(titles(inbox->visibleRows()), (QStringList{"Alfa", "Delta", "Eta"}));

    // Seven inbox notes: five rows, the control and the link; expanding
    // shows all seven in every panel's seven slots.
    QList<Note> notes = store->notes();
    // The inbox holds three notes by now, Alfa having joined Delta and Eta; four more without a
    // folder make seven. Ids from 200 on keep clear of the notes already there.
    for (int i = 0; i < 4; ++i)
        notes.append(fixture::note(200 + i, QStringLiteral("Nuova %1").arg(i), fixture::at(9)));
    // setNotes() takes the whole library, which is why the list starts as a copy of the store's
    // notes.
    store->setNotes(notes);
    view.flush();
    EXPECT_EQ(inbox->count(), 7);
    EXPECT_EQ(inbox->visibleRows().size(), 5);
    EXPECT_FALSE(inbox->expandButton()->isHidden());
    EXPECT_FALSE(inbox->allLink()->isHidden());
    inbox->expandButton()->click();
    EXPECT_EQ(inbox->visibleRows().size(), 7);
    // With all seven rows in view the link has nothing more to lead to.
    EXPECT_TRUE(inbox->allLink()->isHidden());

    // Clicking a row opens the note in the quick look.
    inbox->visibleRows().first()->click();
    ASSERT_TRUE(view.peek().has_value());
}

TEST_F(BoardFixture, TextFromOtherProgramsIsNoDrop)
{
    // The text is spelt exactly like a real note payload, yet setText() offers it only as plain
    // text. A payload is therefore known by its format, not by how its words begin.
    auto mime = std::make_unique<QMimeData>();
    mime->setText("note:" + LibraryJson::uuidText(alfa));
    EXPECT_TRUE(DragMime::payloads(mime.get()).isEmpty());
}

// The field must be the same widget, still focused, after the results take the panels' place; a
// rebuilt one would lose the keys typed next.
TEST_F(BoardFixture, SearchShowsResultsWithoutRebuildingTheField)
{
    HomepageView &view = board();
    QLineEdit *field = view.header()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral(" "));
    view.flush();
    EXPECT_FALSE(view.showsResults()); // a space only shows the clear button
    EXPECT_FALSE(view.header()->clearButton()->isHidden());
    EXPECT_TRUE(view.results()->isHidden());

    QTest::keyClicks(field, QStringLiteral("CAS"));
    view.flush();
    // The store keeps the text as typed, leading space included. The search still finds Casa, so
    // neither the space nor the capitals count in matching.
    EXPECT_EQ(store->searchText(), " CAS");
    EXPECT_TRUE(view.showsResults());
    EXPECT_FALSE(view.results()->isHidden());
    EXPECT_TRUE(view.panels()->isHidden());
    EXPECT_EQ(view.header()->searchField(), field);
    EXPECT_TRUE(field->hasFocus());
    ASSERT_EQ(view.results()->folderCards().size(), 1);
    EXPECT_EQ(view.results()->folderCards().first()->folder().name, "Casa");
    // Casa's count takes in its subfolders: of the three notes in folders, Gamma lies in Ricette
    // and is counted here too.
    EXPECT_EQ(view.results()->folderCards().first()->countText(), "3 note");

    view.header()->clearButton()->click();
    view.flush();
    EXPECT_EQ(store->searchText(), QString());
    EXPECT_FALSE(view.showsResults());
    EXPECT_FALSE(view.panels()->isHidden());

    // An active board filter alone shows the results.
    NoteFilter pinnedOnly;
    pinnedOnly.pinned = true;
    view.setHomeFilter(pinnedOnly);
    view.flush();
    EXPECT_TRUE(view.showsResults());
    // Beta is the one pinned note, and a filter without a search text brings up no folders.
    EXPECT_EQ(view.results()->noteHits(), 1);
    EXPECT_TRUE(view.results()->folderCards().isEmpty());
}

// The number of cards is capped at 60 but the count is not, so 61 matches, one past the cap, tell
// the two apart.
TEST_F(BoardFixture, ResultsShowSixtyCardsAndCountEveryHit)
{
    QList<Note> notes = store->notes();
    // Minutes run from 0 to 59, so the remainder gives the last note, number 60, minute 0 again.
    for (int i = 0; i < 61; ++i)
        notes.append(
                fixture::note(1000 + i, QStringLiteral("Spesa %1").arg(i), fixture::at(9, i % 60)));
    store->setNotes(notes);
    HomepageView &view = board();
    store->setSearchText(QStringLiteral("spesa"));
    view.flush();
    EXPECT_EQ(view.results()->noteHits(), 61);
    EXPECT_EQ(view.results()->noteCards().size(), 60);
    EXPECT_EQ(view.results()->countText(), "61 trovate");
    saveShot("board-search-results");
    // One title holds "spesa 42", which also brings out the singular "trovata".
    store->setSearchText(QStringLiteral("spesa 42"));
    view.flush();
    EXPECT_EQ(view.results()->countText(), "1 trovata");
    store->setSearchText(QStringLiteral("nessuna corrispondenza"));
    view.flush();
    EXPECT_TRUE(view.results()->noteCards().isEmpty());
    EXPECT_FALSE(view.results()->emptyLabel()->isHidden());
}

// A search through many notes takes a few turns of the event loop: the
// cards and their count follow each query once its look is done.
TEST_F(BoardFixture, ResultsOfASearchThroughManyNotesComeOnceItIsDone)
{
    // Enough notes for both queries to pass 60 hits and reach the thousands, which the checks on
    // the cap and on the grouping dot rely on.
    addManyNotes(60'000);
    HomepageView &view = board();
    // A step at a time, however fast the machine.
    view.results()->setSearchStep(std::chrono::nanoseconds(0));
    // The second query starts with the first one's cards on show, so its checks also prove that
    // the old results give way.
    for (const QString &query : {QStringLiteral("spesa"), QStringLiteral("lista 1")}) {
        SCOPED_TRACE(query.toStdString());
        // The expected number comes from searching the same notes in one go, with no filter and
        // the fixture's time, so the stepped search is held to the plain one.
        const int hits = int(NoteSearch::search(store->notes(), query, {}, clock.now()).size());
        ASSERT_GT(hits, 60);
        store->setSearchText(query);
        view.flush();
        ASSERT_EVENTUALLY_EQ(view.results()->noteHits(), hits);
        EXPECT_EQ(view.results()->noteCards().size(), 60);
        // Grouped by thousands, as every number the program shows.
        EXPECT_EQ(view.results()->countText(),
                  QStringLiteral("%1 trovate").arg(QLocale(QLocale::Italian).toString(hits)));
        // A dot appears only from a thousand up, as in "12.345 trovate"; without this check a
        // small count would pass with no grouping at all.
        EXPECT_TRUE(view.results()->countText().contains(u'.')) << hits;
        EXPECT_TRUE(view.results()->noteCards().constFirst()->note().title.contains(
                query, Qt::CaseInsensitive));
    }
}

// Goes through a selection's whole life: switched on from the header, filled by clicks, pinned and
// unpinned as a group, then deleted, which ends the mode and empties it.
TEST_F(BoardFixture, SelectionModePinsMovesAndDeletes)
{
    HomepageView &view = board();
    BoardSelection &selection = view.selection();
    view.header()->selectButton()->click();
    view.flush();
    ASSERT_TRUE(selection.active());
    EXPECT_TRUE(view.deleteKeyInstalled());
    BoardSelectionBar *bar = view.selectionBar();
    EXPECT_EQ(bar->statusText(), "Tocca le note da selezionare");
    EXPECT_FALSE(bar->pinButton()->isEnabled());

    // Clicks on rows select instead of opening.
    BoardPanel *inbox = view.panels()->panel(BoardRules::PanelKind::Inbox);
    for (BoardNoteRow *row : inbox->visibleRows())
        row->click();
    // Beta is in another panel and is toggled directly. It is pinned already while Delta and Eta
    // are not, and such a mixed selection offers "Fissa"; the button turns to unpinning once all
    // three are pinned.
    selection.toggle(beta);
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_EQ(bar->statusText(), "3 note selezionate");
    EXPECT_EQ(bar->pinButton()->text(), "Fissa");
    const QDateTime updated = store->note(delta)->updatedAt;
    bar->pinButton()->click();
    EXPECT_TRUE(store->note(delta)->pinned && store->note(eta)->pinned
                && store->note(beta)->pinned);
    EXPECT_EQ(store->note(delta)->updatedAt, updated);
    EXPECT_EQ(bar->pinButton()->text(), "Togli dalle fissate");
    bar->pinButton()->click();
    EXPECT_FALSE(store->note(beta)->pinned);

    // Delete in a text field edits the text; elsewhere it asks.
    QLineEdit *field = view.header()->searchField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(view.confirmingBulkDelete());
    // Focus has to leave the search field first, or the keys below would go to editing its text.
    view.setFocus();
    view.selectionBar()->doneButton()->setFocus();
    // Delete together with Ctrl is not the shortcut; the bare key sent next is.
    QTest::keyClick(view.selectionBar()->doneButton(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(view.confirmingBulkDelete());
    QTest::keyClick(view.selectionBar()->doneButton(), Qt::Key_Delete);
    EXPECT_TRUE(view.confirmingBulkDelete());
    EXPECT_EQ(view.bulkDeleteTitle(), "Eliminare 3 note?");
    // Confirms through the view, not through the sheet's button, so the sheet may still be there
    // at the end and is closed if so.
    view.confirmBulkDelete();
    EXPECT_FALSE(selection.active());
    EXPECT_TRUE(selection.ids().isEmpty());
    EXPECT_FALSE(store->note(delta).has_value());
    EXPECT_EQ(store->trash().size(), 3);
    EXPECT_FALSE(view.deleteKeyInstalled());
    if (view.pendingDialog())
        view.pendingDialog()->close();
}

// The bar counts the ids chosen, whereas the question looks at the notes that exist. With an
// unknown id alone there is nothing to ask, so no dialog is made.
TEST_F(BoardFixture, AGoneIdIsNeverAskedAboutWithAnEmptyTitle)
{
    HomepageView &view = board();
    view.selection().setActive(true);
    view.selection().toggle(fixture::id(999));
    EXPECT_EQ(view.selectionBar()->statusText(), "1 nota selezionata");
    EXPECT_EQ(view.selectionBar()->pinButton()->text(), "Fissa");
    view.askBulkDelete();
    EXPECT_FALSE(view.confirmingBulkDelete());
    EXPECT_EQ(view.pendingDialog(), nullptr);
    // Two ids are chosen now but one note exists, so the title names Beta instead of giving a
    // number.
    view.selection().toggle(beta);
    EXPECT_EQ(view.bulkDeleteTitle(), "Eliminare “Beta”?");
}

TEST_F(BoardFixture, ReturnAndEscapeInTheDeleteQuestionsKeepEverything)
{
    HomepageView &view = board();
    view.selection().setActive(true);
    view.selection().toggle(beta);
    // Checks the open question before sending the key. It returns early when there is none, so
    // that a missing dialog fails the test and no key is sent to null.
    const auto answer = [&view](Qt::Key key) {
        QuestionSheet *box = view.pendingDialog();
        EXPECT_NE(box, nullptr);
        if (!box)
            return;
        EXPECT_EQ(box->defaultButton()->text(), "Annulla");
        EXPECT_FALSE(box->isWindow());
        EXPECT_NE(WindowSheet::of(box), nullptr);
        QTest::keyClick(box, key);
    };
    // Beta is selected once, before the loop: the selection must survive a cancelled question for
    // the second round to ask again.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        view.askBulkDelete();
        answer(key);
        // The sheet goes away in a later turn of the event loop. Asking the next question sooner
        // could find the old one still pending.
        ASSERT_EVENTUALLY(view.pendingDialog() == nullptr);
        EXPECT_TRUE(store->note(beta).has_value()) << key;
        view.deleteFolder(sciolta);
        answer(key);
        ASSERT_EVENTUALLY(view.pendingDialog() == nullptr);
        EXPECT_TRUE(store->folder(sciolta).has_value()) << key;
    }
}

// Hiding and showing the board drops the peek, the selection and the filter, which live in the
// view; the card detail and the folded sections live in the settings and stay.
TEST_F(BoardFixture, LeavingTheBoardResetsItsViewStateButNotItsSettings)
{
    HomepageView &view = board();
    settings.setBool(BoardKeys::detailed, false);
    view.toggleCollapsed(quaderno);
    view.routed().openList(SidebarItem::all());
    view.selection().setActive(true);
    view.selection().toggle(alfa);
    NoteFilter filter;
    filter.todos = true;
    view.setHomeFilter(filter);
    view.hide();
    view.show();
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_FALSE(view.selection().active());
    EXPECT_FALSE(view.homeFilter().isActive());
    EXPECT_FALSE(view.deleteKeyInstalled());
    // Read with true as the fallback, so a lost setting would show as true and fail.
    EXPECT_FALSE(settings.boolValue(BoardKeys::detailed, true));
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed), LibraryJson::uuidText(quaderno));
}

// Both changes reach the store while the board is hidden; the strip, the tag chips and the trash
// button must be up to date after it is shown and flushed.
TEST_F(BoardFixture, WhatChangedWhileAwayShowsWhenTheBoardReturns)
{
    HomepageView &view = board();
    view.hide();
    store->update(eta, true, [](Note &note) { note.tags = {"viaggio"}; });
    store->deleteNote(delta);
    view.show();
    view.flush();

    const QList<BoardNoteCard *> latest = view.resumeStrip()->visibleCards();
    ASSERT_FALSE(latest.isEmpty());
    EXPECT_EQ(latest.first()->note().id, eta);
    QStringList chips;
    for (const QAbstractButton *chip : view.footer()->tagChips())
        chips << chip->text();
    EXPECT_TRUE(chips.contains("#viaggio")) << chips.join(' ').toStdString();
    EXPECT_FALSE(view.footer()->trashButton()->isHidden());
}

TEST_F(BoardFixture, TourStartsLateRunsNineStepsAndIsRemembered)
{
    // Set before the board is built, for the board then plans the tour's start by itself.
    settings.setBool(BoardKeys::tourDone, false);
    store->setSearchText(QStringLiteral("alfa"));
    HomepageView &view = board();
    EXPECT_FALSE(view.tourStep().has_value());
    // The start is due at 700 milliseconds: nothing at 699, the welcome one later. Starting also
    // clears the search text, so the tour begins on the plain board.
    clock.advance(699);
    EXPECT_FALSE(view.tourStep().has_value());
    clock.advance(1);
    ASSERT_EQ(view.tourStep(), TourStep::Welcome);
    EXPECT_EQ(store->searchText(), QString());
    view.startTour(); // a second start changes nothing
    EXPECT_EQ(view.tourStep(), TourStep::Welcome);
    view.moveTour(-1);
    EXPECT_EQ(view.tourStep(), TourStep::Welcome);

    QList<TourStep> seen;
    // Eight clicks after the welcome make nine steps. The overlay cuts a hole around its target,
    // except at the steps that scroll to the top, which point at nothing.
    for (int i = 0; i < 8; ++i) {
        view.tourOverlay()->nextButton()->click();
        seen.append(*view.tourStep());
        const bool anchored = !Tour::scrollsToTop(*view.tourStep());
        EXPECT_EQ(view.tourOverlay()->cardLayout().hole.has_value(), anchored)
                << int(*view.tourStep());
        if (*view.tourStep() == TourStep::Panels)
            saveShot("board-tour-panels");
    }
    EXPECT_EQ(seen.last(), TourStep::Done);
    EXPECT_TRUE(view.tourOverlay()->skipButton()->isHidden());
    EXPECT_EQ(view.tourOverlay()->nextButton()->text(), "Fine");
    view.tourOverlay()->nextButton()->click();
    EXPECT_FALSE(view.tourStep().has_value());
    EXPECT_TRUE(settings.boolValue(BoardKeys::tourDone));

    // The Help menu's command restarts it on a board on screen.
    settings.setBool(BoardKeys::tourDone, false);
    // No clock advance is needed here: on a visible board the changed setting starts the tour at
    // once. Skipping records it as done just as finishing does.
    EXPECT_EQ(view.tourStep(), TourStep::Welcome);
    view.tourOverlay()->skipButton()->click();
    EXPECT_TRUE(settings.boolValue(BoardKeys::tourDone));
}

// The planned start clears the search text when it happens, so a text that survives the delay
// shows that nothing ran, first with the board hidden and then with it destroyed.
TEST_F(BoardFixture, TourStartDiesWithTheBoard)
{
    settings.setBool(BoardKeys::tourDone, false);
    HomepageView &view = board();
    view.hide();
    store->setSearchText(QStringLiteral("dopo"));
    clock.advance(1000);
    EXPECT_FALSE(view.tourStep().has_value());
    EXPECT_EQ(store->searchText(), "dopo");
    // The view reference ends with the board, so the last check goes through the store and the
    // clock.
    m_board.reset();
    clock.advance(1000);
    EXPECT_EQ(store->searchText(), "dopo");
}

TEST_F(BoardFixture, Screenshots)
{
    // Takes one picture for each look, named after it.
    inEveryLook([this](const QString &look) { saveShot("board-" + look); });
}

// Casa holds notes, so the view hands its deletion to the store as a request and opens no dialog.
// Sciolta is empty and gets the view's own question.
TEST_F(BoardFixture, DeletingAFolderAsksHereOnlyWhenItIsEmpty)
{
    HomepageView &view = board();
    view.deleteFolder(casa);
    EXPECT_EQ(store->deletingFolderID(), casa);
    EXPECT_EQ(view.pendingDialog(), nullptr);
    view.deleteFolder(sciolta);
    ASSERT_NE(view.pendingDialog(), nullptr);
    EXPECT_EQ(view.pendingDialog()->objectName(), "deleteConfirmation");
    EXPECT_FALSE(view.pendingDialog()->isWindow());
    EXPECT_NE(WindowSheet::of(view.pendingDialog()), nullptr);
    // The button is found by its text, and its click deletes at once: the folder is gone with no
    // wait.
    for (QAbstractButton *button : view.pendingDialog()->buttons())
        if (button->text() == "Elimina cartella")
            button->click();
    EXPECT_FALSE(store->folder(sciolta).has_value());
}
